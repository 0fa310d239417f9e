#pragma once

#include "ai/ChatTurn.h"
#include "ai/ServiceEnvironment.h"
#include "ai/SpeechAudio.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

// Everything the program sends over the network: the AI service's answers and speech, and the usage
// events. The program loads the module that sends them (ai/network/module/) at the first call, so
// that a session that never reaches a service maps neither libcurl nor the TLS library; tests and
// tools link the senders themselves (ai/network/). GUI thread unless said otherwise.

// Streams the answer to `promptTemplate` filled with `text`, asked of `model`: the pieces in arrival
// order, then the end once (see ChatTurn). Returns what cancels it; it may be called after the end.
std::function<void()> streamChatAnswer(const ServiceEnvironment& environment, const QString& promptTemplate,
                                       const QString& model, const QString& text, ChatTurn::PieceHandler onPiece,
                                       std::function<void(ChatTurn::Outcome, const QString&)> onEnd);

// Asks the service's speech endpoint for `text` read by `voice` at `speed`; `done` gets, on a later
// turn, the body of a status-200 answer that has one and that no fault of the connection ended (see
// ServiceReply::connectionFault), else why there is none, worded as a failed answer's is (a refusal
// with the service's own message). Without a key nothing is sent, and a redirect to another origin
// is not followed. Every failure is logged too.
void requestSpeechAudio(const ServiceEnvironment& environment, const QString& text, const QString& voice, double speed,
                        std::function<void(const SpeechAudio&)> done);

// POSTs the JSON `body` of the usage event `event` to `endpoint`; a failure is logged, and no more. A
// redirect to another origin is not followed.
void postUsageEvent(const QUrl& endpoint, const QByteArray& body, const QString& event);

// Readies the TLS library and the environment's certificate authorities on a thread of their own,
// when a request over TLS may soon follow. Returns at once; any thread.
void readServiceTrustInBackground();
