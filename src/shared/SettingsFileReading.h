#pragma once

#include <QJsonObject>
#include <QString>

// What one look at the settings file found: its values, nothing there, or why it cannot be read.
struct SettingsFileReading {
    QJsonObject values; // what the file holds, when it could be read
    // Why the file, which is there or cannot even be looked at, could not be read; empty when it
    // could, or when there is nothing there (a link that leads nowhere yet included).
    QString failure;
    bool empty = false; // the file holds nothing but white space
};

// Reads the settings file at `path`, following links. Only a regular file of at most a few MiB that
// holds a JSON object can be read: a named pipe or a device is never opened (it could block or never
// end), an empty file cannot be read either (an editor may still be writing it), and text that is not valid JSON
// is told with the line and column where it stops. Any thread.
SettingsFileReading readSettingsFile(const QString& path);
