#include "markdown/MarkdownView.h"

#include "markdown/MarkdownHtml.h"

#include <QAbstractTextDocumentLayout>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include <cmath>

namespace {

// A quote is indented on its leading side only, little enough that the deepest nesting kept still
// leaves room for its text.
const QString kStyleSheet = QStringLiteral("pre { background-color: rgba(255,255,255,0.06); }"
                                           "code { background-color: rgba(255,255,255,0.06); }"
                                           "pre code { background-color: transparent; }"
                                           "th { background-color: rgba(255,255,255,0.08); }"
                                           "a { color: #6CA8FF; }"
                                           "blockquote { margin-left: 20px; margin-right: 0px; }");

QFont baseFont()
{
    QFont font;
    font.setPixelSize(20);
    return font;
}

// Removes `line` and the line break after it from the start of `document`, when they stand there.
void removeLeadingLine(QTextDocument& document, const QString& line)
{
    if (line.isEmpty())
        return;
    for (qsizetype at = 0; at < line.size(); ++at) {
        if (document.characterAt(int(at)) != line[at])
            return;
    }
    const QChar after = document.characterAt(int(line.size()));
    if (after != QChar::ParagraphSeparator && after != QChar::LineSeparator)
        return;
    QTextCursor cursor(&document);
    cursor.setPosition(int(line.size()) + 1, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
}

// Whether the line that ends before `position`, a line start, is empty.
bool followsEmptyLine(const QString& text, qsizetype position)
{
    qsizetype end = position - 1;
    if (end > 0 && text[end] == u'\n' && text[end - 1] == u'\r')
        --end;
    return end > 0 && (text[end - 1] == u'\n' || text[end - 1] == u'\r');
}

} // namespace

MarkdownView::MarkdownView(QWidget* parent)
    : QTextBrowser(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setOpenLinks(false);
    setFont(baseFont());
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QTextBrowser { background: transparent; }"));
    document()->setDocumentMargin(0);
    document()->setUndoRedoEnabled(false);
    document()->setDefaultStyleSheet(kStyleSheet);
    document()->setDefaultFont(baseFont());
    setRightToLeft(false);
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            [this] { contentChanged(); });
}

void MarkdownView::setMarkdown(const QString& markdown)
{
    streamMarkdown(markdown, false);
    while (rendersMore())
        streamMarkdown(markdown, true);
    finishMarkdown(markdown);
    while (rendersMore())
        streamMarkdown(markdown, true);
}

void MarkdownView::streamMarkdown(const QString& markdown, bool continues)
{
    if (!continues || markdown.size() < m_shownLength) {
        restart();
    } else if (m_finished) {
        if (markdown.size() > m_shownLength)
            setMarkdown(markdown); // a finished text that grows is rendered again from its start
        else if (partsWait()) {
            renderStep(markdown);
            if (!partsWait())
                renderAgainWhole(markdown); // the first forced seam may have been drawn only now
        } else if (rendersMore()) {
            joinSeams(markdown);
        }
        return;
    }
    renderStep(markdown);
}

void MarkdownView::finishMarkdown(const QString& markdown)
{
    if (m_finished)
        return;
    m_finished = true;
    renderAgainWhole(markdown);
}

void MarkdownView::renderAgainWhole(const QString& markdown)
{
    // A label is at most 999 characters long, which also keeps the search linear.
    static const QRegularExpression referenceDefinition(QStringLiteral(R"(^ {0,3}\[[^\]]{1,999}\]:)"),
                                                        QRegularExpression::MultilineOption);
    // A short answer is rendered whole, whatever its parts: the cut follows top-level blocks only.
    std::optional<Seam> from = m_firstForcedPart;
    if (markdown.size() <= longestWhole || markdown.contains(referenceDefinition))
        from = Seam{};
    if (!from)
        return;
    if (markdown.size() - from->source > longestWhole) {
        if (partsWait())
            return; // joined once every part is drawn, the end drawn last among them
        addSeam(m_cut.cuts()[m_nextCut], m_tailPosition);
        m_joining = !m_seams.empty();
        if (m_joining)
            joinSeams(markdown);
        return;
    }
    for (const MarkdownStreamCut::Cut& cut : m_cut.cuts()) {
        if (cut.insideWord && cut.position > from->source)
            return; // a long word stays cut
    }
    m_tailPosition = from->position;
    QTextCursor edit(document());
    edit.beginEditBlock();
    removeTail();
    appendHtml(markdownToHtml(markdown.sliced(from->source)), {});
    edit.endEditBlock();
    m_cut = MarkdownStreamCut(longestTail); // nothing waits any more
    m_nextCut = 0;
    m_shownLength = markdown.size();
    m_firstForcedPart.reset();
    m_seams.clear();
    m_joining = false;
    contentChanged();
}

// A block taken verbatim goes on after `cut` from the part drawn before, which ends at `position`. A seam
// inside a line too long to wrap stays, as a long word does.
void MarkdownView::addSeam(const MarkdownStreamCut::Cut& cut, int position)
{
    if (!cut.reopening.isEmpty() && !cut.insideWord)
        m_seams.push_back({{cut.position, position}, !cut.closing.isEmpty()});
}

// Too long to render again whole: the parts of each verbatim block cut for its length are joined where
// they stand, as the block renders whole, a step of seams at a time from the end, so that no step lays
// out more than the lines between its seams.
void MarkdownView::joinSeams(const QString& markdown)
{
    QTextCursor edit(document());
    edit.beginEditBlock(); // laid out once, from the first seam to the last
    const qsizetype last = m_seams.back().at.source;
    while (!m_seams.empty() && last - m_seams.back().at.source <= longestJoin) {
        const BlockSeam seam = m_seams.back();
        if (seam.fenced)
            joinCodeSeam(markdown, seam.at);
        else
            joinRawHtmlSeam(markdown, seam.at);
        m_seams.pop_back();
    }
    edit.endEditBlock();
    contentChanged();
}

// The part before `seam` ends with the empty line before its closing fence; the part after opens its
// first line with the block's top margin, or goes on with the line the cut went through.
void MarkdownView::joinCodeSeam(const QString& markdown, Seam seam)
{
    const QTextBlock closing = document()->findBlock(seam.position);
    const QTextBlock opening = closing.next();
    if (closing.length() != 1 || !opening.isValid())
        return;
    const QChar before = markdown[seam.source - 1];
    const bool inLine = before != u'\n' && before != u'\r';
    if (!inLine) {
        QTextBlockFormat format = opening.blockFormat();
        format.clearProperty(QTextFormat::BlockTopMargin);
        QTextCursor(opening).setBlockFormat(format);
    }
    // The line before the seam keeps its format, which a merge with an empty line would not keep.
    const QTextBlockFormat lineBefore = closing.previous().blockFormat();
    QTextCursor cursor(document());
    cursor.setPosition(closing.position() - 1);
    cursor.setPosition(inLine ? opening.position() : closing.position(), QTextCursor::KeepAnchor);
    // The end drawn last now goes on from the line before the seam.
    m_tailPosition = seam.position < m_tailPosition ? m_tailPosition - (cursor.selectionEnd() - cursor.selectionStart())
                                                    : cursor.selectionStart();
    cursor.removeSelectedText();
    cursor.setBlockFormat(lineBefore);
}

// Raw HTML is one paragraph of lines. The part before `seam` ends with its last line, which has the
// paragraph's bottom margin, less an empty line that a paragraph's end drops; the part after, its opening
// line hidden, begins with the next line, which has the top margin, or goes on with the line the cut went
// through.
void MarkdownView::joinRawHtmlSeam(const QString& markdown, Seam seam)
{
    const QTextBlock before = document()->findBlock(seam.position);
    const QTextBlock after = before.next();
    if (before.position() + before.length() - 1 != seam.position || !after.isValid())
        return;
    QTextBlockFormat last = before.blockFormat();
    QTextBlockFormat first = after.blockFormat();
    const QChar end = markdown[seam.source - 1];
    if (end != u'\n' && end != u'\r') {
        last.setBottomMargin(first.bottomMargin());
        QTextCursor cursor(document());
        cursor.setPosition(seam.position);
        cursor.setPosition(seam.position + 1, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        cursor.setBlockFormat(last);
        if (seam.position < m_tailPosition)
            --m_tailPosition;
        return;
    }
    last.clearProperty(QTextFormat::BlockBottomMargin);
    first.clearProperty(QTextFormat::BlockTopMargin);
    QTextCursor(before).setBlockFormat(last);
    QTextCursor(after).setBlockFormat(first);
    if (followsEmptyLine(markdown, seam.source)) {
        QTextCursor cursor(document());
        cursor.setPosition(seam.position);
        cursor.insertBlock(last, after.charFormat());
        ++m_tailPosition; // the empty line belongs to the part before
    }
}

void MarkdownView::restart()
{
    m_cut = MarkdownStreamCut(longestTail);
    m_nextCut = 0;
    m_tailPosition = 0;
    m_shownLength = 0;
    m_finished = false;
    m_firstForcedPart.reset();
    m_seams.clear();
    m_joining = false;
    document()->clear();
}

// Renders the finished blocks that came since the last step, a step's length of them at most, and then,
// when nothing more waits, the unfinished end again. Parts rendered in one go join again, except where a
// word was cut: the layout of a long word costs more than its length.
void MarkdownView::renderStep(const QString& markdown)
{
    m_cut.advance(markdown);
    // One edit: the text is laid out once, when it ends, rather than after each change.
    QTextCursor edit(document());
    edit.beginEditBlock();
    removeTail();
    const auto& cuts = m_cut.cuts();
    for (qsizetype budget = longestStep; partsWait();) {
        const qsizetype start = cuts[m_nextCut].position;
        size_t to = m_nextCut + 1;
        while (to + 1 < cuts.size() && !cuts[to].insideWord && cuts[to + 1].position - start <= budget)
            ++to;
        if (cuts[to].position - start > budget && budget < longestStep)
            break; // a step draws one part at least, however long
        addSeam(cuts[m_nextCut], m_tailPosition);
        appendPart(markdown, m_nextCut, to);
        if (cuts[to].forced && !m_firstForcedPart)
            m_firstForcedPart = Seam{start, m_tailPosition};
        budget -= cuts[to].position - start;
        m_nextCut = to;
        m_tailPosition = document()->characterCount() - 1;
    }
    if (!partsWait())
        appendPart(markdown, m_nextCut, cuts.size());
    edit.endEditBlock();
    m_shownLength = markdown.size();
    contentChanged();
}

// The text between two cuts (`to` past the last: the end of the text), as Markdown that renders alone: a
// block taken verbatim that was cut apart is closed before the cut and opened again after it.
QString MarkdownView::part(const QString& markdown, size_t from, size_t to) const
{
    const auto& cuts = m_cut.cuts();
    const qsizetype start = cuts[from].position;
    const qsizetype end = to < cuts.size() ? cuts[to].position : markdown.size();
    QString text;
    if (!cuts[from].reopening.isEmpty())
        text = cuts[from].reopening + QLatin1Char('\n');
    text += QStringView(markdown).sliced(start, end - start);
    if (to < cuts.size() && !cuts[to].closing.isEmpty()) {
        if (!text.endsWith(QLatin1Char('\n')))
            text += QLatin1Char('\n');
        text += cuts[to].closing;
    }
    return text;
}

void MarkdownView::appendPart(const QString& markdown, size_t from, size_t to)
{
    // Raw HTML is shown as the text it is: the line that opens it again after a cut is not the answer's.
    const MarkdownStreamCut::Cut& start = m_cut.cuts()[from];
    appendHtml(markdownToHtml(part(markdown, from, to)), start.closing.isEmpty() ? start.reopening : QString());
}

// Adds the blocks of `html`, less its `hiddenLine` at the start, after everything shown. Inserted HTML
// takes the formats of the blocks it lands in, so the new blocks are built apart and the formats of the
// blocks at both seams restored.
void MarkdownView::appendHtml(const QString& html, const QString& hiddenLine)
{
    if (document()->isEmpty()) {
        document()->setHtml(html);
        removeLeadingLine(*document(), hiddenLine);
        return;
    }
    QTextDocument blocks;
    blocks.setDefaultStyleSheet(document()->defaultStyleSheet());
    blocks.setDefaultFont(document()->defaultFont());
    blocks.setHtml(html);
    removeLeadingLine(blocks, hiddenLine);

    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    const int seam = cursor.position();
    const QTextBlockFormat seamFormat = cursor.blockFormat();
    cursor.beginEditBlock();
    // An empty first block only stands before a table, which then follows the last block directly; an
    // empty line of code is a line of its own.
    const QTextBlock first = blocks.begin();
    if (!first.text().isEmpty() || first.next() == blocks.end() || first.blockFormat().nonBreakableLines()) {
        QTextBlockFormat format = first.blockFormat();
        format.setObjectIndex(-1);
        cursor.insertBlock(format, first.charFormat());
    }
    cursor.insertFragment(QTextDocumentFragment(&blocks));
    QTextBlockFormat last = blocks.lastBlock().blockFormat();
    last.setObjectIndex(cursor.blockFormat().objectIndex());
    cursor.setBlockFormat(last);
    restoreBlockFormat(seam, seamFormat);
    cursor.endEditBlock();
}

// Removes the blocks after the finished ones, leaving the last finished block as it was.
void MarkdownView::removeTail()
{
    QTextCursor cursor(document());
    cursor.setPosition(m_tailPosition);
    const QTextBlockFormat format = cursor.blockFormat();
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    restoreBlockFormat(m_tailPosition, format);
}

void MarkdownView::restoreBlockFormat(int position, const QTextBlockFormat& format)
{
    QTextCursor cursor(document());
    cursor.setPosition(position);
    cursor.setBlockFormat(format);
}

void MarkdownView::setTextWidth(int width)
{
    if (lineWrapMode() == FixedPixelWidth && lineWrapColumnOrWidth() == width)
        return;
    setLineWrapMode(FixedPixelWidth);
    setLineWrapColumnOrWidth(width);
    contentChanged();
}

void MarkdownView::setRightToLeft(bool rightToLeft)
{
    const Qt::LayoutDirection direction = rightToLeft ? Qt::RightToLeft : Qt::LeftToRight;
    QTextOption option = document()->defaultTextOption();
    if (option.textDirection() == direction)
        return;
    option.setTextDirection(direction);
    document()->setDefaultTextOption(option);
    setLayoutDirection(direction);
}

QVariant MarkdownView::loadResource(int, const QUrl&)
{
    return {}; // an answer never makes the view read a file or fetch an address
}

QSize MarkdownView::sizeHint() const
{
    return {QTextBrowser::sizeHint().width(), m_contentHeight};
}

QSize MarkdownView::minimumSizeHint() const
{
    return {0, m_contentHeight};
}

void MarkdownView::resizeEvent(QResizeEvent* event)
{
    QTextBrowser::resizeEvent(event);
    contentChanged();
}

void MarkdownView::contentChanged()
{
    const int height = static_cast<int>(std::ceil(document()->size().height()));
    if (height == m_contentHeight)
        return;
    m_contentHeight = height;
    setFixedHeight(height);
    updateGeometry();
}
