/*
 * Wires an answer pop-up's signals to answer actions and read-aloud. One shared AnswerActions
 * serves the copy, share, notes and replace buttons, and the lambdas that capture it keep it
 * alive. Its answer getter gives nothing while only the waiting text shows. A play press converts
 * the message's Markdown to plain text and then starts speech, and a flag shared by every press
 * refuses new presses while that runs. The speech controller's loading end clears the active
 * message.
 */
#include "answer/PopupAnswerActions.h"

#include "answer/PopupView.h"
#include "markdown/MarkdownConversion.h"

#include <memory>

namespace {
// A press while the speech loads, or while a long answer is still being converted for it, is ignored.
void speakMessage(PopupView& popup, const QUuid& id, const std::shared_ptr<bool>& converting)
{
    // hasArrived also refuses a message still showing the waiting text or one whose request failed
    // before any text came.
    if (popup.speech().isLoading() || *converting || !popup.conversation().hasArrived(id))
        return;
    for (const ChatMessage& message : popup.conversation().messages()) {
        if (message.id != id)
            continue;
        // Recorded before the conversion, so the bubble shows loading once startSpeech raises the
        // speech's loading state.
        popup.setActiveSpeechMessageId(id);
        *converting = true;
        MarkdownConversion::plainText(message.content, &popup, [&popup, converting](const QString& text) {
            *converting = false;
            popup.speech().startSpeech(text);
        });
        return;
    }
}
} // namespace

void attachAnswerActions(PopupView& popup, AnswerActions::Services services)
{
    // Notices from the actions appear in the pop-up's own notice row.
    services.showNotice = [&popup](const QString& text) { popup.showNotice(text); };
    PopupConversation& conversation = popup.conversation();
    // Returns nullopt until the first piece arrives, so no action copies or inserts the "Thinking"
    // text.
    auto actions = std::make_shared<AnswerActions>(std::move(services), popup.text(), [&conversation] {
        return conversation.hasRep() ? std::optional<QString>(conversation.transText()) : std::nullopt;
    });

    QObject::connect(&popup, &PopupView::copyClicked, &popup, [actions] { actions->copyAnswer(); });
    QObject::connect(&popup, &PopupView::shareClicked, &popup, [actions, &popup] {
        QWidget* toolbar = popup.toolbar();
        // The share menu is anchored at the toolbar's bottom-left corner, in toolbar coordinates.
        actions->shareAnswer(toolbar, QPoint(0, toolbar->height()));
    });
    QObject::connect(&popup, &PopupView::saveToNotesClicked, &popup, [actions] { actions->saveAnswerToNotes(); });
    QObject::connect(&popup, &PopupView::replaceClicked, &popup, [actions] { actions->replaceSelection(); });

    QObject::connect(
        &popup, &PopupView::playClicked, &popup,
        [&popup, converting = std::make_shared<bool>(false)](const QUuid& id) { speakMessage(popup, id, converting); });
    QObject::connect(&popup.speech(), &PopupSpeechController::isLoadingChanged, &popup, [&popup](bool loading) {
        // Loading ends with either a file or a failure, and either way no message is marked as
        // speaking any more.
        if (!loading)
            popup.setActiveSpeechMessageId(std::nullopt);
    });
    QObject::connect(&popup, &PopupView::appeared, &popup, [&popup] {
        // Auto-play reads the pop-up's own selected text, not an answer, and never under previews.
        if (popup.showReadAloudOnly() && popup.autoPlayReadAloud() && !PopupConversation::isRunningForPreviews())
            MarkdownConversion::plainText(popup.text(), &popup,
                                          [&popup](const QString& text) { popup.speech().startSpeech(text); });
    });
}
