// Any template with any arguments renders within its bounds or fails with a reason; a template
// without tags comes back unchanged, and what a value holds is put in as it stands, never rendered.
#include "FuzzCheck.h"

#include "chat/TemplateEngine.h"
#include "chat/ToolTemplates.h"
#include "fakes/FakePreferredLanguages.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <fuzzer/FuzzedDataProvider.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const QString templateText = QString::fromStdString(input.ConsumeRandomLengthString(4096));
    const QString arguments = QString::fromStdString(input.ConsumeRemainingBytesAsString());
    const FakePreferredLanguages languages({QStringLiteral("nb-NO")});

    QString failure;
    const QString rendered = renderToolTemplate(templateText, arguments, languages, &failure);
    FUZZ_CHECK(rendered.size() <= TemplateEngine::maxOutput);
    if (!failure.isEmpty())
        FUZZ_CHECK(rendered.isEmpty());

    const QJsonDocument document = QJsonDocument::fromJson(arguments.toUtf8());
    const TemplateEngine::Rendering rendering = TemplateEngine::render(templateText, document.object().toVariantMap());
    if (rendering.error.isEmpty()) {
        for (qsizetype i = 0; i < rendering.pieces.size(); ++i) {
            FUZZ_CHECK(!rendering.pieces[i].text.isEmpty());
            FUZZ_CHECK(i == 0 || rendering.pieces[i].isValue != rendering.pieces[i - 1].isValue);
        }
    } else {
        FUZZ_CHECK(rendering.pieces.isEmpty());
    }
    if (!templateText.contains(QStringLiteral("{{")))
        FUZZ_CHECK(rendering.error.isEmpty() && rendering.text() == templateText);

    // Arguments and selections are data, whatever they hold.
    const QString value = templateText.left(2048);
    const QByteArray holding = QJsonDocument(QJsonObject{{QStringLiteral("q"), value}}).toJson();
    FUZZ_CHECK(renderToolTemplate(QStringLiteral("{{q}}"), QString::fromUtf8(holding), languages) == value);
    const PromptOptions options{{QStringLiteral("key"), QStringLiteral("secret")}};
    FUZZ_CHECK(actionPromptMessage(QStringLiteral("{{selected.text}}"), {value, {}, {}}, options, nullptr) == value);
    return 0;
}
