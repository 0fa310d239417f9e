#include "answer/PopupConversation.h"

#include "ai/AnswerLimit.h"
#include "base/MainQueue.h"

#include <QCoreApplication>
#include <QPointer>

#include <mutex>

namespace {

QString thinking()
{
    return QCoreApplication::translate("PopupView", "Thinking", "Status while generating answer");
}

QString composeFollowUp(const QString& text, const QString& previousAnswer, const QString& question)
{
    return QStringLiteral("Original text: \"") + text + QStringLiteral("\"\n\nPrevious AI response: \"")
        + previousAnswer + QStringLiteral("\"\n\nFollow-up question: \"") + question
        + QStringLiteral("\"\n\nPlease answer the follow-up question based on the conversation context above.");
}

} // namespace

PopupConversation::PopupConversation(Setup setup, AnswerStreamer& streamer, QObject* parent)
    : QObject(parent)
    , m_setup(std::move(setup))
    , m_streamer(streamer)
    , m_transText(waitingText())
{
}

PopupConversation::~PopupConversation()
{
    cancelRequest();
}

QString PopupConversation::waitingText()
{
    return thinking() + QStringLiteral(" ...");
}

bool PopupConversation::isRunningForPreviews()
{
    return qEnvironmentVariable("XCODE_RUNNING_FOR_PREVIEWS") == QLatin1String("1");
}

QList<ChatMessage> PopupConversation::messages() const
{
    QList<ChatMessage> list = m_messages;
    if (!list.isEmpty())
        list.last().content = m_transText;
    return list;
}

const QString& PopupConversation::messageContent(qsizetype index) const
{
    return index == m_messages.size() - 1 ? m_transText : m_messages[index].content;
}

bool PopupConversation::hasArrived(const QUuid& id) const
{
    if (m_failed.contains(id))
        return false;
    return m_hasRep || m_messages.isEmpty() || m_messages.last().id != id;
}

bool PopupConversation::lastAnswerFailed() const
{
    return !m_messages.isEmpty() && m_failed.contains(m_messages.last().id);
}

void PopupConversation::startAnswer()
{
    if (isRunningForPreviews() || m_setup.showReadAloudOnly)
        return;
    m_messages = {ChatMessage::make(MessageRole::assistant, QString())};
    emit messagesChanged();
    requestAnswer(m_setup.answerPrompt, m_setup.text, PieceTarget::firstAnswer);
}

void PopupConversation::submitFollowUp()
{
    replaceCurrentTask([this] {
        m_setup.logFeatureUsage(QStringLiteral("clicked_on_follow_up_question"));
        const QString previousAnswer = m_transText;
        freezeLastAnswer();
        setWaiting();
        const QString question = m_followUpQuestion;
        m_followUpQuestion.clear();
        m_messages.append(ChatMessage::make(MessageRole::user, question));
        m_messages.append(ChatMessage::make(MessageRole::assistant, QString()));
        emit messagesChanged();
        emit answerChanged();
        requestAnswer(m_setup.followUpPrompt, composeFollowUp(m_setup.text, previousAnswer, question),
                      PieceTarget::laterAnswer);
    });
}

void PopupConversation::reloadAnswer()
{
    replaceCurrentTask([this] {
        m_setup.logFeatureUsage(QStringLiteral("clicked_on_reload_answer"));
        setWaiting();
        if (!m_messages.isEmpty()) {
            m_failed.remove(m_messages.last().id);
            m_incomplete.remove(m_messages.last().id);
        }
        emit answerChanged();
        requestAnswer(m_setup.answerPrompt, m_setup.text, PieceTarget::laterAnswer);
    });
}

void PopupConversation::advanceThinkingDots()
{
    // Nothing moves while an answer arrives, after it arrived, or once its request failed.
    if (m_hasRep || lastAnswerFailed())
        return;
    m_dotCount = (m_dotCount + 1) % 4;
    m_transText = thinking() + QLatin1Char(' ') + QString(m_dotCount, QLatin1Char('.'));
    ++m_answerRevision;
    emit answerChanged();
}

void PopupConversation::cancelRequest()
{
    ++m_generation;
    if (m_currentStream) {
        m_currentStream->cancel();
        m_currentStream.reset();
    }
}

void PopupConversation::replaceCurrentTask(const std::function<void()>& request)
{
    cancelRequest();
    request();
}

void PopupConversation::requestAnswer(const QString& promptTemplate, const QString& text, PieceTarget target)
{
    const quint64 generation = ++m_generation;
    const QPointer<PopupConversation> self(this);
    // Always through the main queue, so pieces are applied on this thread, in order, after the request
    // is in place, and only while its generation is the current one. Pieces that come before their turn
    // wait together for it, joined: a fast stream posts one event, not one for each piece (Qt's queue of
    // events keeps the room of the longest it ever was), and changes the answer once. However fast they
    // come, no more wait than the answer may hold.
    struct Waiting {
        std::mutex lock;
        QString text;
        bool posted = false;
        bool overflowed = false; // some did not fit
    };
    const auto waiting = std::make_shared<Waiting>();
    auto onPiece = [self, generation, target, waiting](const QString& piece) {
        {
            const std::lock_guard hold(waiting->lock);
            if (waiting->overflowed)
                return; // nothing after a cut, not even a unit its room would take; its turn is posted
            const QStringView part = AnswerLimit::fittingPart(waiting->text.size(), piece);
            waiting->text += part;
            waiting->overflowed = waiting->overflowed || part.size() < piece.size();
            if (std::exchange(waiting->posted, true))
                return; // their turn is posted already
        }
        MainQueue::post([self, generation, target, waiting] {
            QString text;
            bool overflowed;
            {
                const std::lock_guard hold(waiting->lock);
                text.swap(waiting->text);
                overflowed = std::exchange(waiting->overflowed, false);
                waiting->posted = false;
            }
            if (self && self->m_generation == generation)
                self->applyPieces(text, overflowed, target);
        });
    };
    auto onEnd = [self, generation](ChatTurn::Outcome outcome, const QString& error) {
        MainQueue::post([self, generation, outcome, error] {
            if (self && self->m_generation == generation)
                self->endRequest(outcome, error);
        });
    };
    m_currentStream = m_streamer.stream(promptTemplate, m_setup.model(), text, std::move(onPiece), std::move(onEnd));
}

void PopupConversation::applyPieces(const QString& pieces, bool overflowed, PieceTarget target)
{
    const QStringView part = AnswerLimit::fittingPart(m_hasRep ? m_transText.size() : 0, pieces);
    if (m_hasRep) {
        m_transText += part;
    } else {
        m_transText = part.toString();
        ++m_answerRevision;
        m_hasRep = true;
        if (target == PieceTarget::firstAnswer && !m_showFollowUpInput) {
            m_showFollowUpInput = true;
            emit followUpInputShown();
        }
    }
    emit answerChanged();
    if (overflowed || part.size() < pieces.size()) {
        // The text so far stays, as in an answer the service cut short.
        cancelRequest();
        endRequest(ChatTurn::Outcome::Failed, AnswerLimit::cutMessage());
    }
}

void PopupConversation::endRequest(ChatTurn::Outcome outcome, const QString& error)
{
    m_currentStream.reset();
    if (m_messages.isEmpty())
        return;
    const QUuid id = m_messages.last().id;
    if (outcome == ChatTurn::Outcome::Failed) {
        (m_hasRep ? m_incomplete : m_failed).insert(id, error);
    } else if (outcome == ChatTurn::Outcome::Completed && !m_hasRep) {
        // An answer that ended without a single piece would otherwise wait for ever.
        m_failed.insert(id, tr("The service sent an empty answer."));
    }
    emit answerEnded(id);
}

void PopupConversation::setWaiting()
{
    m_transText = waitingText();
    m_hasRep = false;
    ++m_answerRevision;
}

void PopupConversation::freezeLastAnswer()
{
    if (!m_messages.isEmpty())
        m_messages.last().content = m_transText;
}
