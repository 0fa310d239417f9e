#pragma once

#include <QString>

namespace Paths {

// A private per-user temporary folder (mode 0700): under $XDG_RUNTIME_DIR when set, else the cache
// folder. Created on first call; empty text when it cannot be made.
QString temporaryDirectory();

// Removes that folder and everything in it (speech files, recordings): at quit, once nothing writes
// there any more.
void removeTemporaryDirectory();

// The user's Documents folder.
QString documentsDirectory();

// The folder of the settings file: $XDG_CONFIG_HOME/QuillmothAI.
QString configDirectory();

// The folder of the application's stored data: $XDG_DATA_HOME/QuillmothAI.
QString dataDirectory();

} // namespace Paths
