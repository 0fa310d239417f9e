#include "answer/AnswerActions.h"

#include "answer/TextInsertion.h"
#include "capture/Accessibility.h"
#include "markdown/MarkdownConversion.h"
#include "platform/Clipboard.h"
#include "platform/NoteStore.h"
#include "platform/SharePicker.h"
#include "shared/CharacterCount.h"

#include <QPointer>
#include <QThreadPool>
#include <QTimer>
#include <QWidget>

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
        m_services.clipboard.setText(text);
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
                                          m_services.sharePicker.share(text, anchor, position, [] {});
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
    m_services.closePanel();
    m_services.logFeatureUsage(QStringLiteral("clicked_on_replace_text"));
    Accessibility& accessibility = m_services.accessibility;
    // Typing and pasting wait on key holds and on the target application, and the conversion of a long
    // answer takes a while: never on the GUI thread.
    QTimer::singleShot(replaceDelayMs, [&accessibility, markdown = *answer] {
        QThreadPool::globalInstance()->start([&accessibility, markdown] {
            const QString text = MarkdownConversion::plainText(markdown);
            if (insertionMethodFor(text) == InsertionMethod::paste)
                accessibility.pasteText(text);
            else
                accessibility.typeText(text);
        });
    });
}
