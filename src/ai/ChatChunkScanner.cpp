/*
 * Reads the common shape of a streamed chat chunk without a general JSON parser: one object whose
 * "choices" array holds exactly one choice, with its "delta" content and "finish_reason".
 * scanCommonChunk walks the bytes once with Scanner; readChoice and readDelta fill a single
 * ChatStreamChunk through member callbacks, and unescape runs only on string bodies that held a
 * backslash. Any other shape (an extra or nested array or object, an "error" member, a repeated
 * member, a bad escape or UTF-8, a long or exponent number, trailing text) gives none, never a
 * partial chunk.
 */
#include "ai/ChatChunkScanner.h"

#include <QString>

#include <utility>

namespace {

// The most characters a number may span here, sign and decimal point included.
constexpr std::ptrdiff_t kLongestNumber = 18;

bool isSpace(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

int hexDigit(char c)
{
    if (isDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The four hexadecimal digits of a "\u" escape at `at`; -1 when they are not.
int hexUnit(QByteArrayView text, qsizetype at)
{
    // Fails when fewer than four characters remain; the caller treats -1 as a bad escape.
    if (at + 4 > text.size())
        return -1;
    int unit = 0;
    for (qsizetype i = at; i < at + 4; ++i) {
        const int digit = hexDigit(text[i]);
        if (digit < 0)
            return -1;
        unit = unit * 16 + digit;
    }
    return unit;
}

// Standard UTF-8 encoding of one code point; U+00E9 becomes 0xC3 0xA9.
void appendUtf8(QByteArray& out, char32_t code)
{
    if (code < 0x80) {
        out.append(char(code));
    } else if (code < 0x800) {
        out.append(char(0xC0 | (code >> 6)));
        out.append(char(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.append(char(0xE0 | (code >> 12)));
        out.append(char(0x80 | ((code >> 6) & 0x3F)));
        out.append(char(0x80 | (code & 0x3F)));
    } else {
        out.append(char(0xF0 | (code >> 18)));
        out.append(char(0x80 | ((code >> 12) & 0x3F)));
        out.append(char(0x80 | ((code >> 6) & 0x3F)));
        out.append(char(0x80 | (code & 0x3F)));
    }
}

// The text of a string's body with its escapes; none for an escape the JSON grammar lacks or a
// "\u" escape that is half of a surrogate pair alone.
std::optional<QString> unescape(QByteArrayView raw)
{
    QByteArray utf8;
    utf8.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw[i] != '\\') {
            utf8.append(raw[i]);
            continue;
        }
        // string() skips the character after each backslash, so a body handed here never ends in
        // one and the index stays in range.
        const char kind = raw[++i]; // a body never ends in a lone backslash
        switch (kind) {
        case '"':
        case '\\':
        case '/':
            utf8.append(kind);
            break;
        case 'b':
            utf8.append('\b');
            break;
        case 'f':
            utf8.append('\f');
            break;
        case 'n':
            utf8.append('\n');
            break;
        case 'r':
            utf8.append('\r');
            break;
        case 't':
            utf8.append('\t');
            break;
        case 'u': {
            const int unit = hexUnit(raw, i + 1);
            // A low surrogate with no high one before it is refused.
            if (unit < 0 || (unit >= 0xDC00 && unit <= 0xDFFF))
                return std::nullopt;
            i += 4;
            char32_t code = char32_t(unit);
            if (unit >= 0xD800 && unit <= 0xDBFF) {
                const int low = i + 2 < raw.size() && raw[i + 1] == '\\' && raw[i + 2] == 'u' ? hexUnit(raw, i + 3)
                                                                                              : -1;
                if (low < 0xDC00 || low > 0xDFFF)
                    return std::nullopt;
                // Skips the six characters of the second escape, leaving i on its last digit for
                // the loop's increment.
                i += 6;
                code = 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(low) - 0xDC00);
            }
            appendUtf8(utf8, code);
            break;
        }
        default:
            return std::nullopt;
        }
    }
    return QString::fromUtf8(utf8);
}

// A forward-only cursor over the chunk's bytes; each reading method either consumes a whole value
// and returns true, or returns false, after which the scan is abandoned.
class Scanner {
public:
    explicit Scanner(QByteArrayView text)
        : m_at(text.data())
        , m_end(text.data() + text.size())
    {
    }

    // Skips blanks first, so callers never need to.
    bool take(char c)
    {
        skipSpace();
        if (m_at == m_end || *m_at != c)
            return false;
        ++m_at;
        return true;
    }

    // Used after the top-level object to refuse trailing text.
    bool atEnd()
    {
        skipSpace();
        return m_at == m_end;
    }

    // An object: `onMember` is called with each member's name and must read its value.
    template <typename OnMember>
    bool object(OnMember&& onMember)
    {
        if (!take('{'))
            return false;
        // An empty object is accepted without calling onMember.
        if (take('}'))
            return true;
        do {
            const std::optional<QByteArrayView> name = memberName();
            // onMember returning false, for a value it cannot read or a member it refuses, ends
            // the object as a failure.
            if (!name || !take(':') || !onMember(*name))
                return false;
        } while (take(','));
        return take('}');
    }

    // A text, a number, true, false or null.
    bool plain()
    {
        skipSpace();
        if (m_at == m_end)
            return false;
        switch (*m_at) {
        case '"':
            return string(nullptr);
        case 't':
            return literal("true");
        case 'f':
            return literal("false");
        case 'n':
            return literal("null");
        default:
            // Any other first character, "[" and "{" included, goes to number(), which refuses it;
            // so arrays and objects are never plain values.
            return number();
        }
    }

    // A plain value that is kept when it is a text, as the parser's reading of an optional text does.
    bool optionalText(std::optional<QString>& text)
    {
        skipSpace();
        // Only the string case stores text; any other plain value clears it, so a member of null,
        // a number or true reads as absent.
        if (m_at != m_end && *m_at == '"') {
            QString value;
            if (!string(&value))
                return false;
            text = std::move(value);
            return true;
        }
        text.reset();
        return plain();
    }

private:
    void skipSpace()
    {
        while (m_at != m_end && isSpace(*m_at))
            ++m_at;
    }

    // A name in plain ASCII without escapes; the members this reads are named so.
    std::optional<QByteArrayView> memberName()
    {
        // Member names are read raw; escapes, control bytes and any non-ASCII byte refuse the
        // whole chunk.
        if (!take('"'))
            return std::nullopt;
        const char* start = m_at;
        while (m_at != m_end && *m_at != '"') {
            const auto c = static_cast<unsigned char>(*m_at);
            if (c == '\\' || c < 0x20 || c >= 0x80)
                return std::nullopt;
            ++m_at;
        }
        if (m_at == m_end)
            return std::nullopt;
        // The view ends before the closing quote, which the post-increment consumes.
        return QByteArrayView(start, m_at++ - start);
    }

    bool string(QString* text)
    {
        // Called only when the cursor is on a quote, by plain() and optionalText().
        ++m_at; // the opening quote
        const char* start = m_at;
        bool escaped = false;
        bool wide = false;
        for (;;) {
            if (m_at == m_end)
                return false;
            const auto c = static_cast<unsigned char>(*m_at);
            if (c == '"')
                break;
            if (c < 0x20)
                return false;
            // The escaped character is stepped over too, so an escaped quote does not end the
            // body; escapes are checked later, in unescape.
            if (c == '\\') {
                escaped = true;
                if (++m_at == m_end)
                    return false;
            }
            // UTF-8 is validated only when a byte above 0x7F was seen, sparing pure-ASCII bodies.
            wide |= c >= 0x80;
            ++m_at;
        }
        const QByteArrayView body(start, m_at++ - start);
        if (wide && !body.isValidUtf8())
            return false;
        // Without escapes the body is the text itself and is decoded directly.
        if (!escaped) {
            if (text)
                *text = QString::fromUtf8(body);
            return true;
        }
        std::optional<QString> unescaped = unescape(body);
        if (!unescaped)
            return false;
        if (text)
            *text = std::move(*unescaped);
        return true;
    }

    bool literal(QByteArrayView word)
    {
        // Only the word itself is matched; "truex" leaves the "x" for the next step, where the
        // scan fails.
        if (QByteArrayView(m_at, m_end - m_at).startsWith(word)) {
            m_at += word.size();
            return true;
        }
        return false;
    }

    // A number as the usual chunk spells one, in the JSON grammar: no exponent and few digits, so that
    // it is never one the parser refuses for its size. The rest is left to the parser.
    bool number()
    {
        const char* at = m_at;
        const auto digits = [&] {
            const char* first = at;
            while (at != m_end && isDigit(*at))
                ++at;
            return at != first;
        };
        if (at != m_end && *at == '-')
            ++at;
        // A leading zero stands alone, so "012" stops after "0" and the "12" then makes the object
        // fail.
        if (at != m_end && *at == '0')
            ++at;
        else if (!digits())
            return false;
        if (at != m_end && *at == '.') {
            ++at;
            if (!digits())
                return false;
        }
        // Example: "-123.45" spans 7 characters and passes; 19 or more are refused even when well
        // formed.
        if (at - m_at > kLongestNumber)
            return false;
        m_at = at;
        return true;
    }

    const char* m_at;
    const char* m_end;
};

bool readDelta(Scanner& scanner, ChatStreamChunk& chunk)
{
    bool content = false;
    return scanner.object([&](QByteArrayView name) {
        if (name == "content") {
            // exchange returns the earlier flag, so a second "content" member fails the chunk
            // instead of overwriting the first.
            if (std::exchange(content, true))
                return false;
            return scanner.optionalText(chunk.content);
        }
        // Every other delta member must be a plain value; one holding a list makes the whole chunk
        // unreadable here.
        return scanner.plain(); // a list of tool calls is no plain value
    });
}

bool readChoice(Scanner& scanner, ChatStreamChunk& chunk)
{
    bool finishReason = false;
    bool delta = false;
    return scanner.object([&](QByteArrayView name) {
        if (name == "finish_reason") {
            if (std::exchange(finishReason, true))
                return false;
            return scanner.optionalText(chunk.finishReason);
        }
        if (name == "delta") {
            if (std::exchange(delta, true))
                return false;
            return readDelta(scanner, chunk);
        }
        // Other choice members, "index" say, are read and dropped.
        return scanner.plain();
    });
}

} // namespace

std::optional<ChatStreamChunk> scanCommonChunk(QByteArrayView json)
{
    Scanner scanner(json);
    ChatStreamChunk chunk;
    bool choices = false;
    const bool read = scanner.object([&](QByteArrayView name) {
        if (name == "choices") {
            if (std::exchange(choices, true))
                return false;
            // Exactly one choice: an empty array or a second element fails at take.
            return scanner.take('[') && readChoice(scanner, chunk) && scanner.take(']');
        }
        // A chunk with an "error" member is never read as a choice.
        if (name == "error")
            return false;
        return scanner.plain();
    });
    // A chunk without "choices" or with text after its object gives none.
    if (!read || !choices || !scanner.atEnd())
        return std::nullopt;
    // Set only when the chunk's one choice was read.
    chunk.hasChoice = true;
    return chunk;
}
