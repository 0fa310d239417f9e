#include "chat/TemplateEngine.h"

#include <QStringList>
#include <QVariantList>

#include <vector>

namespace TemplateEngine {

namespace {

struct Node {
    enum class Kind { text, variable, section, inverted };
    Kind kind = Kind::text;
    QString text;          // the text, or the tag's name
    QStringList keys = {}; // the name's keys; none for "." (the innermost section's value)
    std::vector<Node> children = {};
};

QStringList keysOf(const QString& name)
{
    return name == QLatin1String(".") ? QStringList() : name.split(QLatin1Char('.'));
}

enum class Tag { variable, section, inverted, close, comment, partial, delimiters };

Tag tagOf(QChar sigil)
{
    switch (sigil.unicode()) {
    case '#':
        return Tag::section;
    case '^':
        return Tag::inverted;
    case '/':
        return Tag::close;
    case '!':
        return Tag::comment;
    case '>':
        return Tag::partial;
    case '=':
        return Tag::delimiters;
    default:
        return Tag::variable;
    }
}

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// Where a tag that prints nothing, from `tagStart` to `tagEnd`, ends its line when the line holds
// nothing else: past the line's end; `lineStart` is then where the line begins. The text since the
// last tag starts at `textStart`; only its blanks are looked at, so each is looked at once.
std::optional<qsizetype> standaloneEnd(const QString& text, qsizetype textStart, qsizetype tagStart, qsizetype tagEnd,
                                       qsizetype* lineStart)
{
    qsizetype start = tagStart;
    while (start > textStart && isBlank(text.at(start - 1)))
        --start;
    if (start > 0 && text.at(start - 1) != QLatin1Char('\n'))
        return std::nullopt;
    qsizetype end = tagEnd;
    while (end < text.size() && isBlank(text.at(end)))
        ++end;
    if (end < text.size() && text.at(end) == QLatin1Char('\n'))
        end += 1;
    else if (text.mid(end, 2) == QLatin1String("\r\n"))
        end += 2;
    else if (end < text.size())
        return std::nullopt;
    *lineStart = start;
    return end;
}

// The tree of `text`, or the reason it has none in `error`.
Node parse(const QString& text, QString* error)
{
    QString open = QStringLiteral("{{");
    QString close = QStringLiteral("}}");
    std::vector<Node> sections(1); // the root, then every section still open
    auto addText = [&](const QString& piece) {
        if (!piece.isEmpty())
            sections.back().children.push_back({Node::Kind::text, piece});
    };
    qsizetype position = 0;
    for (;;) {
        const qsizetype tagStart = text.indexOf(open, position);
        if (tagStart < 0) {
            addText(text.mid(position));
            break;
        }
        qsizetype contentStart = tagStart + open.size();
        const bool triple = open == QLatin1String("{{") && text.mid(contentStart, 1) == QLatin1String("{");
        const QString closing = triple ? QLatin1Char('}') + close : close;
        contentStart += triple ? 1 : 0;
        const qsizetype contentEnd = text.indexOf(closing, contentStart);
        if (contentEnd < 0) {
            *error = QStringLiteral("the tag at character %1 is not closed").arg(tagStart);
            return {};
        }
        const qsizetype tagEnd = contentEnd + closing.size();
        const QString content = text.mid(contentStart, contentEnd - contentStart).trimmed();
        const Tag tag = triple || content.isEmpty() ? Tag::variable : tagOf(content.front());
        const bool sigil = !triple && (tag != Tag::variable || content.startsWith(QLatin1Char('&')));
        const QString name = sigil ? content.mid(1).trimmed() : content;

        qsizetype next = tagEnd;
        qsizetype lineStart = tagStart;
        if (tag != Tag::variable) {
            if (const std::optional<qsizetype> end = standaloneEnd(text, position, tagStart, tagEnd, &lineStart))
                next = *end;
        }
        addText(text.mid(position, lineStart - position));
        position = next;

        switch (tag) {
        case Tag::variable:
            if (name.isEmpty()) {
                *error = QStringLiteral("the tag at character %1 names nothing").arg(tagStart);
                return {};
            }
            sections.back().children.push_back({Node::Kind::variable, name, keysOf(name)});
            break;
        case Tag::section:
        case Tag::inverted:
            if (name.isEmpty()) {
                *error = QStringLiteral("the section at character %1 names nothing").arg(tagStart);
                return {};
            }
            if (int(sections.size()) > maxNesting) {
                *error = QStringLiteral("sections are nested deeper than %1").arg(maxNesting);
                return {};
            }
            sections.push_back({tag == Tag::section ? Node::Kind::section : Node::Kind::inverted, name, keysOf(name)});
            break;
        case Tag::close: {
            if (sections.size() == 1) {
                *error = QStringLiteral("\"%1\" closes no section").arg(name);
                return {};
            }
            if (sections.back().text != name) {
                *error = QStringLiteral("the section \"%1\" is closed by \"%2\"").arg(sections.back().text, name);
                return {};
            }
            Node section = std::move(sections.back());
            sections.pop_back();
            sections.back().children.push_back(std::move(section));
            break;
        }
        case Tag::delimiters: {
            const QStringList pair = name.endsWith(QLatin1Char('='))
                ? name.chopped(1).simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts)
                : QStringList();
            if (pair.size() != 2 || pair.at(0).contains(QLatin1Char('=')) || pair.at(1).contains(QLatin1Char('='))) {
                *error = QStringLiteral("the delimiters at character %1 are not two").arg(tagStart);
                return {};
            }
            open = pair.at(0);
            close = pair.at(1);
            break;
        }
        case Tag::comment:
        case Tag::partial: // no template is ever looked up: a partial prints nothing
            break;
        }
    }
    if (sections.size() > 1) {
        *error = QStringLiteral("the section \"%1\" is not closed").arg(sections.back().text);
        return {};
    }
    return std::move(sections.front());
}

template <typename T>
const T* as(const QVariant& value, QMetaType::Type type)
{
    return value.typeId() == type ? static_cast<const T*>(value.constData()) : nullptr;
}

bool isTrue(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        return false;
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::QVariantList:
        return !as<QVariantList>(value, QMetaType::QVariantList)->isEmpty();
    case QMetaType::QStringList:
        return !as<QStringList>(value, QMetaType::QStringList)->isEmpty();
    default:
        return true;
    }
}

// A value printed by a variable: texts and numbers; nothing for the other kinds.
QString printed(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
    case QMetaType::Bool:
    case QMetaType::QVariantList:
    case QMetaType::QStringList:
    case QMetaType::QVariantMap:
        return QString();
    default:
        return value.toString();
    }
}

// A search of a map for a key of up to this many characters costs what a search for a short one does.
constexpr qsizetype charactersPerStep = 64;

class Renderer {
public:
    explicit Renderer(const QVariant& root) { m_stack.push_back(&root); }

    bool render(const std::vector<Node>& nodes)
    {
        for (const Node& node : nodes) {
            if (!step() || !renderNode(node))
                return false;
        }
        return true;
    }

    Rendering take() { return std::move(m_result); }

private:
    bool renderNode(const Node& node)
    {
        switch (node.kind) {
        case Node::Kind::text:
            return put(node.text, false);
        case Node::Kind::variable: {
            const QVariant* value = nullptr;
            return lookUp(node.keys, &value) && (!value || put(printed(*value), true));
        }
        case Node::Kind::inverted: {
            const QVariant* value = nullptr;
            return lookUp(node.keys, &value) && ((value && isTrue(*value)) || render(node.children));
        }
        case Node::Kind::section:
            break;
        }
        const QVariant* value = nullptr;
        if (!lookUp(node.keys, &value))
            return false;
        if (!value || !isTrue(*value))
            return true;
        if (const auto* list = as<QVariantList>(*value, QMetaType::QVariantList)) {
            for (const QVariant& element : *list) {
                if (!renderWith(element, node.children))
                    return false;
            }
            return true;
        }
        if (const auto* list = as<QStringList>(*value, QMetaType::QStringList)) {
            for (const QString& element : *list) {
                if (!renderWith(QVariant(element), node.children))
                    return false;
            }
            return true;
        }
        return renderWith(*value, node.children);
    }

    // Each pass is a step of its own: a section with an empty body repeats as often as its list is long.
    bool renderWith(const QVariant& top, const std::vector<Node>& nodes)
    {
        if (!step())
            return false;
        m_stack.push_back(&top);
        const bool rendered = render(nodes);
        m_stack.pop_back();
        return rendered;
    }

    // What `keys` name, or null: the first key is looked for from the innermost section out, the
    // others inside what it found. Each search of a map costs steps, since a name may hold any number
    // of keys of any length; false once the steps are spent.
    bool lookUp(const QStringList& keys, const QVariant** found)
    {
        if (keys.isEmpty()) {
            *found = m_stack.back();
            return true;
        }
        *found = nullptr;
        for (auto item = m_stack.rbegin(); item != m_stack.rend() && !*found; ++item) {
            if (!search(keys.front()))
                return false;
            *found = member(**item, keys.front());
        }
        for (qsizetype i = 1; *found && i < keys.size(); ++i) {
            if (!search(keys.at(i)))
                return false;
            *found = member(**found, keys.at(i));
        }
        return true;
    }

    // A search of a map compares `key` with the keys it passes, up to its whole length: one step,
    // and one more for every further charactersPerStep of the key.
    bool search(const QString& key) { return step(1 + key.size() / charactersPerStep); }

    static const QVariant* member(const QVariant& value, const QString& key)
    {
        const auto* map = as<QVariantMap>(value, QMetaType::QVariantMap);
        if (!map)
            return nullptr;
        const auto found = map->constFind(key);
        return found == map->cend() ? nullptr : &*found;
    }

    bool step(qint64 count = 1)
    {
        m_steps += count;
        if (m_steps <= maxSteps)
            return true;
        m_result.error = QStringLiteral("rendering takes more than %1 steps").arg(maxSteps);
        return false;
    }

    bool put(const QString& text, bool isValue)
    {
        if (text.isEmpty())
            return true;
        m_length += text.size();
        if (m_length > maxOutput) {
            m_result.error = QStringLiteral("the rendered text is longer than %1 characters").arg(maxOutput);
            return false;
        }
        if (!m_result.pieces.isEmpty() && m_result.pieces.last().isValue == isValue)
            m_result.pieces.last().text += text;
        else
            m_result.pieces.append({text, isValue});
        return true;
    }

    std::vector<const QVariant*> m_stack;
    Rendering m_result;
    qsizetype m_length = 0;
    qint64 m_steps = 0;
};

} // namespace

QString Rendering::text() const
{
    QString joined;
    for (const Piece& piece : pieces)
        joined += piece.text;
    return joined;
}

Rendering render(const QString& templateText, const QVariantMap& context)
{
    QString error;
    const Node root = parse(templateText, &error);
    if (!error.isEmpty())
        return {{}, error};
    const QVariant contextValue(context);
    Renderer renderer(contextValue);
    if (!renderer.render(root.children))
        return {{}, renderer.take().error};
    return renderer.take();
}

} // namespace TemplateEngine
