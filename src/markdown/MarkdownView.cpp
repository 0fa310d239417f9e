#include "markdown/MarkdownView.h"

#include "markdown/MarkdownHtml.h"

#include <QAbstractTextDocumentLayout>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextDocument>

#include <cmath>

namespace {

const QString kStyleSheet = QStringLiteral(
    "pre { background-color: rgba(255,255,255,0.06); }"
    "code { background-color: rgba(255,255,255,0.06); }"
    "pre code { background-color: transparent; }"
    "th { background-color: rgba(255,255,255,0.08); }"
    "a { color: #6CA8FF; }");

QFont baseFont()
{
    QFont font;
    font.setPixelSize(20);
    return font;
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
    clearShown();
    setHtml(markdownToHtml(markdown));
    m_shownLength = markdown.size();
    m_committedLength = markdown.size();
    m_tailPosition = document()->characterCount() - 1;
    m_renderedWhole = true;
    contentChanged();
}

void MarkdownView::streamMarkdown(const QString& markdown, bool continues)
{
    // A text rendered whole has no cut to continue from: cutting it apart again would repeat its end.
    if (continues && m_renderedWhole && markdown.size() >= m_shownLength) {
        if (markdown.size() > m_shownLength)
            setMarkdown(markdown);
        return;
    }
    if (!continues || markdown.size() < m_shownLength) {
        clearShown();
        document()->clear();
    }
    const qsizetype cut = m_cut.advance(markdown);

    removeTail();

    if (cut > m_committedLength) {
        appendHtml(markdownToHtml(markdown.mid(m_committedLength, cut - m_committedLength)));
        m_committedLength = cut;
        m_tailPosition = document()->characterCount() - 1;
    }
    appendHtml(markdownToHtml(markdown.mid(cut)));
    m_shownLength = markdown.size();
    contentChanged();
}

void MarkdownView::finishMarkdown(const QString& markdown)
{
    static const QRegularExpression referenceDefinition(QStringLiteral(R"(^ {0,3}\[[^\]]+\]:)"),
                                                        QRegularExpression::MultilineOption);
    if (markdown.contains(referenceDefinition))
        setMarkdown(markdown);
}

void MarkdownView::clearShown()
{
    m_cut.reset();
    m_committedLength = 0;
    m_tailPosition = 0;
    m_shownLength = 0;
    m_renderedWhole = false;
}

// Adds the blocks of `html` after everything shown. Inserted HTML takes the formats of the blocks
// it lands in, so the new blocks are built apart and the formats of the blocks at both seams restored.
void MarkdownView::appendHtml(const QString& html)
{
    if (document()->isEmpty()) {
        document()->setHtml(html);
        return;
    }
    QTextDocument blocks;
    blocks.setDefaultStyleSheet(document()->defaultStyleSheet());
    blocks.setDefaultFont(document()->defaultFont());
    blocks.setHtml(html);

    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    const int seam = cursor.position();
    const QTextBlockFormat seamFormat = cursor.blockFormat();
    cursor.beginEditBlock();
    // An empty first block only stands before a table, which then follows the last block directly.
    const QTextBlock first = blocks.begin();
    if (!first.text().isEmpty() || first.next() == blocks.end()) {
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
