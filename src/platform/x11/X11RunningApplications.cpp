#include "platform/x11/X11RunningApplications.h"

#include "base/BuildInfo.h"
#include "platform/AppRegistry.h"
#include "platform/x11/ApplicationIcons.h"
#include "platform/x11/NetWmIcon.h"
#include "platform/x11/X11AppIdentity.h"
#include "platform/x11/X11Connection.h"

#include <QPixmap>
#include <QSet>

#include "platform/x11/XlibSupport.h"

#include <X11/Xutil.h>

namespace {
// A property of 32-bit items (windows, atoms, cardinals) as a list.
QList<unsigned long> longItems(Display* display, Window window, Atom property)
{
    const std::optional<PropertyValue> value = readProperty(display, window, property);
    if (!value || value->bits != 32)
        return {};
    const auto* items = reinterpret_cast<const unsigned long*>(value->data.constData());
    return QList<unsigned long>(items, items + value->data.size() / qsizetype(sizeof(long)));
}

// A window the taskbar shows: its first window type we know of is the normal one (no type at all
// means normal unless it is transient for another window), and it does not skip the taskbar.
bool onTaskbar(X11Connection& connection, Window window)
{
    Display* display = connection.display();
    std::optional<Atom> type;
    for (const unsigned long candidate : longItems(display, window, connection.atom("_NET_WM_WINDOW_TYPE"))) {
        if (connection.atomName(candidate).startsWith("_NET_WM_WINDOW_TYPE_")) {
            type = candidate;
            break;
        }
    }
    if (type && *type != connection.atom("_NET_WM_WINDOW_TYPE_NORMAL"))
        return false;
    Window owner = 0;
    if (!type && XGetTransientForHint(display, window, &owner) && owner)
        return false;
    return !longItems(display, window, connection.atom("_NET_WM_STATE"))
                .contains(connection.atom("_NET_WM_STATE_SKIP_TASKBAR"));
}

QIcon windowIcon(X11Connection& connection, Window window)
{
    QList<quint32> items;
    for (const unsigned long item : longItems(connection.display(), window, connection.atom("_NET_WM_ICON")))
        items.append(quint32(item));
    QIcon icon;
    for (const QImage& image : netWmIconImages(items))
        icon.addPixmap(QPixmap::fromImage(image));
    return icon;
}

// The window class names the program ("XTerm", "Gimp"); the instance when there is no class.
QString windowClassName(X11Connection& connection, Window window)
{
    const QList<QByteArray> wmClass = textProperty(connection.display(), window, XA_WM_CLASS).split('\0');
    const QString className = QString::fromLocal8Bit(wmClass.value(1));
    return className.isEmpty() ? QString::fromLocal8Bit(wmClass.value(0)) : className;
}
} // namespace

X11RunningApplications::X11RunningApplications(AppRegistry& registry)
    : m_registry(registry)
{
}

QList<RunningApplication> X11RunningApplications::runningApplications()
{
    X11Connection connection;
    if (!connection.isOpen())
        return {};
    QList<RunningApplication> applications;
    QSet<QString> seen;
    for (const unsigned long window :
         longItems(connection.display(), connection.root(), connection.atom("_NET_CLIENT_LIST"))) {
        if (!onTaskbar(connection, window))
            continue;
        const QString id = X11AppIdentity::identityOfWindow(connection, window);
        if (id.isEmpty() || id == BuildInfo::applicationId() || seen.contains(id))
            continue;
        seen.insert(id);
        if (const std::optional<InstalledApplication> installed = m_registry.application(id)) {
            applications.append({id, installed->icon, installed->name});
            continue;
        }
        QString name = windowClassName(connection, window);
        if (name.isEmpty())
            name = id;
        QIcon icon = windowIcon(connection, window);
        if (icon.isNull())
            icon = letterIcon(name);
        applications.append({id, icon, name});
    }
    return applications;
}
