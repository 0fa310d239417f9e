#include "answer/AnswerActions.h"

#include "answer/TextInsertion.h"
#include "base/MainQueue.h"
#include "capture/Accessibility.h"
#include "markdown/MarkdownConversion.h"
#include "platform/Clipboard.h"
#include "platform/NoteStore.h"
#include "platform/SharePicker.h"
#include "shared/CharacterCount.h"
#include "shared/InsertableText.h"

#include <QPointer>
#include <QThreadPool>
#include <QTimer>
#include <QWidget>
#include <QtConcurrent>

namespace {
constexpr qsizetype kNoteNameCharacters = 50;
} // namespace

AnswerActions::AnswerActions(Services services, QString selectedText, std::function<std::optional<QString>()> answer)
    : m_services(std::move(services))
    , m_selectedText(std::move(selectedText))
    , m_answer(std::move(answer))
{
}

void AnswerActions::copyAnswer()
{
    const std::optional<QString> answer = m_answer();
    if (!answer)
        return;
    m_services.logFeatureUsage(QStringLiteral("clicked_on_copy_answer"));
    MarkdownConversion::plainText(*answer, &m_receiver, [this](const QString& text) {
        m_services.clipboard.setText(insertableText(text));
        m_services.closePanel();
    });
}

void AnswerActions::shareAnswer(QWidget* anchor, QPoint position)
{
    const std::optional<QString> answer = m_answer();
    if (!answer)
        return;
    m_services.logFeatureUsage(QStringLiteral("clicked_on_share_answer"));
    MarkdownConversion::plainText(*answer, &m_receiver,
                                  [this, anchor = QPointer<QWidget>(anchor), position](const QString& text) {
                                      if (anchor)
                                          m_services.sharePicker.share(insertableText(text), anchor, position, [] {});
                                  });
}

QString AnswerActions::noteName() const
{
    //: Notes title prefix for saved prompt
    return tr("Prompt") + QStringLiteral(": ") + firstCharacters(kNoteNameCharacters, m_selectedText);
}

void AnswerActions::saveAnswerToNotes()
{
    const std::optional<QString> answer = m_answer();
    if (!answer)
        return;
    MarkdownConversion::commonMark(*answer, &m_receiver, [this](const QString& body) {
        if (!m_services.notes.saveNote(noteName(), body)) {
            m_services.logFeatureUsage(QStringLiteral("answer_couldn't_be_saved_to_notes"));
            return;
        }
        m_services.logFeatureUsage(QStringLiteral("answer_saved_to_notes"));
        m_services.closePanel();
    });
}

void AnswerActions::replaceSelection()
{
    const std::optional<QString> answer = m_answer();
    if (!answer)
        return;
    m_services.logFeatureUsage(QStringLiteral("clicked_on_replace_text"));
    MarkdownConversion::plainText(*answer, &m_receiver, [this](const QString& converted) {
        const QString text = insertableText(converted);
        if (!text.contains(u'\n')) {
            insertAfterClosing(text);
            return;
        }
        // The question waits on the accessibility bus: never on the GUI thread.
        Accessibility& accessibility = m_services.accessibility;
        QtConcurrent::run(QThreadPool::globalInstance(), [&accessibility] {
            return accessibility.insertionTargetIsTerminal();
        }).then(&m_receiver, [this, text](bool terminal) {
            if (!terminal) {
                insertAfterClosing(text);
                return;
            }
            m_services.clipboard.setText(text);
            //: Shown in the answer pop-up when an answer of several lines was meant for a terminal
            m_services.showNotice(tr("Copied — paste it in the terminal yourself"));
        });
    });
}

void AnswerActions::insertAfterClosing(const QString& text)
{
    m_services.closePanel(); // this object goes with the pop-up
    Accessibility& accessibility = m_services.accessibility;
    // Typing and pasting wait on key holds and on the target application: never on the GUI thread.
    QTimer::singleShot(replaceDelayMs, [&accessibility, text, reportFailure = m_services.reportFailure] {
        QThreadPool::globalInstance()->start([&accessibility, text, reportFailure] {
            const bool inserted = insertionMethodFor(text) == InsertionMethod::paste ? accessibility.pasteText(text)
                                                                                     : accessibility.typeText(text);
            if (!inserted && reportFailure)
                MainQueue::post([reportFailure] {
                    //: Notification when the answer could not be put where the selection was
                    reportFailure(tr("The answer couldn't be inserted; nothing was typed."));
                });
        });
    });
}
