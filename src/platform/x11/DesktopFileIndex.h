#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

// What a desktop file tells a user about its application.
struct DesktopEntry {
    QString name; // Name, in the user's language when the file has it
    QString icon; // Icon: a theme icon name or an absolute file path; empty when none
};

// The installed desktop files, by the names a window may carry: each desktop-file id ("firefox-esr",
// "org.gnome.TextEditor") and each StartupWMClass. Read once; earlier folders win, as the XDG
// base-directory rules order them.
class DesktopFileIndex {
public:
    // Reads the "applications" folders of $XDG_DATA_HOME and $XDG_DATA_DIRS at the first call, on
    // the calling thread: the first capture's, or the GUI thread when the settings first name an
    // application. Any thread.
    static const DesktopFileIndex& installed();

    // `language`: the user's locale name ("de_DE"), which picks the translated Name.
    explicit DesktopFileIndex(const QStringList& applicationFolders, const QString& language = defaultLanguage());

    // The desktop-file id whose StartupWMClass is `windowClass`, or empty text.
    QString idForWindowClass(const QString& windowClass) const;
    // The desktop-file id named `name`, compared without letter case, or empty text.
    QString idNamed(const QString& name) const;
    // The entry of the desktop file whose id is exactly `id`.
    std::optional<DesktopEntry> entry(const QString& id) const;

    static QString defaultLanguage();

private:
    void readFolder(const QString& folder, const QString& language);

    QHash<QString, QString> m_byWindowClass;
    QHash<QString, QString> m_byLowerId;
    QHash<QString, DesktopEntry> m_entries;
};
