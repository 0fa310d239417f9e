#pragma once

#include <QRegularExpression>
#include <QString>

#include <algorithm>

// The deepest nesting of quotes and lists in rendered HTML.
inline int deepestNesting(const QString& html)
{
    static const QRegularExpression tag(QStringLiteral("<(/?)(blockquote|ul|ol)\\b"));
    int depth = 0;
    int deepest = 0;
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        depth += it.next().captured(1).isEmpty() ? 1 : -1;
        deepest = std::max(deepest, depth);
    }
    return deepest;
}
