/*
 * Sets out the interface the loaded network module implements. Each pure virtual has the same
 * parameters as a free function of ServiceRequests.h. Q_DECLARE_INTERFACE registers it under the
 * identifier below, so the plug-in instance can be cast to it.
 */
#pragma once

#include "ai/ServiceRequests.h"

#include <QtPlugin>

// The network senders as a plug-in of the program (ai/network/module/); the program's functions of
// ServiceRequests.h forward to it.
class ServiceRequestsPlugin {
public:
    // Virtual, so the module's object can be destroyed through this interface.
    virtual ~ServiceRequestsPlugin() = default;

    virtual std::function<void()> streamChatAnswer(const ServiceEnvironment& environment, const QString& promptTemplate,
                                                   const QString& model, const QString& text,
                                                   ChatTurn::PieceHandler onPiece,
                                                   std::function<void(ChatTurn::Outcome, const QString&)> onEnd) = 0;
    virtual void requestSpeechAudio(const ServiceEnvironment& environment, const QString& text, const QString& voice,
                                    double speed, std::function<void(const SpeechAudio&)> done) = 0;
    virtual void postUsageEvent(const QUrl& endpoint, const QByteArray& body, const QString& event) = 0;
    virtual void readServiceTrustInBackground() = 0;
};

// Must equal the identifier the module declares, or the cast to this interface fails.
#define QuillmothServiceRequestsPlugin_iid "ai.quillmoth.ServiceRequestsPlugin/1"
Q_DECLARE_INTERFACE(ServiceRequestsPlugin, QuillmothServiceRequestsPlugin_iid)
