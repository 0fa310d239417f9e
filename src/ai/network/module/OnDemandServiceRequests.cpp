// The program's network senders: they load the network module on first use. Without it nothing is
// sent: an answer and speech fail saying why, usage events are dropped.
#include "ai/ServiceRequestsPlugin.h"
#include "platform/PluginModule.h"
#include "platform/ProgramBuild.h"

#include <QCoreApplication>
#include <QTimer>

#include <future>
#include <mutex>

namespace {

ServiceRequestsPlugin* networkModule()
{
    static PluginModule module(QStringLiteral(QUILLMOTH_MODULE_FILE), programBuild());
    return module.instance<ServiceRequestsPlugin>();
}

const QString kNotLoaded = QStringLiteral("the network module could not be loaded");

} // namespace

std::function<void()> streamChatAnswer(const ServiceEnvironment& environment, const QString& promptTemplate,
                                       const QString& model, const QString& text, ChatTurn::PieceHandler onPiece,
                                       std::function<void(ChatTurn::Outcome, const QString&)> onEnd)
{
    if (ServiceRequestsPlugin* network = networkModule())
        return network->streamChatAnswer(environment, promptTemplate, model, text, std::move(onPiece),
                                         std::move(onEnd));
    auto cancelled = std::make_shared<bool>(false);
    QTimer::singleShot(0, QCoreApplication::instance(), [cancelled, onEnd = std::move(onEnd)] {
        if (!*cancelled)
            onEnd(ChatTurn::Outcome::Failed, kNotLoaded);
    });
    return [cancelled] { *cancelled = true; };
}

void requestSpeechAudio(const ServiceEnvironment& environment, const QString& text, const QString& voice, double speed,
                        std::function<void(const SpeechAudio&)> done)
{
    if (ServiceRequestsPlugin* network = networkModule()) {
        network->requestSpeechAudio(environment, text, voice, speed, std::move(done));
        return;
    }
    QTimer::singleShot(0, QCoreApplication::instance(), [done = std::move(done)] { done({.failure = kNotLoaded}); });
}

void postUsageEvent(const QUrl& endpoint, const QByteArray& body, const QString& event)
{
    if (ServiceRequestsPlugin* network = networkModule())
        network->postUsageEvent(endpoint, body, event);
}

void readServiceTrustInBackground()
{
    // Loading the module maps the network libraries: that too is done off the GUI thread, once. The
    // future is kept so that a quit waits for the loading instead of unloading under it.
    static std::mutex mutex;
    static std::future<void> loading;
    const std::lock_guard lock(mutex);
    if (loading.valid())
        return;
    loading = std::async(std::launch::async, [] {
        if (ServiceRequestsPlugin* network = networkModule())
            network->readServiceTrustInBackground();
    });
}
