// Any JSON gives a tool definition or nothing; a definition read back from what it writes is the
// same, and its tool form, when it has one, holds its name.
#include "FuzzCheck.h"

#include "ai/FunctionDefinition.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

void check(const QJsonValue& value)
{
    const std::optional<FunctionDefinition> definition = FunctionDefinition::decode(value);
    if (!definition)
        return;
    FUZZ_CHECK(FunctionDefinition::decode(QJsonDocument::fromJson(definition->toJson()).object()) == definition);
    if (const std::optional<ChatTool> tool = makeChatTool(*definition))
        FUZZ_CHECK(tool->name == definition->name);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QJsonDocument document = QJsonDocument::fromJson(
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size)));
    check(document.object());
    for (const QJsonValue element : document.array())
        check(element);
    return 0;
}
