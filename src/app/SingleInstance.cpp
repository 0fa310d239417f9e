/*
 * Decides at start-up whether this process runs or hands over. It tries to own the session bus
 * name; if another process holds it, this process calls the method matching its request there and
 * returns. The owner exports its slots on the bus, and each slot runs the action given later
 * through setActions.
 */
#include "app/SingleInstance.h"

#include "base/BuildInfo.h"
#include "platform/Log.h"

#include <QDBusConnection>
#include <QDBusMessage>

namespace {
const QString kInterface = QStringLiteral("quillmothai.QuillmothAI");
const QString kPath = QStringLiteral("/QuillmothAI");
// The running instance answers from its event loop; one that does not is stuck.
constexpr int kHandOverTimeoutMs = 5000;

// Built from the build's application id, so builds with different ids each keep their own single
// instance.
QString serviceName()
{
    return BuildInfo::applicationId() + QStringLiteral(".QuillmothAI");
}

QString methodFor(SingleInstance::Request request)
{
    switch (request) {
    case SingleInstance::Request::pauseResume:
        return QStringLiteral("PauseResume");
    case SingleInstance::Request::about:
        return QStringLiteral("About");
    case SingleInstance::Request::quit:
        return QStringLiteral("Quit");
    // A plain start, like --settings, asks the running instance to open its settings window.
    default:
        return QStringLiteral("Settings");
    }
}
} // namespace

SingleInstance::Request SingleInstance::requestFrom(const QStringList& arguments)
{
    // Checked in this order, so when several flags are given the first match wins: --settings,
    // then --pause-resume, then --about, then --quit.
    if (arguments.contains(QStringLiteral("--settings")))
        return Request::settings;
    if (arguments.contains(QStringLiteral("--pause-resume")))
        return Request::pauseResume;
    if (arguments.contains(QStringLiteral("--about")))
        return Request::about;
    if (arguments.contains(QStringLiteral("--quit")))
        return Request::quit;
    return Request::start;
}

SingleInstance::SingleInstance(QObject* parent)
    : QObject(parent)
{
}

bool SingleInstance::claim(Request request)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        logWarning(QStringLiteral("No session bus: a second start of QuillmothAI cannot reach this one"));
        return true;
    }
    // Calls are served once the event loop runs, when the actions are set.
    bus.registerObject(kPath, this, QDBusConnection::ExportAllSlots);
    if (bus.registerService(serviceName()))
        return true;
    bus.unregisterObject(kPath);

    const QDBusMessage call = QDBusMessage::createMethodCall(serviceName(), kPath, kInterface, methodFor(request));
    // Blocks for at most five seconds; whatever the reply, this process then ends.
    const QDBusMessage reply = bus.call(call, QDBus::Block, kHandOverTimeoutMs);
    if (reply.type() == QDBusMessage::ErrorMessage)
        logWarning(QStringLiteral("QuillmothAI is already running but did not answer: ") + reply.errorMessage());
    else
        logInfo(QStringLiteral("QuillmothAI is already running: the request went to it"));
    return false;
}

void SingleInstance::Settings()
{
    // Empty until setActions runs; a call before then does nothing.
    if (m_actions.openSettings)
        m_actions.openSettings();
}

void SingleInstance::PauseResume()
{
    if (m_actions.togglePause)
        m_actions.togglePause();
}

void SingleInstance::About()
{
    if (m_actions.showAbout)
        m_actions.showAbout();
}

void SingleInstance::Quit()
{
    if (m_actions.quit)
        m_actions.quit();
}
