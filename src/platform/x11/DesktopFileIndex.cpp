/*
 * Builds lookup tables from the desktop files under a list of folders: exact id to name and icon,
 * lower-cased id to id, and StartupWMClass to id. Folders are walked in the order given. For each
 * file the id comes from its path, the [Desktop Entry] group is parsed and a translated Name is
 * picked. The first folder to supply an id or a window class keeps it. The tables are filled only
 * during construction, so the const lookups read them unchanged afterwards.
 */
#include "platform/x11/DesktopFileIndex.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLocale>
#include <QStandardPaths>

namespace {
// The keys of the main group that matter here, translations of Name included.
QHash<QString, QString> mainGroup(const QString& path)
{
    QHash<QString, QString> values;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return values;
    // Lines before the first group header are skipped, since this starts false; an unreadable file
    // yields an empty table.
    bool inMainGroup = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(u'[')) {
            inMainGroup = line == QStringLiteral("[Desktop Entry]");
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        // A line whose "=" is missing or comes first, or that starts with "#", carries no key.
        if (!inMainGroup || equals <= 0 || line.startsWith(u'#'))
            continue;
        const QString key = line.left(equals).trimmed();
        // When a key repeats in the group, its first value is kept.
        if (!values.contains(key))
            values.insert(key, line.mid(equals + 1).trimmed());
    }
    return values;
}

// Name[de_DE], else Name[de], else Name.
QString localizedName(const QHash<QString, QString>& values, const QString& language)
{
    // Example: "de_DE.UTF-8@euro" becomes "de_DE", tried as Name[de_DE] and then Name[de]; an
    // empty language skips both and falls back to Name.
    const QString country = language.section(u'.', 0, 0).section(u'@', 0, 0);
    for (const QString& variant : {country, country.section(u'_', 0, 0)}) {
        const QString translated = values.value(QStringLiteral("Name[%1]").arg(variant));
        if (!variant.isEmpty() && !translated.isEmpty())
            return translated;
    }
    return values.value(QStringLiteral("Name"));
}
} // namespace

const DesktopFileIndex& DesktopFileIndex::installed()
{
    // Built once, at the first call; the language's static initialisation makes concurrent first
    // callers wait for that one build.
    static const DesktopFileIndex index(QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation));
    return index;
}

DesktopFileIndex::DesktopFileIndex(const QStringList& applicationFolders, const QString& language)
{
    for (const QString& folder : applicationFolders)
        readFolder(folder, language);
}

QString DesktopFileIndex::defaultLanguage()
{
    return QLocale::system().name();
}

QString DesktopFileIndex::idForWindowClass(const QString& windowClass) const
{
    return windowClass.isEmpty() ? QString() : m_byWindowClass.value(windowClass);
}

QString DesktopFileIndex::idNamed(const QString& name) const
{
    return name.isEmpty() ? QString() : m_byLowerId.value(name.toLower());
}

std::optional<DesktopEntry> DesktopFileIndex::entry(const QString& id) const
{
    const auto found = m_entries.constFind(id);
    if (found == m_entries.constEnd())
        return std::nullopt;
    return *found;
}

void DesktopFileIndex::readFolder(const QString& folder, const QString& language)
{
    const QDir base(folder);
    QDirIterator it(folder, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // The id is the path below the folder with "/" turned into "-", without ".desktop".
        QString id = base.relativeFilePath(path);
        // Example: "kde/org.kde.foo.desktop" below the folder becomes "kde-org.kde.foo".
        id.chop(int(qstrlen(".desktop")));
        id.replace(u'/', u'-');
        // Compared lower-cased, so a later "Foo.desktop" cannot replace an earlier "foo.desktop";
        // the id stays taken even when the file below is empty or unreadable.
        if (m_byLowerId.contains(id.toLower()))
            continue;
        m_byLowerId.insert(id.toLower(), id);

        const QHash<QString, QString> values = mainGroup(path);
        if (values.isEmpty())
            continue;
        m_entries.insert(id, {localizedName(values, language), values.value(QStringLiteral("Icon"))});
        const QString windowClass = values.value(QStringLiteral("StartupWMClass"));
        // An exact, case-sensitive key; the first file naming a class keeps it.
        if (!windowClass.isEmpty() && !m_byWindowClass.contains(windowClass))
            m_byWindowClass.insert(windowClass, id);
    }
}
