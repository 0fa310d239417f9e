#pragma once

#include <QMap>
#include <QString>

// Values of a plug-in's user options, by option key; they fill "{selected.options.<key>}".
using PromptOptions = QMap<QString, QString>;

// Fills a prompt template: every "{selected.text}" becomes the selected text, then every
// "{selected.options.<key>}" the value of that option (in the map's order). Inserted text is never
// searched again: a selection that itself holds a placeholder cannot pull in an option value (a
// secret one, say), and "{selected.text}" inside an option value stays as it is.
QString fillPromptTemplate(const QString& promptTemplate, const QString& selectedText,
                           const PromptOptions& options = {});
