#pragma once

#include <QString>

// The identity of this build of the program: a hash of the sources it was built from and of how they
// were compiled, which each plug-in module it loads must carry too (PluginModule). Defined by a file
// generated at build time (cmake/ProgramBuild.cmake), in a library that only the programs that load
// modules link.
QString programBuild();
