#include "markdown/MarkdownStreamCut.h"

namespace {

bool isBlank(QStringView line)
{
    for (const QChar c : line) {
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\r'))
            return false;
    }
    return true;
}

// A line starting with one of these may continue or loosen the block before it (indented content,
// list items, which also begin with digits) or is the blank line itself.
bool mayContinuePreviousBlock(QChar first)
{
    return first.isDigit() || QStringView(u" \t\r\n-*+").contains(first);
}

struct Fence {
    QChar marker;
    qsizetype length = 0;
    qsizetype end = 0; // index after the marker run
};

// A fence line: at most three spaces, then three or more backticks or tildes.
Fence fenceOf(QStringView line)
{
    qsizetype i = 0;
    while (i < line.size() && i < 3 && line[i] == QLatin1Char(' '))
        ++i;
    if (i >= line.size() || (line[i] != QLatin1Char('`') && line[i] != QLatin1Char('~')))
        return {};
    const QChar marker = line[i];
    qsizetype end = i;
    while (end < line.size() && line[end] == marker)
        ++end;
    // A backtick in the rest of the line makes the run inline code, not a fence.
    if (end - i < 3 || (marker == QLatin1Char('`') && line.mid(end).contains(QLatin1Char('`'))))
        return {};
    return {marker, end - i, end};
}

} // namespace

qsizetype MarkdownStreamCut::advance(QStringView text)
{
    while (m_scanned < text.size()) {
        if (m_previousBlank && !m_inFence && !mayContinuePreviousBlock(text[m_scanned]))
            m_cut = m_scanned;
        const qsizetype newline = text.indexOf(QLatin1Char('\n'), m_scanned);
        if (newline < 0)
            break;
        scanLine(text.mid(m_scanned, newline - m_scanned));
        m_scanned = newline + 1;
    }
    return m_cut;
}

void MarkdownStreamCut::scanLine(QStringView line)
{
    const Fence fence = fenceOf(line);
    if (m_inFence) {
        if (fence.length >= m_fenceLength && fence.marker == m_fenceChar && isBlank(line.mid(fence.end)))
            m_inFence = false;
    } else if (fence.length > 0) {
        m_inFence = true;
        m_fenceChar = fence.marker;
        m_fenceLength = fence.length;
    }
    m_previousBlank = !m_inFence && isBlank(line);
}
