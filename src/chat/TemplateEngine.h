#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

// Double-brace templates: "{{name}}", "{{{name}}}" and "{{&name}}" (all unescaped), sections
// "{{#name}}…{{/name}}" and inverted sections "{{^name}}…{{/name}}", comments "{{! … }}" and
// delimiter changes "{{=<% %>=}}"; a line holding only whitespace and one tag that prints nothing is
// dropped. A dotted name is looked up key by key. Everything else, single braces included, is
// copied unchanged.
//
// What the context holds is data: a value is put into the output as it stands, never read as a
// template. There are no partials: "{{>name}}" finds nothing and prints nothing. Nesting, output and
// work are bounded, so that no template or context can exhaust memory, stack or time.
namespace TemplateEngine {

constexpr int maxNesting = 64;                      // sections open inside each other
constexpr qsizetype maxOutput = qsizetype(1) << 20; // characters
constexpr qint64 maxSteps = 4'000'000; // tags, texts and key searches (by the key's length), every repetition counted

// A run of the rendered text: the template's own text, or a value from the context.
struct Piece {
    QString text;
    bool isValue = false;

    bool operator==(const Piece&) const = default;
};

struct Rendering {
    QList<Piece> pieces; // adjacent pieces of one kind are joined
    QString error;       // why rendering failed; empty when it succeeded, and then there are pieces only

    QString text() const;
};

// `templateText` rendered with `context`, whose values may be texts, numbers, booleans, lists, maps
// and nulls.
Rendering render(const QString& templateText, const QVariantMap& context);

} // namespace TemplateEngine
