// The plug-in entry of the network module: the senders of ServiceRequests.h behind the
// ServiceRequestsPlugin interface.
#include "ai/ServiceRequestsPlugin.h"

#include <QObject>

class ServiceRequestsModule final : public QObject, public ServiceRequestsPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QuillmothServiceRequestsPlugin_iid FILE "ModuleBuild.json")
    Q_INTERFACES(ServiceRequestsPlugin)

public:
    std::function<void()> streamChatAnswer(const ServiceEnvironment& environment, const QString& promptTemplate,
                                           const QString& model, const QString& text, ChatTurn::PieceHandler onPiece,
                                           std::function<void(ChatTurn::Outcome, const QString&)> onEnd) override
    {
        return ::streamChatAnswer(environment, promptTemplate, model, text, std::move(onPiece), std::move(onEnd));
    }

    void requestSpeechAudio(const ServiceEnvironment& environment, const QString& text, const QString& voice,
                            double speed, std::function<void(const SpeechAudio&)> done) override
    {
        ::requestSpeechAudio(environment, text, voice, speed, std::move(done));
    }

    void postUsageEvent(const QUrl& endpoint, const QByteArray& body, const QString& event) override
    {
        ::postUsageEvent(endpoint, body, event);
    }

    void readServiceTrustInBackground() override { ::readServiceTrustInBackground(); }
};

#include "ServiceRequestsModule.moc"
