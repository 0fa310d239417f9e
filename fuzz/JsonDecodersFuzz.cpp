// Every JSON decoder of the program takes any document: it gives a record or nothing, and a decoded
// shortcut survives its stored form.
#include "FuzzCheck.h"

#include "actions/ActionClasses.h"
#include "actions/GenericAction.h"
#include "actions/PluginManifest.h"
#include "ai/ChatStreamReader.h"
#include "ai/FunctionDefinition.h"
#include "ai/ServiceErrorMessage.h"
#include "shared/Shortcut.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// Passes one value to every decoder and discards the results, so only crashes or hangs count. The
// exception is a decoded shortcut, which must compare equal after being serialized and
// deserialized again.
void decodeEverything(const QJsonValue& value)
{
    (void)GenericAction::decode(value);
    (void)PluginInfo::decode(value);
    (void)Option::decode(value);
    (void)Supported::decode(value);
    (void)SupportedApp::decode(value);
    (void)decodeOptionType(value);
    (void)URLAction::decode(value);
    (void)ServiceAction::decode(value);
    (void)KeycomboAction::decode(value);
    (void)serviceErrorMessage(value.toObject());
    if (const std::optional<Shortcut> shortcut = ShortcutBridge::deserialize(value))
        FUZZ_CHECK(ShortcutBridge::deserialize(QJsonValue(*ShortcutBridge::serialize(*shortcut))) == shortcut);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    (void)ChatStreamReader::decode(bytes);
    // The same raw bytes serve as the error body for each of the four statuses.
    for (const int status : {400, 401, 429, 500})
        (void)refusalMessage(status, "Refused", bytes, QStringLiteral("settings.json"));
    (void)makeChatTool(FunctionDefinition{QStringLiteral("tool"), QString(), QString::fromUtf8(bytes), {}, {}, {}, {}});

    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    // If parsing fails, the document is null and this yields an empty object.
    const QJsonValue value = document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
    decodeEverything(value);
    // array() is empty for an object document and object() is empty for an array document, so at
    // most one of these loops does any work. Either way, the decoders also see values nested one
    // level down.
    for (const QJsonValue& element : document.array())
        decodeEverything(element);
    for (const QJsonValue& member : document.object())
        decodeEverything(member);
    return 0;
}
