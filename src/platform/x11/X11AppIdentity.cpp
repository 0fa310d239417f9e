#include "platform/x11/X11AppIdentity.h"

#include "platform/x11/ApplicationIdentity.h"
#include "platform/x11/DesktopFileIndex.h"
#include "platform/x11/X11Connection.h"

#include <QFile>

#include <unistd.h>

#include "platform/x11/XlibSupport.h"

namespace {
QByteArray hostName()
{
    char name[256] = {};
    gethostname(name, sizeof(name) - 1);
    return QByteArray(name);
}

// The Flatpak application id of a process, from the sandbox's own description of itself.
QString flatpakIdOf(unsigned long pid)
{
    QFile info(QStringLiteral("/proc/%1/root/.flatpak-info").arg(pid));
    if (!info.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    bool inApplication = false;
    while (!info.atEnd()) {
        const QString line = QString::fromUtf8(info.readLine()).trimmed();
        if (line.startsWith(u'['))
            inApplication = line == QStringLiteral("[Application]");
        else if (inApplication && line.startsWith(QStringLiteral("name=")))
            return line.mid(5);
    }
    return {};
}
} // namespace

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
    Display* display = connection.display();
    WindowFacts facts;

    const QByteArray machine = textProperty(display, window, connection.atom("WM_CLIENT_MACHINE"));
    const bool localProcess = machine.isEmpty() || machine == hostName();
    const std::optional<unsigned long> pid = cardinalProperty(display, window, connection.atom("_NET_WM_PID"));
    if (pid && localProcess) {
        facts.ownProcess = *pid == static_cast<unsigned long>(getpid());
        facts.flatpakId = flatpakIdOf(*pid);
    }
    facts.gtkApplicationId = QString::fromUtf8(textProperty(display, window, connection.atom("_GTK_APPLICATION_ID")));
    const QList<QByteArray> wmClass = textProperty(display, window, XA_WM_CLASS).split('\0');
    facts.windowInstance = QString::fromLocal8Bit(wmClass.value(0));
    facts.windowClass = QString::fromLocal8Bit(wmClass.value(1));
    return applicationIdentity(facts, DesktopFileIndex::installed());
}
