/*
 * Finds which program made the active window and whether that program is a terminal. Window facts
 * are gathered and passed with the installed desktop-file index to applicationIdentity: the
 * process id when local, the Flatpak id, the GTK application id and WM_CLASS. Terminal detection
 * tries the known-terminal list first. It then checks whether the local process holds a
 * pseudo-terminal master, and last the AT-SPI role of the focused element. Properties are read
 * over the per-thread X connection, except in identityOfWindow, which uses the connection it is
 * given.
 */
#include "platform/x11/X11AppIdentity.h"

#include "platform/TerminalEmulators.h"
#include "platform/x11/ApplicationIdentity.h"
#include "platform/x11/AtSpiClient.h"
#include "platform/x11/AtSpiRoles.h"
#include "platform/x11/DesktopFileIndex.h"
#include "platform/x11/X11Connection.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <optional>

#include <unistd.h>

#include "platform/x11/XlibSupport.h"

using namespace std::chrono_literals;

namespace {
// The limit for the AT-SPI role query, the last terminal check.
constexpr auto kRoleLimit = 300ms;

QByteArray hostName()
{
    // The buffer is zeroed and passed one byte short, so the name stays null-terminated even when
    // gethostname truncates it.
    char name[256] = {};
    gethostname(name, sizeof(name) - 1);
    return QByteArray(name);
}

// The Flatpak application id of a process, from the sandbox's own description of itself.
QString flatpakIdOf(unsigned long pid)
{
    // Read through the process's root, so the file inside its sandbox is found; an unreadable
    // file, as for another user's process or one with no sandbox, gives empty text.
    QFile info(QStringLiteral("/proc/%1/root/.flatpak-info").arg(pid));
    if (!info.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    bool inApplication = false;
    while (!info.atEnd()) {
        const QString line = QString::fromUtf8(info.readLine()).trimmed();
        // Each header switches the group; the first "name=" line inside [Application] gives the
        // id, minus its five-character prefix.
        if (line.startsWith(u'['))
            inApplication = line == QStringLiteral("[Application]");
        else if (inApplication && line.startsWith(QStringLiteral("name=")))
            return line.mid(5);
    }
    return {};
}
// Whether the process holds the master side of a pseudo-terminal: what every terminal emulator does.
bool holdsPseudoTerminal(unsigned long pid)
{
    const QDir descriptors(QStringLiteral("/proc/%1/fd").arg(pid));
    // A directory that cannot be listed gives no entries, and so false.
    const QStringList entries = descriptors.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    return std::any_of(entries.cbegin(), entries.cend(), [&](const QString& entry) {
        const QString target = QFile::symLinkTarget(descriptors.filePath(entry));
        return target == u"/dev/ptmx" || target == u"/dev/pts/ptmx";
    });
}

// The process that made a window, when it runs on this machine, from its WM_CLIENT_MACHINE and
// _NET_WM_PID.
std::optional<unsigned long> localProcess(const std::optional<PropertyValue>& machine,
                                          const std::optional<PropertyValue>& pid)
{
    const QByteArray machineName = textOf(machine);
    // A window with no WM_CLIENT_MACHINE counts as local; one from another host has no process
    // here.
    if (!machineName.isEmpty() && machineName != hostName())
        return std::nullopt;
    return cardinalOf(pid);
}

QList<Atom> processProperties(X11Connection& connection)
{
    // Callers rely on this order: WM_CLIENT_MACHINE at index 0, _NET_WM_PID at index 1.
    return {connection.atom("WM_CLIENT_MACHINE"), connection.atom("_NET_WM_PID")};
}
} // namespace

X11AppIdentity::X11AppIdentity(AtSpiClient& atSpi)
    : m_atSpi(atSpi)
{
}

FrontmostApplication X11AppIdentity::frontmostApplication()
{
    X11Connection& connection = X11Connection::ofThisThread();
    if (!connection.isOpen())
        return {};
    const WindowId window = activeWindow(connection.display(), connection.root());
    if (!window)
        return {};
    return {identityOfWindow(connection, window), window};
}

QString X11AppIdentity::identityOfWindow(X11Connection& connection, WindowId window)
{
    // Index 0 and 1 are the process properties, 2 is the GTK application id and 3 is WM_CLASS.
    const QList<std::optional<PropertyValue>> values = readProperties(
        connection.display(), window,
        processProperties(connection) + QList<Atom>{connection.atom("_GTK_APPLICATION_ID"), XA_WM_CLASS});
    WindowFacts facts;
    if (const std::optional<unsigned long> pid = localProcess(values[0], values[1])) {
        // Marks the windows of this very process.
        facts.ownProcess = *pid == static_cast<unsigned long>(getpid());
        facts.flatpakId = flatpakIdOf(*pid);
    }
    facts.gtkApplicationId = QString::fromUtf8(textOf(values[2]));
    // WM_CLASS holds the instance, then the class, each null-terminated; value() gives empty text
    // for a missing part.
    const QList<QByteArray> wmClass = textOf(values[3]).split('\0');
    facts.windowInstance = QString::fromLocal8Bit(wmClass.value(0));
    facts.windowClass = QString::fromLocal8Bit(wmClass.value(1));
    return applicationIdentity(facts, DesktopFileIndex::installed());
}

bool X11AppIdentity::isTerminal(const FrontmostApplication& application)
{
    if (TerminalEmulators::isTerminal(application.applicationId))
        return true;
    // Without a window, the process and role checks have nothing to look at.
    if (application.window == 0)
        return false;
    if (X11Connection& connection = X11Connection::ofThisThread(); connection.isOpen()) {
        const QList<std::optional<PropertyValue>> values = readProperties(connection.display(), application.window,
                                                                          processProperties(connection));
        const std::optional<unsigned long> pid = localProcess(values[0], values[1]);
        if (pid && holdsPseudoTerminal(*pid))
            return true;
    }
    // Reached when the process is not local, cannot be read or holds no pseudo-terminal.
    const std::optional<int> role = m_atSpi.focusedRole(application.window, kRoleLimit);
    return role && isTerminalRole(*role);
}
