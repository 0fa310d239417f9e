#pragma once

#include "actions/LLMAction.h"
#include "answer/PopupConversation.h"
#include "answer/PopupSpeechController.h"
#include "audio/AudioPlayerView.h"

#include <QHash>
#include <QTimer>
#include <QUuid>
#include <QWidget>

#include <memory>
#include <optional>

class AnswerBubble;
class CloseButton;
class ReadAloudTextBox;
class CustomCodeSyntaxHighlighter;
class QLabel;
class QPropertyAnimation;
class QScrollArea;
class QVBoxLayout;
class SettingsStore;
class TextInputView;

// What the answer pop-up needs from the rest of the system.
struct PopupServices {
    AnswerStreamer& streamer;
    SettingsStore& settings;
    std::function<void(const QString&)> logFeatureUsage;
    PopupSpeechController::SpeechAudioSource speechAudio;
    std::function<void()> closePanel;
    AudioPlayerServices player;
};

// The floating answer pop-up: the conversation about a selected text (answers streamed in as Markdown,
// follow-up questions, reloads), the speech player and the toolbar, on a glass card with a close button.
// A read-aloud pop-up shows the selected text and the player only. While an answer streams, the last
// answer is rendered at most once per frame and earlier rows are never rendered again. The pop-up is
// never taller than its maximum height: its message area scrolls instead.
class PopupView : public QWidget {
    Q_OBJECT
public:
    PopupView(PopupServices services, const QString& text, const LLMAction& action, bool showReadAloudOnly,
              bool autoPlayReadAloud, std::unique_ptr<CustomCodeSyntaxHighlighter> highlighter,
              QWidget* parent = nullptr);
    ~PopupView() override;

    static constexpr int popupWidth = 600;
    static constexpr int maximumTextHeight = 600;
    static constexpr int scrollAnimationMs = 350;
    static constexpr int frameIntervalMs = 16;

    const QString& text() const { return m_text; }
    const LLMAction& action() const { return m_action; }
    bool showReadAloudOnly() const { return m_showReadAloudOnly; }
    bool autoPlayReadAloud() const { return m_autoPlayReadAloud; }
    PopupConversation& conversation() { return *m_conversation; }
    PopupSpeechController& speech() { return *m_speech; }
    CustomCodeSyntaxHighlighter* highlighter() const { return m_highlighter.get(); }
    double textHeight() const { return m_textHeight; }

    // Draws the changes since the last frame now rather than at the next frame.
    void renderFrame();
    // Text waits to be drawn by the next frame.
    bool drawsMore() const { return m_frameTimer.isActive(); }

    // The answer whose read-aloud request is under way.
    std::optional<QUuid> activeSpeechMessageId() const { return m_activeSpeechMessageId; }
    void setActiveSpeechMessageId(std::optional<QUuid> id);

    // A line above the toolbar telling what an action did; it stays until the pop-up closes.
    void showNotice(const QString& text);
    QString notice() const;

    // Views of the parts, for the answer actions and for tests.
    QScrollArea* messageArea() const { return m_scrollArea; }
    AnswerBubble* answerBubble(const QUuid& id) const { return m_answerBubbles.value(id); }
    QWidget* followUpRow() const { return m_followUpRow; }
    QWidget* playerRow() const { return m_playerRow; }
    // Why the last read-aloud gave nothing to play, as shown; empty when it is not shown.
    QString speechFailure() const;
    QWidget* toolbar() const { return m_toolbar; }
    CloseButton* closeButton() const { return m_closeButton; }

signals:
    // The pop-up came on screen (the automatic read-aloud runs then).
    void appeared();
    // The toolbar and the play buttons; their actions come with the answer actions.
    void copyClicked();
    void shareClicked();
    void saveToNotesClicked();
    void replaceClicked();
    void playClicked(const QUuid& messageId);
    // One frame of the conversation was drawn into the views.
    void frameRendered();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildMessageArea();
    QWidget* buildFollowUpRow();
    QWidget* buildPlayerRow();
    QWidget* buildToolbar();
    QWidget* buildNotice();
    QWidget* divider();

    void scheduleFrame();
    void addMissingRows();
    void renderAnswer(qsizetype index);
    void finishAnswer(const QUuid& id);
    void measureAndScroll();
    void scrollToEnd();
    void updatePlayerRow();
    void updatePlayButtons();
    void updateAnswerButtons();
    void placeCloseButton();
    // Whether the end of the read-aloud text laid out so far is on screen, or less than a screen away.
    bool readAloudEndInSight() const;

    PopupServices m_services;
    QString m_text;
    LLMAction m_action;
    bool m_showReadAloudOnly;
    bool m_autoPlayReadAloud;
    std::unique_ptr<CustomCodeSyntaxHighlighter> m_highlighter;
    std::unique_ptr<PopupConversation> m_conversation;
    PopupSpeechController* m_speech;
    std::optional<QUuid> m_activeSpeechMessageId;

    double m_textHeight = 0;
    QTimer m_dotsTimer;
    QTimer m_frameTimer;
    bool m_hasAppeared = false;

    QWidget* m_card = nullptr;
    CloseButton* m_closeButton = nullptr;
    QScrollArea* m_scrollArea = nullptr;
    QPropertyAnimation* m_scrollAnimation = nullptr;
    bool m_hasScrolled = false;
    QWidget* m_column = nullptr;
    QVBoxLayout* m_rows = nullptr;
    ReadAloudTextBox* m_readAloudText = nullptr;
    qsizetype m_rowCount = 0; // messages that have a row
    QHash<QUuid, AnswerBubble*> m_answerBubbles;
    QWidget* m_followUpRow = nullptr;
    QWidget* m_followUpDivider = nullptr;
    TextInputView* m_followUpInput = nullptr;
    QWidget* m_playerRow = nullptr;
    QLabel* m_speechFailure = nullptr;
    QWidget* m_noticeRow = nullptr;
    QLabel* m_notice = nullptr;
    QWidget* m_playerDivider = nullptr;
    AudioPlayerView* m_player = nullptr;
    QWidget* m_toolbar = nullptr;
    QList<QWidget*> m_answerButtons; // the toolbar's buttons that act on the last answer
};
