#pragma once

#include "markdown/MarkdownStreamCut.h"

#include <QTextBrowser>

// Shows answer Markdown as rich text that the user can select and copy, sized to its content (it never
// scrolls itself). While an answer streams in, only its unfinished end is rendered again.
class MarkdownView : public QTextBrowser {
    Q_OBJECT
public:
    explicit MarkdownView(QWidget* parent = nullptr);

    // Renders `markdown` as a whole.
    void setMarkdown(const QString& markdown);

    // The text shown by streamMarkdown() is complete. Blocks rendered apart differ from the whole only
    // where a link reference definition reaches back to earlier text; such a text is rendered again whole.
    void finishMarkdown(const QString& markdown);

    // Renders a text that grows. With `continues` the text extends the one shown before and the
    // finished blocks already shown are kept; otherwise it is rendered from its start.
    void streamMarkdown(const QString& markdown, bool continues);

    // Wraps lines at `width` whatever the view's own width, so the height is known before layout.
    void setTextWidth(int width);

    // Lays the whole text out right to left, or left to right; never by each paragraph's own letters.
    void setRightToLeft(bool rightToLeft);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    QVariant loadResource(int type, const QUrl& name) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void clearShown();
    void appendHtml(const QString& html);
    void removeTail();
    void restoreBlockFormat(int position, const QTextBlockFormat& format);
    void contentChanged();

    MarkdownStreamCut m_cut;
    qsizetype m_committedLength = 0; // source characters whose blocks are final
    int m_tailPosition = 0;          // document position where the unfinished blocks begin
    qsizetype m_shownLength = 0;
    bool m_renderedWhole = false; // shown by setMarkdown() rather than in streamed pieces
    int m_contentHeight = 0;
};
