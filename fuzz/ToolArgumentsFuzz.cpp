// Any text, broken UTF-16 included, gives the arguments object it holds as JSON or nothing, and the
// object read back from its own JSON is the same.
#include "FuzzCheck.h"

#include "chat/ToolTemplates.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString utf8 = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<QJsonObject> parsed = parseToolArguments(utf8);
    FUZZ_CHECK(parsed.has_value() == QJsonDocument::fromJson(utf8.toUtf8()).isObject());
    if (parsed)
        FUZZ_CHECK(parseToolArguments(QString::fromUtf8(QJsonDocument(*parsed).toJson())) == parsed);

    // The same bytes as UTF-16, where a lone surrogate cannot be converted.
    QString utf16(qsizetype(size / sizeof(QChar)), Qt::Uninitialized);
    std::memcpy(utf16.data(), data, size_t(utf16.size()) * sizeof(QChar));
    (void)parseToolArguments(utf16);
    return 0;
}
