#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// The installed desktop files, by the names a window may carry: each desktop-file id ("firefox-esr",
// "org.gnome.TextEditor") and each StartupWMClass. Read once; earlier folders win, as the XDG
// specification orders them.
class DesktopFileIndex {
public:
    // Reads the "applications" folders of $XDG_DATA_HOME and $XDG_DATA_DIRS.
    static const DesktopFileIndex& installed();

    explicit DesktopFileIndex(const QStringList& applicationFolders);

    // The desktop-file id whose StartupWMClass is `windowClass`, or empty text.
    QString idForWindowClass(const QString& windowClass) const;
    // The desktop-file id named `name`, compared without letter case, or empty text.
    QString idNamed(const QString& name) const;

private:
    void readFolder(const QString& folder);

    QHash<QString, QString> m_byWindowClass;
    QHash<QString, QString> m_byLowerId;
};
