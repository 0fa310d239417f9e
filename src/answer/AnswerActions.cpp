#include "answer/AnswerActions.h"

#include "markdown/MarkdownConversion.h"
#include "answer/TextInsertion.h"
#include "capture/Accessibility.h"
#include "platform/Clipboard.h"
#include "platform/NoteStore.h"
#include "platform/SharePicker.h"
#include "shared/CharacterCount.h"

#include <QThreadPool>
#include <QTimer>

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
    m_services.clipboard.setText(MarkdownConversion::plainText(*answer));
    m_services.closePanel();
}

void AnswerActions::shareAnswer(QWidget* anchor, QPoint position)
{
    const std::optional<QString> answer = m_answer();
    if (!answer)
        return;
    m_services.logFeatureUsage(QStringLiteral("clicked_on_share_answer"));
    m_services.sharePicker.share(MarkdownConversion::plainText(*answer), anchor, position, [] {});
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
    if (!m_services.notes.saveNote(noteName(), MarkdownConversion::commonMark(*answer))) {
        m_services.logFeatureUsage(QStringLiteral("answer_couldn't_be_saved_to_notes"));
        return;
    }
    m_services.logFeatureUsage(QStringLiteral("answer_saved_to_notes"));
    m_services.closePanel();
}

void AnswerActions::replaceSelection()
{
    const std::optional<QString> answer = m_answer();
    if (!answer)
        return;
    m_services.closePanel();
    m_services.logFeatureUsage(QStringLiteral("clicked_on_replace_text"));
    const QString text = MarkdownConversion::plainText(*answer);
    Accessibility& accessibility = m_services.accessibility;
    // Typing and pasting wait on key holds and on the target application: never on the GUI thread.
    QTimer::singleShot(replaceDelayMs, [&accessibility, text] {
        QThreadPool::globalInstance()->start([&accessibility, text] {
            if (insertionMethodFor(text) == InsertionMethod::paste)
                accessibility.pasteText(text);
            else
                accessibility.typeText(text);
        });
    });
}
