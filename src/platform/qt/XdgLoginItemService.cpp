/*
 * Manages the program's XDG autostart entry. Registering writes a minimal desktop entry,
 * unregistering removes it, and the check reads it back. The entry counts as enabled when it
 * exists and its [Desktop Entry] group sets neither Hidden=true nor
 * X-GNOME-Autostart-enabled=false. The Exec value is quoted and escaped, so a path with spaces or
 * special characters starts as one program.
 */
#include "platform/qt/XdgLoginItemService.h"

#include "base/AtomicFileWrite.h"
#include "base/BuildInfo.h"
#include "platform/Log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QString autostartFolder()
{
    const QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    // The base directory spec ignores a relative value.
    const QString base = QDir::isAbsolutePath(configHome) ? configHome : QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/autostart");
}

// The value of `key` in the [Desktop Entry] group, if the entry sets it.
std::optional<QString> entryValue(const QByteArray& contents, const QByteArray& key)
{
    bool inEntryGroup = false;
    // Keys are matched only inside [Desktop Entry]; any other group header ends it, and comment
    // lines are skipped. The first match wins, and equals > 0 rules out a line that starts with
    // "=". A localized key such as "Name[de]" never matches "Name".
    for (QByteArray line : contents.split('\n')) {
        line = line.trimmed();
        if (line.startsWith('[')) {
            inEntryGroup = line == "[Desktop Entry]";
            continue;
        }
        if (!inEntryGroup || line.startsWith('#'))
            continue;
        const qsizetype equals = line.indexOf('=');
        if (equals > 0 && line.left(equals).trimmed() == key)
            return QString::fromUtf8(line.mid(equals + 1).trimmed());
    }
    return std::nullopt;
}

} // namespace

XdgLoginItemService::XdgLoginItemService(QString executablePath)
    : m_entryPath(autostartFolder() + QLatin1Char('/') + BuildInfo::applicationId() + QStringLiteral(".desktop"))
    , m_executablePath(executablePath.isEmpty() ? QCoreApplication::applicationFilePath() : std::move(executablePath))
{
}

bool XdgLoginItemService::isEnabled()
{
    QFile entry(m_entryPath);
    if (!entry.open(QIODevice::ReadOnly))
        return false;
    const QByteArray contents = entry.readAll();
    // A missing value is unequal to both strings, so an entry with neither key is enabled. Any
    // other value, such as "True", also counts as enabled.
    return entryValue(contents, "Hidden") != QStringLiteral("true")
        && entryValue(contents, "X-GNOME-Autostart-enabled") != QStringLiteral("false");
}

std::optional<QString> XdgLoginItemService::registerLoginItem()
{
    const QString folder = QFileInfo(m_entryPath).path();
    if (!QDir().mkpath(folder))
        return QStringLiteral("Cannot create the folder %1").arg(folder);

    const QString contents = QStringLiteral("[Desktop Entry]\n"
                                            "Type=Application\n"
                                            "Name=QuillmothAI\n"
                                            "Exec=%1\n"
                                            "X-GNOME-Autostart-enabled=true\n")
                                 .arg(execValue(m_executablePath));
    // The error text from writeFileAtomically is logged and returned with the path.
    if (const std::optional<QString> failure = writeFileAtomically(m_entryPath, contents.toUtf8())) {
        const QString error = QStringLiteral("Cannot write %1: %2").arg(m_entryPath, *failure);
        logWarning(error);
        return error;
    }
    return std::nullopt;
}

std::optional<QString> XdgLoginItemService::unregisterLoginItem()
{
    QFile entry(m_entryPath);
    // QFileInfo::exists follows links, so a dangling symlink also counts as present and is
    // removed. With nothing at the path, the call succeeds with no error.
    if (!QFileInfo::exists(m_entryPath) && !QFileInfo(m_entryPath).isSymLink())
        return std::nullopt;
    if (!entry.remove())
        return QStringLiteral("Cannot remove %1: %2").arg(m_entryPath, entry.errorString());
    return std::nullopt;
}

QString XdgLoginItemService::execValue(const QString& program)
{
    // Quoted as one argument: inside the quotes ", `, $ and \ take a backslash; % is doubled so it
    // is no field code.
    QString quoted = QStringLiteral("\"");
    for (const QChar c : program) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        if (c == QLatin1Char('%'))
            quoted += QLatin1Char('%');
        quoted += c;
    }
    quoted += QLatin1Char('"');

    // Then the escapes of any string value of a desktop file.
    QString value;
    // The string escapes come after the quoting: a desktop file reader undoes them first, and only
    // then parses the Exec quoting.
    for (const QChar c : quoted) {
        if (c == QLatin1Char('\\'))
            value += QStringLiteral("\\\\");
        else if (c == QLatin1Char('\n'))
            value += QStringLiteral("\\n");
        else if (c == QLatin1Char('\t'))
            value += QStringLiteral("\\t");
        else if (c == QLatin1Char('\r'))
            value += QStringLiteral("\\r");
        else
            value += c;
    }
    return value;
}
