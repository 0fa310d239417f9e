#include "markdown/MarkdownStreamCut.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <optional>

namespace {

bool isBlank(QStringView line)
{
    for (const QChar c : line) {
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\r'))
            return false;
    }
    return true;
}

bool isSpace(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// A line starting with one of these may continue or loosen the block before it (indented content,
// list items, which also begin with digits) or is the blank line itself.
bool mayContinuePreviousBlock(QChar first)
{
    return first.isDigit() || QStringView(u" \t\r\n-*+").contains(first);
}

struct Fence {
    QChar marker;
    qsizetype start = 0; // index of the marker run
    qsizetype length = 0;
    qsizetype end = 0; // index after the marker run
};

qsizetype indentation(QStringView line)
{
    qsizetype i = 0;
    while (i < line.size() && i < 3 && line[i] == QLatin1Char(' '))
        ++i;
    return i;
}

bool isFenceMarker(QChar c)
{
    return c == QLatin1Char('`') || c == QLatin1Char('~');
}

// A fence line: at most three spaces, then three or more backticks or tildes.
Fence fenceOf(QStringView line)
{
    const qsizetype i = indentation(line);
    if (i >= line.size() || !isFenceMarker(line[i]))
        return {};
    const QChar marker = line[i];
    qsizetype end = i;
    while (end < line.size() && line[end] == marker)
        ++end;
    // A backtick in the rest of the line makes the run inline code, not a fence.
    if (end - i < 3 || (marker == QLatin1Char('`') && line.mid(end).contains(QLatin1Char('`'))))
        return {};
    return {marker, i, end - i, end};
}

struct LineEnd {
    qsizetype at = 0;    // where the line ends, or where to look again when its end is not known yet
    qsizetype next = -1; // where the next line starts; -1 while the line may still go on
};

// A line ends at a line feed, a carriage return and line feed, or a carriage return alone.
LineEnd lineEnd(QStringView text, qsizetype from)
{
    for (qsizetype i = from; i < text.size(); ++i) {
        if (text[i] == u'\n')
            return {i, i + 1};
        if (text[i] == u'\r') {
            if (i + 1 == text.size())
                return {i, -1}; // a line feed may follow
            return {i, text[i + 1] == u'\n' ? i + 2 : i + 1};
        }
    }
    return {text.size(), -1};
}

struct RawHtml {
    QString start;
    QString end; // none: a blank line ends it
};

// Whether `rest` starts with the tag `name`, whole (or with "/>" after it, when `mayCloseItself`).
bool startsWithTag(QStringView rest, QStringView name, bool mayCloseItself)
{
    if (!rest.startsWith(name, Qt::CaseInsensitive))
        return false;
    const qsizetype after = name.size();
    return after == rest.size() || isSpace(rest[after]) || rest[after] == u'>' || rest[after] == u'\r'
        || (mayCloseItself && rest.sliced(after).startsWith(u"/>"));
}

// Tags of a block of markup that runs until a blank line.
constexpr const char16_t* kBlockTags[] = {
    u"address",  u"article",    u"aside",  u"base",    u"basefont", u"blockquote", u"body",     u"caption",  u"center",
    u"col",      u"colgroup",   u"dd",     u"details", u"dialog",   u"dir",        u"div",      u"dl",       u"dt",
    u"fieldset", u"figcaption", u"figure", u"footer",  u"form",     u"frame",      u"frameset", u"h1",       u"h2",
    u"h3",       u"h4",         u"h5",     u"h6",      u"head",     u"header",     u"hr",       u"html",     u"iframe",
    u"legend",   u"li",         u"link",   u"main",    u"menu",     u"menuitem",   u"nav",      u"noframes", u"ol",
    u"optgroup", u"option",     u"p",      u"param",   u"section",  u"source",     u"summary",  u"table",    u"tbody",
    u"td",       u"tfoot",      u"th",     u"thead",   u"title",    u"tr",         u"track",    u"ul"};

// A block of raw HTML that the line starts: one that blank lines do not end, which runs until a line that
// holds its end marker, or a block of markup, which runs until a blank line.
std::optional<RawHtml> rawHtmlOf(QStringView line)
{
    const QStringView rest = line.sliced(indentation(line));
    if (!rest.startsWith(u'<'))
        return std::nullopt;
    for (const char16_t* tag : {u"script", u"pre", u"style"}) {
        if (startsWithTag(rest.sliced(1), tag, false))
            return RawHtml{QStringLiteral("<%1>").arg(tag), QStringLiteral("</%1>").arg(tag)};
    }
    if (rest.startsWith(u"<!--"))
        return RawHtml{QStringLiteral("<!--"), QStringLiteral("-->")};
    if (rest.startsWith(u"<?"))
        return RawHtml{QStringLiteral("<?"), QStringLiteral("?>")};
    if (rest.startsWith(u"<![CDATA["))
        return RawHtml{QStringLiteral("<![CDATA["), QStringLiteral("]]>")};
    if (rest.size() > 2 && rest[1] == u'!' && rest[2] >= u'A' && rest[2] <= u'Z')
        return RawHtml{rest.first(3).toString(), QStringLiteral(">")};
    const QStringView name = rest.sliced(rest.startsWith(u"</") ? 2 : 1);
    for (const char16_t* tag : kBlockTags) {
        if (startsWithTag(name, tag, true))
            return RawHtml{QStringLiteral("<%1>").arg(tag), {}};
    }
    return std::nullopt;
}

// The language named after an opening fence, short enough to repeat at every cut.
QStringView languageOf(QStringView info)
{
    info = info.trimmed();
    qsizetype end = 0;
    while (end < info.size() && end < 32 && !info[end].isSpace())
        ++end;
    return info.first(end);
}

// Where a line that runs past `to` is cut: the last place after `from` where the line may wrap, else `to`
// itself, inside a word (but never inside a surrogate pair). Looking only from `from` on keeps each such
// cut's cost in proportion to how far it moves on.
std::pair<qsizetype, bool> cutInLine(QStringView text, qsizetype from, qsizetype to)
{
    // The character after `to` decides whether a line may wrap before it.
    const QStringView window = text.sliced(from, to - from + 1);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Line, window.data(), window.size());
    finder.setPosition(window.size());
    if (const qsizetype wrap = finder.toPreviousBoundary(); wrap > 0)
        return {from + wrap, false};
    return {text[to - 1].isHighSurrogate() ? to - 1 : to, true};
}

} // namespace

MarkdownStreamCut::MarkdownStreamCut(qsizetype longestPart)
    : m_longestPart(longestPart)
    , m_cuts(1)
{
}

void MarkdownStreamCut::advance(QStringView text)
{
    while (m_scanned < text.size()) {
        if (m_previousBlank && !inVerbatim() && !mayContinuePreviousBlock(text[m_scanned])
            && m_scanned > m_cuts.back().position)
            addCut(m_scanned, false, false);
        // What was searched before holds no line break: a long line is searched once, not once per piece.
        const LineEnd end = lineEnd(text, std::max(m_scanned, m_searched));
        if (end.next < 0) {
            m_searched = end.at;
            break;
        }
        const qsizetype start = m_scanned;
        const bool wasVerbatim = inVerbatim();
        // Raw HTML is open from the start of the line that opens it: a cut inside that line opens it again.
        const bool inLineVerbatim = wasVerbatim || rawHtmlOf(text.mid(start, end.at - start));
        scanLine(text.mid(start, end.at - start));
        m_scanned = end.next;
        if (wasVerbatim != inVerbatim()) // a cut inside a verbatim block needs the block that is open
            m_lastLine = m_lastMarginLine = {};
        if (!wasVerbatim || inVerbatim()) // not before a closing fence: the part after would open an empty one
            offerLineStart(text, start, wasVerbatim);
        cutLongPart(text, m_scanned, inLineVerbatim);
    }
    if (m_scanned < text.size()) {
        const QStringView partial = text.mid(m_scanned);
        const qsizetype indent = indentation(partial);
        if (!m_inFence || indent == partial.size() || !isFenceMarker(partial[indent]))
            offerLineStart(text, m_scanned, inVerbatim());
        bool inLineVerbatim = inVerbatim();
        if (const std::optional<RawHtml> html = rawHtmlOf(partial); html && !inLineVerbatim) {
            m_reopening = html->start;
            m_closing.clear();
            inLineVerbatim = true;
        }
        cutLongPart(text, text.size(), inLineVerbatim);
    }
}

void MarkdownStreamCut::scanLine(QStringView line)
{
    const Fence fence = fenceOf(line);
    if (m_inFence) {
        if (fence.length >= m_fenceLength && fence.marker == m_fenceChar && isBlank(line.mid(fence.end)))
            m_inFence = false;
    } else if (m_inRawHtml) {
        m_inRawHtml = !(m_rawHtmlEnd.isEmpty() ? isBlank(line) : line.contains(m_rawHtmlEnd, Qt::CaseInsensitive));
    } else if (fence.length > 0) {
        m_inFence = true;
        m_fenceChar = fence.marker;
        m_fenceLength = fence.length;
        m_reopening = line.first(fence.end).toString() + languageOf(line.mid(fence.end)).toString();
        m_closing = QString(m_fenceLength, m_fenceChar);
    } else if (const std::optional<RawHtml> html = rawHtmlOf(line)) {
        m_inRawHtml = html->end.isEmpty() || !line.contains(html->end, Qt::CaseInsensitive);
        m_rawHtmlEnd = html->end;
        m_reopening = html->start; // also for a cut inside this line
        m_closing.clear();
    }
    m_previousBlank = !inVerbatim() && isBlank(line);
}

void MarkdownStreamCut::offerLineStart(QStringView text, qsizetype position, bool inVerbatim)
{
    if (position <= m_cuts.back().position)
        return;
    m_lastLine = {position, inVerbatim};
    if (!isSpace(text[position]) && text[position] != QLatin1Char('\n') && text[position] != QLatin1Char('\r'))
        m_lastMarginLine = m_lastLine;
}

// Cuts what follows the last cut up to `end` into parts no longer than the bound.
void MarkdownStreamCut::cutLongPart(QStringView text, qsizetype end, bool inVerbatim)
{
    while (end - m_cuts.back().position > m_longestPart) {
        const qsizetype last = m_cuts.back().position;
        if (m_lastMarginLine.position > last) {
            addCut(m_lastMarginLine.position, true, m_lastMarginLine.inVerbatim);
        } else if (m_lastLine.position > last) {
            addCut(m_lastLine.position, true, m_lastLine.inVerbatim);
        } else {
            const auto [at, insideWord] = cutInLine(text, last + m_longestPart / 2, last + m_longestPart);
            addCut(at, true, inVerbatim, insideWord);
        }
    }
}

void MarkdownStreamCut::addCut(qsizetype position, bool forced, bool inVerbatim, bool insideWord)
{
    Cut cut{position, forced, insideWord, {}, {}};
    if (inVerbatim) {
        cut.reopening = m_reopening;
        cut.closing = m_closing;
    }
    m_cuts.push_back(std::move(cut));
}
