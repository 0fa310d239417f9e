// Filling a prompt template never searches inserted text again: a template without placeholders comes
// back unchanged, and the selected text appears once for each "{selected.text}".
#include "FuzzCheck.h"

#include "actions/PromptTemplate.h"

#include <fuzzer/FuzzedDataProvider.h>

namespace {
QString take(FuzzedDataProvider& input)
{
    return QString::fromStdString(input.ConsumeRandomLengthString(512));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const QString promptTemplate = take(input);
    const QString selectedText = take(input);
    PromptOptions options;
    for (int i = input.ConsumeIntegralInRange(0, 4); i > 0; --i)
        options.insert(take(input), take(input));

    const QString filled = fillPromptTemplate(promptTemplate, selectedText, options);
    if (!promptTemplate.contains(QStringLiteral("{selected.")))
        FUZZ_CHECK(filled == promptTemplate);
    if (options.isEmpty() && !selectedText.isEmpty() && !selectedText.contains(QStringLiteral("{selected.text}"))) {
        const qsizetype placeholders = promptTemplate.count(QStringLiteral("{selected.text}"));
        FUZZ_CHECK(filled.count(selectedText) >= placeholders);
    }
    return 0;
}
