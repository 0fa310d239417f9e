#pragma once

#include "markdown/MarkdownStreamCut.h"

#include <QTextBrowser>

#include <optional>
#include <vector>

// Shows answer Markdown as rich text that the user can select and copy, sized to its content (it never
// scrolls itself). While an answer streams in, only its unfinished end is rendered again, and no step
// renders more than a bounded part of it, whatever its shape.
class MarkdownView : public QTextBrowser {
    Q_OBJECT
public:
    explicit MarkdownView(QWidget* parent = nullptr);

    // While a text streams in, its unfinished end is rendered again on every step: a block that runs
    // longer than this is cut there.
    static constexpr qsizetype longestTail = 2 * 1024;
    // The most finished text rendered in one step, besides the unfinished end.
    static constexpr qsizetype longestStep = 4 * 1024;
    // The most text rendered again whole, in one step, when a text is finished.
    static constexpr qsizetype longestWhole = 8 * 1024;
    // The most text whose parts of verbatim blocks are joined again in one step, when a text is finished.
    static constexpr qsizetype longestJoin = 32 * 1024;

    // Renders `markdown` as a whole, all of it at once.
    void setMarkdown(const QString& markdown);

    // Renders a text that grows, one bounded step at a time. With `continues` the text extends the one
    // shown before and the finished blocks already shown are kept; otherwise it is rendered from its
    // start. When rendersMore() is true afterwards, the same text must be given again (next frame).
    void streamMarkdown(const QString& markdown, bool continues);
    bool rendersMore() const { return partsWait() || (m_joining && !m_seams.empty()); }

    // The text shown by streamMarkdown() is complete. A text no longer than longestWhole is rendered again
    // whole; in a longer one, where the parts rendered apart differ from the whole (a block cut for its
    // length, a link reference definition that reaches back to earlier text), the text from there on is
    // rendered again whole, when that is no longer than longestWhole: at once, or once the parts still
    // waiting are drawn. When it is longer, the parts of each code block and each block of raw HTML are
    // joined where they stand, as the block renders whole, without rendering it again, a step at a time:
    // rendersMore() is then true until it is done.
    void finishMarkdown(const QString& markdown);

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
    struct Seam {
        qsizetype source = 0; // in the text
        int position = 0;     // in the document
    };
    // Where drawn parts of a block taken verbatim, cut for its length, meet.
    struct BlockSeam {
        Seam at;
        bool fenced = false; // code, closed before the seam; else raw HTML, which runs on to its part's end
    };

    void restart();
    void renderStep(const QString& markdown);
    void renderAgainWhole(const QString& markdown);
    bool partsWait() const { return m_nextCut + 1 < m_cut.cuts().size(); }
    void addSeam(const MarkdownStreamCut::Cut& cut, int position);
    void joinSeams(const QString& markdown);
    void joinCodeSeam(const QString& markdown, Seam seam);
    void joinRawHtmlSeam(const QString& markdown, Seam seam);
    QString part(const QString& markdown, size_t from, size_t to) const;
    void appendPart(const QString& markdown, size_t from, size_t to);
    void appendHtml(const QString& html, const QString& hiddenLine);
    void removeTail();
    void restoreBlockFormat(int position, const QTextBlockFormat& format);
    void contentChanged();

    MarkdownStreamCut m_cut{longestTail};
    size_t m_nextCut = 0;   // the cut where the unfinished blocks begin
    int m_tailPosition = 0; // document position where the unfinished blocks begin
    qsizetype m_shownLength = 0;
    bool m_finished = false;
    std::optional<Seam> m_firstForcedPart; // the start of the first part that ends at a cut forced by length
    std::vector<BlockSeam> m_seams;
    bool m_joining = false; // the text is finished and its seams are being joined
    int m_contentHeight = 0;
};
