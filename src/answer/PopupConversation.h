#pragma once

#include "answer/AnswerStreamer.h"
#include "answer/ChatMessage.h"

#include <QHash>
#include <QList>
#include <QObject>

#include <functional>
#include <memory>

// The conversation of one answer pop-up and the requests it makes: the first answer, follow-up
// questions and reloads, one at a time. Every request carries a generation; a piece of a request that
// was cancelled or replaced is dropped, even one already queued to this object's thread. An answer
// longer than AnswerLimit::longest is cut there: its request ends, and it is incomplete.
class PopupConversation : public QObject {
    Q_OBJECT
public:
    struct Setup {
        QString text;           // the selected text
        QString answerPrompt;   // the action's prompt template, for the first answer and reloads
        QString followUpPrompt; // the template of a follow-up question
        bool showReadAloudOnly = false;
        std::function<QString()> model;                      // read once per request
        std::function<void(const QString&)> logFeatureUsage; // records a usage event
    };

    PopupConversation(Setup setup, AnswerStreamer& streamer, QObject* parent = nullptr);
    ~PopupConversation() override;

    static QString waitingText(); // "Thinking ..."
    static bool isRunningForPreviews();

    const QString& text() const { return m_setup.text; }
    bool showReadAloudOnly() const { return m_setup.showReadAloudOnly; }
    const QString& transText() const { return m_transText; }
    bool hasRep() const { return m_hasRep; }
    qint64 dotCount() const { return m_dotCount; }
    bool showFollowUpInput() const { return m_showFollowUpInput; }
    QString followUpQuestion() const { return m_followUpQuestion; }
    void setFollowUpQuestion(const QString& question) { m_followUpQuestion = question; }
    bool isRequestRunning() const { return m_currentStream != nullptr; }

    // The conversation, the last answer showing transText().
    QList<ChatMessage> messages() const;
    qsizetype messageCount() const { return m_messages.size(); }
    QUuid messageId(qsizetype index) const { return m_messages[index].id; }
    MessageRole messageRole(qsizetype index) const { return m_messages[index].role; }
    const QString& messageContent(qsizetype index) const;

    // Grows by one each time transText is replaced rather than extended.
    quint64 answerRevision() const { return m_answerRevision; }

    // What went wrong with an answer: the service's failure before any piece came, or after some.
    QString failureOf(const QUuid& id) const { return m_failed.value(id); }
    QString incompletenessOf(const QUuid& id) const { return m_incomplete.value(id); }
    // Whether the message holds text of the service's: not the waiting text, nor a failed answer's.
    bool hasArrived(const QUuid& id) const;
    // The last answer's request failed before any of its text came: there is nothing to act on.
    bool lastAnswerFailed() const;

    // Seeds the conversation and asks for the first answer (not in a read-aloud pop-up).
    void startAnswer();
    // Cancels the running request and asks the follow-up question held in followUpQuestion().
    void submitFollowUp();
    // Cancels the running request and asks for the first answer again, into the last answer.
    void reloadAnswer();
    // One step of the waiting animation.
    void advanceThinkingDots();
    // Cancels the running request; nothing more arrives.
    void cancelRequest();

signals:
    void answerChanged();   // transText, and the last answer with it
    void messagesChanged(); // a message was added
    void followUpInputShown();
    void answerEnded(const QUuid& id); // its request ended; see failureOf and incompletenessOf

private:
    enum class PieceTarget { firstAnswer, laterAnswer };

    void requestAnswer(const QString& promptTemplate, const QString& text, PieceTarget target);
    void replaceCurrentTask(const std::function<void()>& request);
    // `overflowed`: more came than the answer may hold, so it is cut whatever fits.
    void applyPieces(const QString& pieces, bool overflowed, PieceTarget target);
    void endRequest(ChatTurn::Outcome outcome, const QString& error);
    void setWaiting();
    void freezeLastAnswer();

    Setup m_setup;
    AnswerStreamer& m_streamer;

    QString m_transText;
    bool m_hasRep = false;
    qint64 m_dotCount = 0;
    bool m_showFollowUpInput = false;
    QString m_followUpQuestion;
    QList<ChatMessage> m_messages; // the last answer's content lives in m_transText
    quint64 m_answerRevision = 0;
    QHash<QUuid, QString> m_failed;
    QHash<QUuid, QString> m_incomplete;

    std::unique_ptr<AnswerStream> m_currentStream;
    quint64 m_generation = 0;
};
