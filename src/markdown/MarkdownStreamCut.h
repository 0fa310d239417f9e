#pragma once

#include <QString>
#include <QStringView>

#include <vector>

// Follows a Markdown text that only grows and finds where it can be cut into parts rendered apart.
// A natural cut leaves the part before it rendering the same whatever is appended: the start of a line
// that follows a blank line, outside a block taken verbatim (fenced code, raw HTML that runs to its end
// marker or to a blank line), and that begins a new top-level block which cannot continue a list or an indented block.
// A block that runs longer than `longestPart` without one is cut anyway, preferably before a line that
// starts at the margin, else at a line start, else where a line may wrap, else anywhere: the parts then
// render as separate blocks. Each call scans only what was added.
class MarkdownStreamCut {
public:
    struct Cut {
        qsizetype position = 0;
        bool forced = false;     // placed by the size bound
        bool insideWord = false; // in a run of text where no line may wrap
        // Inside a block taken verbatim: the line that opens it again after the cut, and the line that
        // closes it before (none for raw HTML, which runs on to the end of its part).
        QString reopening;
        QString closing;
    };

    explicit MarkdownStreamCut(qsizetype longestPart);

    // Scans `text`, which must extend the text of the previous call.
    void advance(QStringView text);

    // The cuts found so far, in text order; the first is the start of the text.
    const std::vector<Cut>& cuts() const { return m_cuts; }

private:
    struct LineStart {
        qsizetype position = -1;
        bool inVerbatim = false;
    };

    bool inVerbatim() const { return m_inFence || m_inRawHtml; }
    void scanLine(QStringView line);
    void offerLineStart(QStringView text, qsizetype position, bool inVerbatim);
    void cutLongPart(QStringView text, qsizetype end, bool inVerbatim);
    void addCut(qsizetype position, bool forced, bool inVerbatim, bool insideWord = false);

    qsizetype m_longestPart;
    std::vector<Cut> m_cuts;
    qsizetype m_scanned = 0;  // start of the first line not yet complete
    qsizetype m_searched = 0; // the text before holds no line break after m_scanned
    bool m_previousBlank = false;
    bool m_inFence = false;
    QChar m_fenceChar;
    qsizetype m_fenceLength = 0;
    bool m_inRawHtml = false;
    QString m_rawHtmlEnd; // what ends the open block of raw HTML: a line that holds it, or else a blank line
    QString m_reopening;  // of the open verbatim block: the fence with its language, or the HTML start
    QString m_closing;
    LineStart m_lastLine;       // the latest line start after the last cut
    LineStart m_lastMarginLine; // the same, of a line that starts at the margin
};
