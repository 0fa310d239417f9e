#pragma once

#include <QString>
#include <QTemporaryDir>

// A private temporary folder for one test, with a helper for paths inside it.
class TempHome {
public:
    TempHome() { dir.setAutoRemove(true); }
    QString path(const QString& relative) const { return dir.filePath(relative); }

    QTemporaryDir dir;
};
