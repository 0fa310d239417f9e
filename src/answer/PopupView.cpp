/*
 * Builds an answer pop-up: a glass card stacking the scrolling message column, a follow-up input,
 * a speech player row, a notice and a toolbar, with a close button overhanging the card's corner.
 * It owns a PopupConversation and a PopupSpeechController and turns their signals into frames. A
 * change only starts a single-shot timer; renderFrame then adds missing rows, draws a bounded part
 * of each answer, sizes the message area and scrolls to the end, rescheduling itself while work
 * remains. The first show starts the answer, and hiding stops the dots, cancels the request and
 * pauses the audio.
 */
#include "answer/PopupView.h"

#include "answer/HoverTooltipModifier.h"
#include "answer/MessageBubbles.h"
#include "answer/PopupPanelShape.h"
#include "base/FreedMemory.h"
#include "base/MainQueue.h"
#include "shared/CloseButtonStyle.h"
#include "shared/CustomCodeSyntaxHighlighter.h"
#include "shared/LiquidGlass.h"
#include "shared/LiquidGlassButtonStyle.h"
#include "shared/SettingsKeys.h"
#include "shared/SettingsStore.h"
#include "widgets/TextInputView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>

#include <algorithm>

namespace {

// Around the glass card, left clear for the close button's overhang.
constexpr int cardMargin = 5;
// The card spans the view less the margin on both sides; the player row and the toolbar are fixed
// to this width.
constexpr int kCardWidth = PopupView::popupWidth - 2 * cardMargin;

// Wrapped as a custom action's prompt to make the follow-up template.
const QString kFollowUpPrompt = QStringLiteral("Answer this follow-up question based on the conversation context");

// The glass card that carries everything but the close button.
class GlassCard : public QWidget {
public:
    using QWidget::QWidget;

    // Shared with the panel shaping, so the window's clickable shape matches the painted corners.
    static constexpr qreal cornerRadius = 10;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // The glass paints differently depending on whether the window is translucent.
        LiquidGlassModifier{cornerRadius}.paint(painter, QRectF(rect()),
                                                window()->testAttribute(Qt::WA_TranslucentBackground));
    }
};

// A new row of `parent`, its children laid out left to right inside `margins`.
std::pair<QWidget*, QHBoxLayout*> paddedRow(QWidget* parent, const QMargins& margins, int spacing = 0)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(margins);
    layout->setSpacing(spacing);
    return {row, layout};
}

// A plain button is fixed at 60 wide. The prominent one is left unfixed, so the toolbar can
// stretch it and it has room for its text.
LiquidGlassButton* toolbarButton(const QString& symbol, const QString& tooltip, QWidget* parent, bool prominent = false,
                                 const QString& text = {})
{
    auto* button = new LiquidGlassButton(prominent, symbol, 30, text, parent);
    if (!prominent)
        button->setFixedWidth(60);
    // The tooltip modifier is created with the button as its parent.
    new HoverTooltipModifier(tooltip, button);
    return button;
}

} // namespace

PopupView::PopupView(PopupServices services, const QString& text, const LLMAction& action, bool showReadAloudOnly,
                     bool autoPlayReadAloud, std::unique_ptr<CustomCodeSyntaxHighlighter> highlighter, QWidget* parent)
    : QWidget(parent)
    , m_services(std::move(services))
    , m_text(text)
    , m_action(action)
    , m_showReadAloudOnly(showReadAloudOnly)
    , m_autoPlayReadAloud(autoPlayReadAloud)
    , m_highlighter(std::move(highlighter))
    , m_speech(new PopupSpeechController(m_services.speechAudio, this))
{
    PopupConversation::Setup setup;
    setup.text = text;
    setup.answerPrompt = action.prompt();
    setup.followUpPrompt = LLMAction(LLMAction::Kind::custom, kFollowUpPrompt).prompt();
    setup.showReadAloudOnly = showReadAloudOnly;
    SettingsStore& settings = m_services.settings;
    // The model is looked up in the settings when each request starts, so a changed setting
    // applies to the next request, not the running one.
    setup.model = [&settings] { return settings.get(Keys::OpenAITranslationModel); };
    setup.logFeatureUsage = m_services.logFeatureUsage;
    // The conversation has no QObject parent; the unique_ptr alone owns it.
    m_conversation = std::make_unique<PopupConversation>(std::move(setup), m_services.streamer);

    setFixedWidth(popupWidth);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(cardMargin, cardMargin, cardMargin, cardMargin);
    m_card = new GlassCard(this);
    root->addWidget(m_card);

    auto* card = new QVBoxLayout(m_card);
    card->setContentsMargins(0, 0, 0, 0);
    card->setSpacing(15);
    card->addWidget(buildMessageArea());
    card->addWidget(divider());
    m_followUpRow = buildFollowUpRow();
    m_followUpDivider = divider();
    card->addWidget(m_followUpRow);
    card->addWidget(m_followUpDivider);
    m_playerRow = buildPlayerRow();
    m_playerDivider = divider();
    card->addWidget(m_playerRow);
    card->addWidget(m_playerDivider);
    card->addWidget(buildNotice());
    card->addWidget(buildToolbar());
    // Stays hidden until the conversation first shows the input, when the first answer's first
    // piece arrives.
    m_followUpRow->hide();
    m_followUpDivider->hide();

    m_closeButton = new CloseButton(this);
    connect(m_closeButton, &QAbstractButton::clicked, this, [this] { m_services.closePanel(); });

    // The dots tick every 300 ms while the view is shown; advanceThinkingDots ignores ticks once
    // text has arrived or the request failed.
    m_dotsTimer.setInterval(300);
    connect(&m_dotsTimer, &QTimer::timeout, this, [this] { m_conversation->advanceThinkingDots(); });
    // Single-shot and started only when idle, so any number of changes within one interval give a
    // single frame.
    m_frameTimer.setSingleShot(true);
    m_frameTimer.setInterval(frameIntervalMs);
    connect(&m_frameTimer, &QTimer::timeout, this, &PopupView::renderFrame);

    connect(m_conversation.get(), &PopupConversation::answerChanged, this, &PopupView::scheduleFrame);
    connect(m_conversation.get(), &PopupConversation::messagesChanged, this, &PopupView::scheduleFrame);
    // An ended request gets a frame at once, not after the timer, so the final text and any
    // failure show without delay.
    connect(m_conversation.get(), &PopupConversation::answerEnded, this, &PopupView::finishAnswer);
    connect(m_conversation.get(), &PopupConversation::followUpInputShown, this, [this] {
        m_followUpRow->show();
        m_followUpDivider->show();
    });
    connect(m_speech, &PopupSpeechController::audioURLChanged, this, &PopupView::updatePlayerRow);
    connect(m_speech, &PopupSpeechController::failureChanged, this, &PopupView::updatePlayerRow);
    // The player's spinner and the play buttons both follow the loading state.
    connect(m_speech, &PopupSpeechController::isLoadingChanged, this, [this](bool loading) {
        if (m_player)
            m_player->setLoading(loading);
        updatePlayButtons();
    });
    // Sets up the first player row: a read-aloud pop-up shows an idle player from the start.
    updatePlayerRow();
}

PopupView::~PopupView()
{
    // A long answer's documents and layouts free hundreds of megabytes of small blocks, which the
    // allocator would keep: they are given back once the views are gone, on a later turn.
    MainQueue::post(releaseFreedMemory);
}

QWidget* PopupView::divider()
{
    auto [holder, layout] = paddedRow(m_card, {20, 0, 20, 0});
    auto* line = new QFrame(holder);
    line->setFixedHeight(1);
    // A faint white line, 38 of 255 opaque.
    line->setStyleSheet(QStringLiteral("background-color: rgba(255, 255, 255, 38);"));
    layout->addWidget(line);
    return holder;
}

QWidget* PopupView::buildMessageArea()
{
    auto [area, layout] = paddedRow(m_card, {10, 0, 10, 0});

    m_scrollArea = new QScrollArea(area);
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scrollArea->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    m_scrollArea->viewport()->setAutoFillBackground(false);
    // Starts at zero height; measureAndScroll sets the real height on each frame.
    m_scrollArea->setFixedHeight(0);

    m_column = new QWidget(m_scrollArea);
    m_column->setAutoFillBackground(false);
    m_rows = new QVBoxLayout(m_column);
    m_rows->setContentsMargins(0, 10, 0, 10);
    m_rows->setSpacing(12);
    if (m_showReadAloudOnly) {
        m_readAloudText = new ReadAloudTextBox(m_text, m_column);
        m_rows->addWidget(m_readAloudText);
    }
    // The stretch stays last, and new rows are inserted before it, so short content sits at the
    // top.
    m_rows->addStretch();
    m_scrollArea->setWidget(m_column);
    // The viewport's resizes are watched so the answers can be rewrapped when its width changes.
    m_scrollArea->viewport()->installEventFilter(this);
    // The view follows the end of the conversation as it grows; the content is laid out after the
    // frame that changed it, so a running scroll takes the new end as its goal.
    m_scrollAnimation = new QPropertyAnimation(m_scrollArea->verticalScrollBar(), "value", this);
    m_scrollAnimation->setDuration(scrollAnimationMs);
    m_scrollAnimation->setEasingCurve(QEasingCurve::InOutQuad);
    // The read-aloud text is laid out as far as it is scrolled, a piece a frame.
    connect(m_scrollArea->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        // Scrolling a read-aloud text that is not fully shown asks for a frame, which shows more
        // of it if the end is in sight.
        if (m_readAloudText && !m_readAloudText->showsAll())
            scheduleFrame();
    });
    connect(m_scrollArea->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this](int, int maximum) {
        if (m_rowCount == 0)
            return; // a read-aloud pop-up's selection stays at its start
        // A running animation is retargeted rather than cut short, so it still glides but ends at
        // the new bottom.
        if (m_scrollAnimation->state() == QAbstractAnimation::Running)
            m_scrollAnimation->setEndValue(maximum);
        else
            m_scrollArea->verticalScrollBar()->setValue(maximum);
    });

    layout->addWidget(m_scrollArea);
    return area;
}

QWidget* PopupView::buildFollowUpRow()
{
    auto [row, layout] = paddedRow(m_card, {20, 10, 20, 10}, 10);
    m_followUpInput = new TextInputView(
        tr("Add Follow-up Question", "Add Follow-up Question"), true,
        [this] {
            // submitFollowUp clears the held question, so copying it back empties the field after
            // a submit.
            m_conversation->submitFollowUp();
            m_followUpInput->setText(m_conversation->followUpQuestion());
        },
        row);
    // Every edit is stored in the conversation, which keeps the question until it is submitted.
    connect(m_followUpInput, &TextInputView::textChanged, this,
            [this](const QString& question) { m_conversation->setFollowUpQuestion(question); });
    layout->addWidget(m_followUpInput);
    return row;
}

QWidget* PopupView::buildPlayerRow()
{
    // The failure of a read-aloud shows where its player would, above an idle one.
    auto* row = new QWidget(m_card);
    auto* layout = new QVBoxLayout(row);
    layout->setContentsMargins(20, 10, 20, 10);
    layout->setSpacing(8);
    // The failure label comes first in the row, so it sits above the player that updatePlayerRow
    // adds later.
    m_speechFailure = makeFailureText(row);
    m_speechFailure->hide();
    layout->addWidget(m_speechFailure);
    row->setFixedWidth(kCardWidth);
    return row;
}

QWidget* PopupView::buildToolbar()
{
    QHBoxLayout* layout;
    // The toolbar is kept for anchoring the share menu; a read-aloud pop-up leaves it without
    // buttons, keeping only its padding.
    std::tie(m_toolbar, layout) = paddedRow(m_card, {20, 0, 20, 20}, 10);
    m_toolbar->setFixedWidth(kCardWidth);
    if (m_showReadAloudOnly)
        return m_toolbar;

    auto* copy = toolbarButton(QStringLiteral("doc.on.clipboard.fill"), tr("Copy to clipboard", "Copy to clipboard"),
                               m_toolbar);
    auto* share = toolbarButton(QStringLiteral("square.and.arrow.up"), tr("Share with other apps", "Share with others"),
                                m_toolbar);
    auto* reload = toolbarButton(QStringLiteral("arrow.clockwise"), tr("Reload response", "Reload response"),
                                 m_toolbar);
    auto* notes = toolbarButton(QStringLiteral("note.text"), tr("Save to Notes app", "Save to Notes button tooltip"),
                                m_toolbar);
    auto* replace = toolbarButton(QStringLiteral("arrow.2.squarepath"),
                                  tr("Replace selected text", "Replace selected text"), m_toolbar, true,
                                  tr("Insert Generated Text", "Insert Generated Text"));
    replace->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Only replace gets stretch factor 1, so it fills whatever width the four 60-wide buttons
    // leave.
    for (auto* button : {copy, share, reload, notes, replace})
        layout->addWidget(button, button == replace ? 1 : 0, Qt::AlignVCenter);
    // Reload is left out: it stays enabled after a failure, so the answer can be asked for again.
    m_answerButtons = {copy, share, notes, replace};

    connect(copy, &QAbstractButton::clicked, this, &PopupView::copyClicked);
    connect(share, &QAbstractButton::clicked, this, &PopupView::shareClicked);
    // Reload is handled here, while the other buttons only emit signals for the attached actions.
    connect(reload, &QAbstractButton::clicked, this, [this] { m_conversation->reloadAnswer(); });
    connect(notes, &QAbstractButton::clicked, this, &PopupView::saveToNotesClicked);
    connect(replace, &QAbstractButton::clicked, this, &PopupView::replaceClicked);
    return m_toolbar;
}

QWidget* PopupView::buildNotice()
{
    auto [row, layout] = paddedRow(m_card, {20, 0, 20, 0});
    m_noticeRow = row;
    m_notice = new QLabel(row);
    m_notice->setTextFormat(Qt::PlainText);
    m_notice->setWordWrap(true);
    m_notice->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 217); font-size: 13px;"));
    layout->addWidget(m_notice);
    row->hide();
    return row;
}

void PopupView::showNotice(const QString& text)
{
    m_notice->setText(text);
    m_noticeRow->show();
}

QString PopupView::notice() const
{
    // A hidden notice counts as none, whatever text the label still holds.
    return m_noticeRow->isHidden() ? QString() : m_notice->text();
}

QString PopupView::speechFailure() const
{
    return m_speechFailure->isHidden() ? QString() : m_speechFailure->text();
}

void PopupView::setActiveSpeechMessageId(std::optional<QUuid> id)
{
    m_activeSpeechMessageId = id;
    updatePlayButtons();
}

void PopupView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    placeCloseButton();
    // Sized before it was put in its panel, the view may come on screen with no resize after.
    shapePanelToPopup(*this, *m_closeButton, cardMargin, GlassCard::cornerRadius);
    // Only shows that the application itself makes restart the dots. The first one also starts the
    // answer and draws a frame before emitting appeared.
    if (event->spontaneous())
        return;
    m_dotsTimer.start();
    if (m_hasAppeared)
        return;
    m_hasAppeared = true;
    // startAnswer seeds the message list, so the frame drawn next already adds the first answer's
    // row.
    m_conversation->startAnswer();
    renderFrame();
    emit appeared();
}

void PopupView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // A hide from the window system leaves the request and the audio running.
    if (event->spontaneous())
        return;
    // The conversation has left the screen: no more waiting animation, its request ends and its
    // speech falls silent.
    m_dotsTimer.stop();
    // Cancelling bumps the generation, so pieces already queued for this request are dropped too.
    m_conversation->cancelRequest();
    if (m_player)
        m_player->audioPlayer().pause();
}

void PopupView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeCloseButton();
    shapePanelToPopup(*this, *m_closeButton, cardMargin, GlassCard::cornerRadius);
}

bool PopupView::eventFilter(QObject* watched, QEvent* event)
{
    // A scroll bar coming or going changes the width the answers wrap at.
    if (watched == m_scrollArea->viewport() && event->type() == QEvent::Resize) {
        // Each answer bubble and the read-aloud text take the new viewport width before the frame
        // that measures them.
        for (AnswerBubble* bubble : std::as_const(m_answerBubbles))
            bubble->setContentWidth(m_scrollArea->viewport()->width());
        if (m_readAloudText)
            m_readAloudText->setContentWidth(m_scrollArea->viewport()->width());
        scheduleFrame();
    }
    return QWidget::eventFilter(watched, event);
}

void PopupView::placeCloseButton()
{
    // The 20-point circle sits 4 points up and left of the padded corner.
    const QPoint centre(cardMargin - 4 + CloseButtonStyle::size / 2, cardMargin - 4 + CloseButtonStyle::size / 2);
    m_closeButton->move(centre - QPoint(m_closeButton->width() / 2, m_closeButton->height() / 2));
    // Raised above the card, which was added to the layout after it and would otherwise cover it.
    m_closeButton->raise();
}

void PopupView::scheduleFrame()
{
    // A frame already pending is not pushed back by further changes, so steady streaming still
    // draws at the timer's pace.
    if (!m_frameTimer.isActive())
        m_frameTimer.start();
}

void PopupView::renderFrame()
{
    // Stopped first, so a direct call also cancels a frame that was already pending.
    m_frameTimer.stop();
    // New rows come first, so this frame's measurement counts them.
    addMissingRows();
    // The last answer, and any answer not all drawn yet: a frame draws a bounded part of each.
    bool more = false;
    for (qsizetype i = 0; i < m_rowCount; ++i) {
        AnswerBubble* bubble = m_answerBubbles.value(m_conversation->messageId(i));
        if (bubble && (i == m_rowCount - 1 || bubble->rendersMore()))
            renderAnswer(i);
        // Stays true while any bubble has parts left, so the frame schedules another.
        more = more || (bubble && bubble->rendersMore());
    }
    // A read-aloud text grows only while its end lies within a viewport's height, so a long
    // selection is laid out as the reader scrolls.
    if (m_readAloudText && !m_readAloudText->showsAll() && readAloudEndInSight()) {
        m_readAloudText->showMore();
        more = true;
    }
    measureAndScroll();
    updateAnswerButtons();
    if (more)
        scheduleFrame();
    emit frameRendered();
}

bool PopupView::readAloudEndInSight() const
{
    const QScrollBar* bar = m_scrollArea->verticalScrollBar();
    // Example: maximum 900, value 500 and a viewport 400 high give 400 <= 400, so the end is in
    // sight.
    return bar->maximum() - bar->value() <= m_scrollArea->viewport()->height();
}

void PopupView::addMissingRows()
{
    const qsizetype count = m_conversation->messageCount();
    // Only messages beyond the rows already built get new rows; existing rows are kept.
    if (count <= m_rowCount)
        return;
    // The answer that was the last one takes its final text before the new rows come.
    if (m_rowCount > 0) {
        renderAnswer(m_rowCount - 1);
        if (AnswerBubble* previous = m_answerBubbles.value(m_conversation->messageId(m_rowCount - 1)))
            previous->finishAnswer(m_conversation->messageContent(m_rowCount - 1));
    }
    for (qsizetype i = m_rowCount; i < count; ++i) {
        QWidget* row;
        if (m_conversation->messageRole(i) == MessageRole::user) {
            row = new QuestionBubble(m_conversation->messageContent(i), m_column);
        } else {
            const QUuid id = m_conversation->messageId(i);
            auto* bubble = new AnswerBubble(id, m_column);
            bubble->setContentWidth(m_scrollArea->viewport()->width());
            connect(bubble, &AnswerBubble::playClicked, this, [this, id] { emit playClicked(id); });
            m_answerBubbles.insert(id, bubble);
            row = bubble;
        }
        // Inserted just before the trailing stretch, keeping the messages in conversation order.
        m_rows->insertWidget(m_rows->count() - 1, row);
        row->show(); // counted by this frame's measurement already
    }
    m_rowCount = count;
    // New bubbles take the current speech loading state.
    updatePlayButtons();
}

void PopupView::finishAnswer(const QUuid& id)
{
    renderFrame();
    const qsizetype last = m_conversation->messageCount() - 1;
    // Finished here only while it is still the last answer; an earlier one was finished in
    // addMissingRows.
    if (AnswerBubble* bubble = m_answerBubbles.value(id); bubble && m_conversation->messageId(last) == id) {
        bubble->finishAnswer(m_conversation->messageContent(last));
        if (bubble->rendersMore()) // drawn again, a frame at a time
            scheduleFrame();
    }
}

void PopupView::renderAnswer(qsizetype index)
{
    const QUuid id = m_conversation->messageId(index);
    AnswerBubble* bubble = m_answerBubbles.value(id);
    if (!bubble)
        return;
    const bool last = index == m_conversation->messageCount() - 1;
    const QString failure = m_conversation->failureOf(id);
    // A failure wins. Otherwise the last answer shows the animated waiting text until a piece
    // arrives, and every other case shows the content.
    if (!failure.isEmpty())
        bubble->showFailure(failure);
    else if (last && !m_conversation->hasRep())
        bubble->showWaiting(m_conversation->transText());
    else
        bubble->showAnswer(m_conversation->messageContent(index),
                           last ? m_conversation->answerRevision() : bubble->shownRevision().value_or(0));
    // Set on every render, with an empty string for an answer that is not incomplete.
    bubble->setIncomplete(m_conversation->incompletenessOf(id));
    // A failed answer has nothing to read aloud: its button would do nothing.
    bubble->playButton()->setEnabled(failure.isEmpty());
}

void PopupView::measureAndScroll()
{
    QLayout* rows = m_column->layout();
    // Activated so the hints below include the rows added in this frame.
    rows->activate();
    const int width = m_scrollArea->viewport()->width();
    // Wrapped text needs the height for the viewport's actual width; otherwise the plain size hint
    // is used.
    const int columnHeight = rows->hasHeightForWidth() ? rows->totalHeightForWidth(width)
                                                       : rows->totalSizeHint().height();
    // Whatever the window may not hold of the message area scrolls, so the toolbar stays on screen.
    const int rest = sizeHint().height() - m_scrollArea->minimumHeight();
    // Never negative, even when the rest of the view alone exceeds the maximum height.
    const int room = std::max(maximumHeight() - rest, 0);
    // The smallest of the content, the cap and the room. Example: a column 300 high gives 320
    // unless maximumTextHeight or the room is lower.
    m_textHeight = std::min({columnHeight + 20, maximumTextHeight, room});
    m_scrollArea->setFixedHeight(static_cast<int>(m_textHeight));
    scrollToEnd();
}

void PopupView::scrollToEnd()
{
    // A read-aloud pop-up, which has no rows, stays at the start of its text.
    if (m_rowCount == 0)
        return;
    QScrollBar* bar = m_scrollArea->verticalScrollBar();
    // The first scroll jumps straight to the end. Later ones animate from the current position,
    // restarted each frame toward the new bottom.
    if (!m_hasScrolled) {
        m_hasScrolled = true;
        bar->setValue(bar->maximum());
        return;
    }
    m_scrollAnimation->stop();
    m_scrollAnimation->setStartValue(bar->value());
    m_scrollAnimation->setEndValue(bar->maximum());
    m_scrollAnimation->start();
}

void PopupView::updatePlayerRow()
{
    // A read-aloud pop-up always shows a player, idle until a file comes; other pop-ups show one
    // only once a file exists.
    const bool playerShown = !m_speech->audioURL().isEmpty() || m_showReadAloudOnly;
    if (playerShown && !m_player) {
        m_player = new AudioPlayerView(m_services.player, m_speech->audioURL(), m_speech->isLoading(), {}, m_playerRow);
        m_playerRow->layout()->addWidget(m_player);
    } else if (playerShown) {
        m_player->setAudioURL(m_speech->audioURL());
    } else {
        // Removing the player releases its model, and its audio stops; the next file gets a new one.
        delete std::exchange(m_player, nullptr);
    }
    const QString failure = m_speech->failure();
    // Example: the failure "X" shows as "Not read aloud: X".
    m_speechFailure->setText(failure.isEmpty() ? QString() : tr("Not read aloud: %1").arg(failure));
    m_speechFailure->setVisible(!failure.isEmpty());
    const bool shown = playerShown || !failure.isEmpty();
    m_playerRow->setVisible(shown);
    m_playerDivider->setVisible(shown);
    // Before the first show no frame is needed, since showEvent renders one itself.
    if (m_hasAppeared)
        scheduleFrame(); // the message area makes room for the player
}

void PopupView::updateAnswerButtons()
{
    // A failed answer leaves nothing to copy, share, keep or insert; a partial one keeps what came.
    const bool enabled = !m_conversation->lastAnswerFailed();
    for (QWidget* button : std::as_const(m_answerButtons))
        button->setEnabled(enabled);
}

void PopupView::updatePlayButtons()
{
    for (AnswerBubble* bubble : std::as_const(m_answerBubbles))
        bubble->setSpeechLoading(m_speech->isLoading() && m_activeSpeechMessageId == bubble->id());
}
