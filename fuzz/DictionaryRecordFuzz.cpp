// Any JSON object gives a dictionary word or nothing, and a word read back from what it writes is the
// same.
#include "FuzzCheck.h"

#include "dictionary/Word.h"

#include <QJsonDocument>
#include <QJsonObject>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QJsonDocument document = QJsonDocument::fromJson(
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (const std::optional<Word> word = Word::fromJson(document.object()))
        FUZZ_CHECK(Word::fromJson(QJsonDocument::fromJson(word->toJson()).object()) == word);
    return 0;
}
