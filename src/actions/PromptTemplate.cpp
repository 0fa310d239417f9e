#include "actions/PromptTemplate.h"

#include <QStringList>

QString fillPromptTemplate(const QString& promptTemplate, const QString& selectedText, const PromptOptions& options)
{
    // The pieces of the template around each "{selected.text}"; only these receive option values.
    QStringList pieces = promptTemplate.split(QStringLiteral("{selected.text}"));
    for (auto option = options.constBegin(); option != options.constEnd(); ++option) {
        const QString placeholder = QStringLiteral("{selected.options.") + option.key() + QLatin1Char('}');
        for (QString& piece : pieces)
            piece.replace(placeholder, option.value());
    }
    return pieces.join(selectedText);
}
