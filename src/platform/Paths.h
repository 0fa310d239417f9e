#pragma once

#include <QString>
#include <QStringList>

namespace Paths {

// A private per-user temporary folder (mode 0700): under $XDG_RUNTIME_DIR when set, else the cache
// folder. A runtime folder, or a folder of ours in it, that is a link, is another user's or is open
// to others is not used (the cache folder is). Created on first call; empty text when it cannot be made.
QString temporaryDirectory();

// Removes what that folder holds (speech files, recordings), but for the files whose names match
// one of `kept` (wildcards), and then the folder once it is empty: at quit, once nothing writes there
// any more.
void removeTemporaryDirectory(const QStringList& kept = {});

// The user's Documents folder.
QString documentsDirectory();

// The folder of the settings file: $XDG_CONFIG_HOME/QuillmothAI.
QString configDirectory();

// The folder of the application's stored data: $XDG_DATA_HOME/QuillmothAI.
QString dataDirectory();

} // namespace Paths
