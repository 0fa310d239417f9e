/*
 * Builds the rows of an answer pop-up's conversation: the question bubble, the answer bubble and
 * the read-aloud text box, each on a rounded, tinted BubbleFrame. Texts are plain-text labels laid
 * out by the direction of their letters. The read-aloud box splits its text with pieceEnd() and
 * lays out one more piece per showMore() call. The answer bubble switches its body between a
 * waiting row, a failure text and a Markdown view created at the first answer, and sizes its texts
 * to the width it is given before layout.
 */
#include "answer/MessageBubbles.h"

#include "answer/ActivityIndicator.h"
#include "answer/HoverTooltipModifier.h"
#include "markdown/MarkdownView.h"
#include "shared/LiquidGlassButtonStyle.h"
#include "shared/TextDirection.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

QColor withOpacity(QColor color, qreal opacity)
{
    color.setAlphaF(opacity);
    return color;
}

const QColor kGray(142, 142, 147);
const QColor kBlue(10, 132, 255);
const QString kPlaySymbol = QStringLiteral("play.fill");

QLabel* makeCaption(const QString& text, QWidget* parent)
{
    auto* caption = new QLabel(text, parent);
    caption->setTextFormat(Qt::PlainText); // it may carry the service's own words
    QFont font = caption->font();
    font.setPixelSize(12);
    caption->setFont(font);
    QPalette palette = caption->palette();
    // Captions take the palette's text colour at 55% opacity, so they dim whatever text colour the
    // palette has.
    palette.setColor(QPalette::WindowText, withOpacity(palette.color(QPalette::WindowText), 0.55));
    caption->setPalette(palette);
    return caption;
}

// Shows `text` laid out by the right-to-left rule. A plain-text label takes its direction from the
// text's first strong letter, so an invisible direction mark leads the text.
void setDirectedText(QLabel* label, const QString& text, bool rightToLeft)
{
    label->setText((rightToLeft ? QChar(0x200F) : QChar(0x200E)) + text);
    label->setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
}

void setDirectedText(QLabel* label, const QString& text)
{
    setDirectedText(label, text, isRightToLeftText(text));
}

// Where the piece of `text` that starts at `from` ends: after its last line break, else its last
// space, else where its length or its marks reach their bound, never between the two halves of a
// character.
qsizetype pieceEnd(const QString& text, qsizetype from)
{
    qsizetype end = from;
    // Scans forward at most pieceLength units. The loop stops before the mark that would exceed
    // pieceMarks, so that mark opens the next piece.
    for (qsizetype marks = 0; end < text.size() && end - from < ReadAloudTextBox::pieceLength; ++end) {
        const QChar c = text.at(end);
        if ((c.isMark() || c.category() == QChar::Other_Format) && ++marks > ReadAloudTextBox::pieceMarks)
            break;
    }
    // The rest of the text fits in one piece.
    if (end == text.size())
        return end;
    const QStringView piece = QStringView(text).sliced(from, end - from);
    for (const QChar breaking : {QChar(u'\n'), QChar(u' ')}) {
        // cut > 0 stops a break at the piece's first unit from yielding an empty piece, and the
        // piece ends just after the break. Example: starting at 0 in a longer text with a space at
        // 497, the piece ends at 498.
        if (const qsizetype cut = piece.lastIndexOf(breaking); cut > 0)
            return from + cut + 1;
    }
    // Stepping back from a low surrogate moves its high surrogate into the next piece along with
    // it.
    if (text.at(end).isLowSurrogate())
        --end;
    return end;
}

} // namespace

BubbleFrame::BubbleFrame(const QColor& fill, QWidget* parent)
    : QWidget(parent)
    , m_fill(fill)
    , m_column(new QVBoxLayout(this))
{
    m_column->setContentsMargins(8, 8, 8, 8);
    m_column->setSpacing(6);
}

void BubbleFrame::paintEvent(QPaintEvent* event)
{
    // A long answer makes the bubble many screens tall: only the rounded ends are drawn as a path, the
    // exposed middle as a plain rectangle.
    constexpr qreal radius = 10;
    const QRectF whole(rect());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipRect(event->rect());
    // A bubble up to 40 pixels tall is drawn as one rounded path.
    if (whole.height() <= 4 * radius) {
        QPainterPath shape;
        shape.addRoundedRect(whole, radius, radius);
        painter.fillPath(shape, m_fill);
        return;
    }
    const QRectF top(whole.left(), whole.top(), whole.width(), 2 * radius);
    const QRectF bottom(whole.left(), whole.bottom() - 2 * radius, whole.width(), 2 * radius);
    for (const QRectF& end : {top, bottom}) {
        if (!end.intersects(event->rect()))
            continue;
        QPainterPath shape;
        // The top band's path reaches radius further down and the bottom band's radius further up.
        // Clipped to its band, each path shows only that end's two rounded corners, square where
        // it meets the middle.
        shape.addRoundedRect(end.adjusted(0, end == top ? 0 : -radius, 0, end == top ? radius : 0), radius, radius);
        painter.save();
        painter.setClipRect(end.intersected(event->rect()));
        painter.fillPath(shape, m_fill);
        painter.restore();
    }
    // The middle fills the space between the bands: at a height of 1000 that is y 20 to 980,
    // intersected with the exposed rectangle.
    painter.fillRect(
        QRectF(whole.left(), top.bottom(), whole.width(), bottom.top() - top.bottom()).intersected(event->rect()),
        m_fill);
}

QLabel* makeConversationText(const QString& text, QFont::Weight weight, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    label->setContentsMargins(0, 4, 0, 4);
    QFont font = label->font();
    font.setPixelSize(18);
    font.setWeight(weight);
    label->setFont(font);
    setDirectedText(label, text);
    return label;
}

QLabel* makeFailureText(QWidget* parent)
{
    QLabel* label = makeConversationText(QString(), QFont::Normal, parent);
    label->setStyleSheet(QStringLiteral("color: #FF6B5E;"));
    return label;
}

ReadAloudTextBox::ReadAloudTextBox(const QString& text, QWidget* parent)
    : BubbleFrame(withOpacity(kGray, 0.08), parent)
    , m_text(text)
    , m_rightToLeft(isRightToLeftText(text))
{
    setObjectName(QStringLiteral("READALOUDMESSAGE"));
    column()->setSpacing(0); // the pieces read as one text
    showMore();
}

void ReadAloudTextBox::showMore()
{
    // An empty text still gets one empty piece from the constructor. After that, or once
    // everything is shown, calls do nothing.
    if (showsAll() && m_shown > 0)
        return;
    const qsizetype end = pieceEnd(m_text, m_shown);
    QLabel* piece = makeConversationText(QString(), QFont::Medium, this);
    // Only the first piece has the top margin, so later pieces join it without a gap.
    piece->setContentsMargins(0, m_shown == 0 ? 4 : 0, 0, 0);
    // A piece that ends after a line break would show it as an empty line of its own.
    QString shown = m_text.mid(m_shown, end - m_shown);
    if (end < m_text.size() && shown.endsWith(u'\n'))
        shown.chop(1);
    setDirectedText(piece, shown, m_rightToLeft);
    fitHeight(piece);
    column()->addWidget(piece);
    piece->show();
    m_pieces.append(piece);
    m_shown = end;
}

void ReadAloudTextBox::setContentWidth(int width)
{
    // An unchanged width skips refitting every piece.
    if (width == m_contentWidth)
        return;
    m_contentWidth = width;
    for (QLabel* piece : std::as_const(m_pieces))
        fitHeight(piece);
}

void ReadAloudTextBox::fitHeight(QLabel* piece) const
{
    if (m_contentWidth > 0)
        piece->setFixedHeight(piece->heightForWidth(m_contentWidth - 16)); // inside the box's padding
}

QuestionBubble::QuestionBubble(const QString& question, QWidget* parent)
    : BubbleFrame(withOpacity(kGray, 0.08), parent)
{
    column()->addWidget(makeCaption(tr("Question", "Question label"), this));
    column()->addWidget(makeConversationText(question, QFont::Medium, this));
}

AnswerBubble::AnswerBubble(const QUuid& id, QWidget* parent)
    : BubbleFrame(withOpacity(kBlue, 0.06), parent)
    , m_id(id)
    , m_playButton(new LiquidGlassButton(false, kPlaySymbol, 20, QString(), this))
    , m_playSpinner(new ActivityIndicator(20, m_playButton))
    , m_waitingRow(new QWidget(this))
    , m_waitingText(makeConversationText(QString(), QFont::Normal, m_waitingRow))
    , m_failure(makeFailureText(this))
    , m_incomplete(makeCaption(QString(), this))
{
    auto* header = new QHBoxLayout;
    header->addWidget(makeCaption(tr("Answer", "Answer label"), this));
    header->addStretch();
    m_playButton->setFixedWidth(30);
    // The modifier is parented to the button through QObject, so it is destroyed with the button.
    new HoverTooltipModifier(tr("Play", "Play"), m_playButton);
    connect(m_playButton, &QAbstractButton::clicked, this, &AnswerBubble::playClicked);
    // The spinner sits on the play button and stays hidden until speech loads.
    m_playSpinner->hide();
    header->addWidget(m_playButton);
    column()->addLayout(header);

    auto* waiting = new QHBoxLayout(m_waitingRow);
    waiting->setContentsMargins(0, 0, 0, 0);
    waiting->setSpacing(8);
    waiting->addWidget(new ActivityIndicator(16, m_waitingRow), 0, Qt::AlignVCenter);
    waiting->addWidget(m_waitingText, 1);
    column()->addWidget(m_waitingRow);

    m_failure->setPalette(palette());
    column()->addWidget(m_failure);
    m_incomplete->setWordWrap(true);
    column()->addWidget(m_incomplete);
    // The waiting row is the body shown at first; the Markdown view does not exist yet.
    m_failure->hide();
    m_incomplete->hide();
}

void AnswerBubble::showOnly(QWidget* body)
{
    // Null entries are skipped, so this works before the Markdown view is made.
    for (QWidget* candidate : {m_waitingRow, static_cast<QWidget*>(m_failure), static_cast<QWidget*>(m_markdown)}) {
        if (candidate)
            candidate->setVisible(candidate == body);
    }
}

void AnswerBubble::showWaiting(const QString& text)
{
    // Clearing the revision stops the next answer from being treated as a continuation of the one
    // before.
    m_shownRevision.reset();
    setDirectedText(m_waitingText, text);
    showOnly(m_waitingRow);
}

void AnswerBubble::showFailure(const QString& message)
{
    m_shownRevision.reset();
    m_failure->setText(tr("No answer: %1").arg(message));
    showOnly(m_failure);
}

void AnswerBubble::setContentWidth(int width)
{
    m_contentWidth = width;
    // A hidden answer is one that was replaced: laying it out again would cost as much as it is long.
    if (m_markdown && m_markdown->isVisibleTo(this))
        m_markdown->setTextWidth(width - 16);
}

void AnswerBubble::showAnswer(const QString& markdown, quint64 revision)
{
    if (!m_markdown) {
        m_markdown = new MarkdownView(this);
        // The view is inserted above the incomplete note, so the note stays below the answer.
        column()->insertWidget(column()->indexOf(m_incomplete), m_markdown);
    }
    // The text counts as a continuation only for the same revision, and only if it has not shrunk.
    // Example: with revision 3 at 100 units, a call with 150 units at revision 3 scans just units
    // 100 to 150, while revision 4 resets and scans everything.
    const bool continues = m_shownRevision == revision && markdown.size() >= m_directionScanned;
    if (!continues) {
        m_directionScanned = 0;
        m_rightToLeft = false;
    }
    // The text only grows while it streams: test just the new part for right-to-left letters.
    m_rightToLeft = m_rightToLeft || isRightToLeftText(QStringView(markdown).mid(m_directionScanned));
    m_directionScanned = markdown.size();
    m_markdown->streamMarkdown(markdown, continues);
    // After the new text's first step, not before: the answer it replaced is not laid out again.
    m_markdown->setRightToLeft(m_rightToLeft);
    if (m_contentWidth > 0)
        m_markdown->setTextWidth(m_contentWidth - 16);
    m_shownRevision = revision;
    showOnly(m_markdown);
}

void AnswerBubble::finishAnswer(const QString& markdown)
{
    // Only a visible Markdown view, one not replaced by the waiting or failure row, is finished.
    if (m_markdown && m_markdown->isVisibleTo(this))
        m_markdown->finishMarkdown(markdown);
}

bool AnswerBubble::rendersMore() const
{
    return m_markdown && m_markdown->isVisibleTo(this) && m_markdown->rendersMore();
}

void AnswerBubble::setIncomplete(const QString& message)
{
    // An empty message clears the note's text and hides it.
    m_incomplete->setText(message.isEmpty() ? QString() : tr("The answer is incomplete: %1").arg(message));
    m_incomplete->setVisible(!message.isEmpty());
}

void AnswerBubble::setSpeechLoading(bool loading)
{
    m_playButton->setSymbol(loading ? QString() : kPlaySymbol);
    // The spinner is centred on the button: a 30-wide button and a 20-wide spinner give x = 5.
    // Emptying the symbol leaves the frame clear for the spinner.
    m_playSpinner->move((m_playButton->width() - m_playSpinner->width()) / 2,
                        (m_playButton->height() - m_playSpinner->height()) / 2);
    m_playSpinner->setVisible(loading);
}
