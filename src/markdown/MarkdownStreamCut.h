#pragma once

#include <QChar>
#include <QStringView>

// Follows a Markdown text that only grows and finds the last place where it can be cut so that the part
// before the cut renders the same whatever is appended: the start of a line that follows a blank line,
// outside a fenced code block, and that begins a new top-level block which cannot continue a list or an
// indented block. Each call scans only what was added since the previous one.
class MarkdownStreamCut {
public:
    // The cut position for `text`, which must extend the text of the previous call.
    qsizetype advance(QStringView text);
    void reset() { *this = MarkdownStreamCut(); }

private:
    void scanLine(QStringView line);

    qsizetype m_scanned = 0; // start of the first line not yet complete
    qsizetype m_cut = 0;
    bool m_previousBlank = false;
    bool m_inFence = false;
    QChar m_fenceChar;
    qsizetype m_fenceLength = 0;
};
