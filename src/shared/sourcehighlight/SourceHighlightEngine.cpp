/*
 * Colours code with Source-highlight. The constructor reads the language map in dataDir and
 * records the names it lists. highlight picks a language definition and feeds the code to a
 * SourceHighlighter one line at a time. Its formatters all write into one QTextDocument through a
 * shared cursor, colouring each piece by its element. The colour table both supplies the colours
 * and decides which elements get their own formatter; every other element falls to a default
 * formatter that sets no colour.
 */
#include "shared/sourcehighlight/SourceHighlightEngine.h"

#include <QColor>
#include <QHash>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <srchilite/formatter.h>
#include <srchilite/formattermanager.h>
#include <srchilite/settings.h>
#include <srchilite/sourcehighlighter.h>

#include <exception>

namespace {

// The colours of the element kinds Source-highlight reports, for a dark background.
const QHash<QString, QColor>& elementColors()
{
    // Built once, on the first call. Its keys are also the element names that highlight registers
    // formatters for.
    static const QHash<QString, QColor> colors{
        {QStringLiteral("keyword"), QColor(0xFF, 0x7A, 0xB2)},
        {QStringLiteral("type"), QColor(0x5D, 0xD8, 0xFF)},
        {QStringLiteral("usertype"), QColor(0x5D, 0xD8, 0xFF)},
        {QStringLiteral("classname"), QColor(0x5D, 0xD8, 0xFF)},
        {QStringLiteral("string"), QColor(0xFC, 0x6A, 0x5D)},
        {QStringLiteral("regexp"), QColor(0xFC, 0x6A, 0x5D)},
        {QStringLiteral("specialchar"), QColor(0xFD, 0x8F, 0x3F)},
        {QStringLiteral("comment"), QColor(0x7F, 0x8C, 0x98)},
        {QStringLiteral("number"), QColor(0xD0, 0xBF, 0x69)},
        {QStringLiteral("preproc"), QColor(0xFD, 0x8F, 0x3F)},
        {QStringLiteral("function"), QColor(0x67, 0xB7, 0xA4)},
        {QStringLiteral("predef_func"), QColor(0x67, 0xB7, 0xA4)},
        {QStringLiteral("predef_var"), QColor(0xA1, 0x67, 0xE6)},
        {QStringLiteral("variable"), QColor(0xA1, 0x67, 0xE6)},
        {QStringLiteral("url"), QColor(0x64, 0x99, 0xFF)},
    };
    return colors;
}

// Appends each piece Source-highlight hands it to one cursor, in the colour of its element.
class CursorFormatter : public srchilite::Formatter {
public:
    CursorFormatter(QTextCursor& cursor, const QString& element)
        : m_cursor(cursor)
    {
        // An element missing from the table leaves the format without a foreground, so its text
        // keeps the document's default colour; the default formatter relies on this by passing an
        // empty name.
        if (const auto it = elementColors().find(element); it != elementColors().end())
            m_format.setForeground(*it);
    }

    void format(const std::string& s, const srchilite::FormatterParams*) override
    {
        // Every formatter holds a reference to the same cursor, so the pieces follow one another
        // in the order the highlighter reports them.
        m_cursor.insertText(QString::fromStdString(s), m_format);
    }

private:
    QTextCursor& m_cursor;
    QTextCharFormat m_format;
};

} // namespace

SourceHighlightEngine::SourceHighlightEngine(const std::string& dataDir)
    : m_dataDir(dataDir)
    , m_languageMap(dataDir, "lang.map")
{
    // A failure to read the map throws out of the constructor, which create turns into no engine.
    m_languageMap.open();
    for (const std::string& name : m_languageMap.getLangNames())
        m_languages.insert(QString::fromStdString(name));
}

std::unique_ptr<CodeHighlightEngine> CodeHighlightEngine::create()
{
    try {
        // Both finding the data directory and building the engine can throw; either way there is
        // no engine.
        return std::make_unique<SourceHighlightEngine>(srchilite::Settings::retrieveDataDir());
    } catch (const std::exception&) {
        return nullptr;
    }
}

std::optional<QTextDocumentFragment> SourceHighlightEngine::highlight(const QString& code, const QString& language)
{
    QTextDocument document;
    QTextCursor cursor(&document);
    // Empty lines survive the split: "a\n\nb" gives three lines, and a trailing newline gives a
    // last empty line.
    const QStringList lines = code.split(QLatin1Char('\n'));
    try {
        // A language the map does not list is read with nohilite.lang.
        const std::string file = m_languages.contains(language)
            ? m_languageMap.getMappedFileName(language.toStdString())
            : std::string("nohilite.lang");
        srchilite::SourceHighlighter highlighter(m_definitions.getHighlightState(m_dataDir, file));
        // The cursor and the formatters are both locals of this call, so the cursor outlives every
        // formatter that refers to it.
        srchilite::FormatterManager formatters(srchilite::FormatterPtr(new CursorFormatter(cursor, QString())));
        for (const QString& element : elementColors().keys())
            formatters.addFormatter(element.toStdString(),
                                    srchilite::FormatterPtr(new CursorFormatter(cursor, element)));
        highlighter.setFormatterManager(&formatters);
        highlighter.setOptimize(true);
        for (qsizetype i = 0; i < lines.size(); ++i) {
            // The breaks are put back only between lines: three lines get two newlines, the same
            // as in the input.
            if (i > 0)
                cursor.insertText(QStringLiteral("\n"));
            highlighter.highlightParagraph(lines[i].toStdString());
        }
    } catch (const std::exception&) {
        // A failure part-way leaves a partly coloured document. When ignoreIllegals is set,
        // setPlainText replaces it with the whole code uncoloured.
        if (!ignoreIllegals)
            return std::nullopt;
        document.setPlainText(code);
    }
    return QTextDocumentFragment(&document);
}
