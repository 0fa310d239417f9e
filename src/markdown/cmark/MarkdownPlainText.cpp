#include "markdown/cmark/MarkdownPlainText.h"

#include <QList>
#include <QRegularExpression>
#include <QSet>

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm.h>

#include <cstring>
#include <optional>

namespace {

bool isType(cmark_node* node, const char* type)
{
    return std::strcmp(cmark_node_get_type_string(node), type) == 0;
}

QString literal(cmark_node* node)
{
    return QString::fromUtf8(cmark_node_get_literal(node));
}

class Renderer {
public:
    explicit Renderer(const QByteArray& source)
        : m_source(source)
        , m_lines(source.split('\n'))
    {
    }

    // Blocks one after another, a blank line between them (a line break only between tight items).
    QString blocks(cmark_node* parent, const QString& separator = QStringLiteral("\n\n"))
    {
        QStringList parts;
        for (cmark_node* child = cmark_node_first_child(parent); child; child = cmark_node_next(child)) {
            if (cmark_node_get_type(child) == CMARK_NODE_THEMATIC_BREAK)
                continue;
            parts.append(block(child));
        }
        return parts.join(separator);
    }

private:
    QString block(cmark_node* node)
    {
        switch (cmark_node_get_type(node)) {
        case CMARK_NODE_PARAGRAPH:
        case CMARK_NODE_HEADING:
            return inlines(node);
        case CMARK_NODE_CODE_BLOCK:
        case CMARK_NODE_HTML_BLOCK: {
            QString text = literal(node);
            if (text.endsWith(u'\n'))
                text.chop(1);
            return text;
        }
        case CMARK_NODE_BLOCK_QUOTE:
            return blocks(node);
        case CMARK_NODE_LIST:
            return list(node);
        default:
            return isType(node, "table") ? table(node) : blocks(node);
        }
    }

    QString list(cmark_node* node)
    {
        const bool ordered = cmark_node_get_list_type(node) == CMARK_ORDERED_LIST;
        const QString delimiter = cmark_node_get_list_delim(node) == CMARK_PAREN_DELIM ? QStringLiteral(")")
                                                                                       : QStringLiteral(".");
        int number = cmark_node_get_list_start(node);
        QStringList items;
        for (cmark_node* item = cmark_node_first_child(node); item; item = cmark_node_next(item)) {
            QString marker = ordered ? QString::number(number++) + delimiter : QString(bulletOf(item));
            marker += u' ';
            if (isType(item, "tasklist"))
                marker += cmark_gfm_extensions_get_tasklist_item_checked(item) ? QStringLiteral("[x] ")
                                                                               : QStringLiteral("[ ] ");
            const QString separator = cmark_node_get_list_tight(node) ? QStringLiteral("\n") : QStringLiteral("\n\n");
            // The item's later lines line up under its first word, as they were written.
            QString content = blocks(item, separator);
            content.replace(u'\n', u'\n' + QString(marker.size(), u' '));
            items.append(marker + content);
        }
        // Trailing blanks of empty lines inside an item say nothing.
        QString text = items.join(cmark_node_get_list_tight(node) ? QStringLiteral("\n") : QStringLiteral("\n\n"));
        static const QRegularExpression blankLineSpaces(QStringLiteral("\n +(?=\n)"));
        return text.replace(blankLineSpaces, QStringLiteral("\n"));
    }

    // The character the answer has at cmark's line and column (from 1); none outside it.
    char writtenAt(int line, int column) const
    {
        const int row = line - 1;
        const int at = column - 1;
        return row >= 0 && row < m_lines.size() && at >= 0 && at < m_lines[row].size() ? m_lines[row][at] : '\0';
    }

    // The bullet the item was written with.
    char bulletOf(cmark_node* item) const
    {
        const char written = writtenAt(cmark_node_get_start_line(item), cmark_node_get_start_column(item));
        return written == '-' || written == '*' || written == '+' ? written : '-';
    }

    // Rows as cmark writes them: cells between bars, a line of dashes under the header.
    QString table(cmark_node* node)
    {
        QStringList rows;
        for (cmark_node* row = cmark_node_first_child(node); row; row = cmark_node_next(row)) {
            QStringList cells;
            for (cmark_node* cell = cmark_node_first_child(row); cell; cell = cmark_node_next(cell))
                cells.append(inlines(cell));
            rows.append(QStringLiteral("| ") + cells.join(QStringLiteral(" | ")) + QStringLiteral(" |"));
            if (isType(row, "table_header"))
                rows.append(QStringLiteral("|") + QStringList(cells.size(), QStringLiteral(" --- ")).join(u'|')
                            + QStringLiteral("|"));
        }
        return rows.join(u'\n');
    }

    // Walked without recursion: emphasis may nest as deep as the answer has asterisks.
    QString inlines(cmark_node* parent) const
    {
        QString text;
        cmark_iter* iterator = cmark_iter_new(parent);
        for (cmark_event_type event = cmark_iter_next(iterator); event != CMARK_EVENT_DONE;
             event = cmark_iter_next(iterator)) {
            cmark_node* node = cmark_iter_get_node(iterator);
            switch (cmark_node_get_type(node)) {
            case CMARK_NODE_TEXT:
            case CMARK_NODE_CODE:
            case CMARK_NODE_HTML_INLINE:
                text += literal(node);
                break;
            case CMARK_NODE_SOFTBREAK:
            case CMARK_NODE_LINEBREAK:
                text += u'\n';
                break;
            case CMARK_NODE_LINK:
                if (isAutolink(node))
                    text += event == CMARK_EVENT_ENTER ? u'<' : u'>';
                break;
            default:
                break;
            }
        }
        cmark_iter_free(iterator);
        return text;
    }

    // An autolink, written `<https://…>` or `<name@host>`: a link whose one text is its address (less
    // "mailto:") and spans two characters less than the link, its brackets. Only these lengths are
    // compared, never a column with the answer: cmark counts the link's columns from the start of the
    // paragraph's text and its text's as if each line began under the first, so on a lazy line, after
    // a link definition or right above a table neither points where the characters stand. A shortcut
    // reference `[https://…]` to its own address has the same shape: its definition tells it.
    bool isAutolink(cmark_node* link) const
    {
        cmark_node* text = cmark_node_first_child(link);
        if (!text || cmark_node_next(text) || cmark_node_get_type(text) != CMARK_NODE_TEXT
            || cmark_node_get_start_line(link) != cmark_node_get_end_line(link))
            return false;
        const QString address = literal(text);
        const QString url = QString::fromUtf8(cmark_node_get_url(link));
        const int length = cmark_node_get_end_column(link) - cmark_node_get_start_column(link);
        const int textLength = cmark_node_get_end_column(text) - cmark_node_get_start_column(text);
        return (url == address || url == QLatin1String("mailto:") + address) && length == textLength + 2
            && !definedLabels().contains(address.toUtf8().toLower());
    }

    // Every `[label]:` of the answer, read once: an answer may hold as many links as it has lines.
    const QSet<QByteArray>& definedLabels() const
    {
        if (m_labels)
            return *m_labels;
        m_labels.emplace();
        qsizetype open = -1;
        for (qsizetype at = 0; at < m_source.size(); ++at) {
            if (m_source[at] == '[') {
                open = at;
            } else if (m_source[at] == ']') {
                if (open >= 0 && at + 1 < m_source.size() && m_source[at + 1] == ':')
                    m_labels->insert(m_source.sliced(open + 1, at - open - 1).toLower());
                open = -1;
            }
        }
        return *m_labels;
    }

    QByteArray m_source;
    QList<QByteArray> m_lines;
    mutable std::optional<QSet<QByteArray>> m_labels;
};

} // namespace

QString markdownPlainText(cmark_node* document, const QByteArray& source)
{
    return Renderer(source).blocks(document);
}
