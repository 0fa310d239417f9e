// Any JSON gives a user configuration or nothing, and a configuration read back from what it writes
// is the same.
#include "FuzzCheck.h"

#include "userconfig/UserConfiguration.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // fromRawData does not copy the input. Invalid JSON gives a null document, whose object() and
    // array() are empty, so every input still reaches the decoders.
    const QJsonDocument document = QJsonDocument::fromJson(
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size)));
    const std::optional<UserConfiguration> configuration = UserConfiguration::decode(document.object());
    // The written JSON must decode back to an equal configuration.
    if (configuration)
        FUZZ_CHECK(UserConfiguration::decode(QJsonDocument::fromJson(configuration->toJson()).object())
                   == configuration);
    // Each element of a top-level array is also tried as an app condition and as a URL condition.
    // For an object document the array is empty.
    for (const QJsonValue element : document.array()) {
        if (const std::optional<AppCondition> condition = AppCondition::decode(element))
            FUZZ_CHECK(AppCondition::decode(QJsonDocument::fromJson(condition->toJson()).object()) == condition);
        if (const std::optional<URLCondition> condition = URLCondition::decode(element))
            FUZZ_CHECK(URLCondition::decode(QJsonDocument::fromJson(condition->toJson()).object()) == condition);
    }
    return 0;
}
