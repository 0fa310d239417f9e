#include "ai/KeyMasking.h"

#include <gtest/gtest.h>

namespace {

const QString kKey = QStringLiteral("sk-proj-A1b2C3d4E5f6G7h8wxyz");

TEST(KeyMasking, EveryOccurrenceOfTheKeyKeepsAtMostItsEnds)
{
    const struct {
        const char* name;
        QString key;
        QString text;
        QString masked;
    } cases[] = {
        {"at the start", kKey, kKey + QStringLiteral(" is not valid."), QStringLiteral("sk-p…wxyz is not valid.")},
        {"in the middle", kKey, QStringLiteral("Incorrect API key provided: ") + kKey + QStringLiteral("."),
         QStringLiteral("Incorrect API key provided: sk-p…wxyz.")},
        {"repeated", kKey, kKey + QLatin1Char('/') + kKey, QStringLiteral("sk-p…wxyz/sk-p…wxyz")},
        {"set with white space around it", QStringLiteral(" ") + kKey + QStringLiteral("\n"),
         QStringLiteral("Incorrect API key provided: ") + kKey,
         QStringLiteral("Incorrect API key provided: sk-p…wxyz")},
        {"as JSON writes it", QStringLiteral("sk-a\"quoted\"\\back-0123456789"),
         QStringLiteral(R"({"key":"sk-a\"quoted\"\\back-0123456789"})"), QStringLiteral(R"({"key":"sk-a…6789"})")},
        {"too short to keep its ends", QStringLiteral("sk-short-123"), QStringLiteral("Bad key sk-short-123."),
         QStringLiteral("Bad key ….")},
        {"a placeholder shorter than eight characters", QStringLiteral("ollama"),
         QStringLiteral("Run \"ollama pull llama3\" first."), QStringLiteral("Run \"ollama pull llama3\" first.")},
        {"no key", QString(), QStringLiteral("Model not found."), QStringLiteral("Model not found.")},
        {"absent", kKey, QStringLiteral("Incorrect API key provided: sk-proj-A1b2."),
         QStringLiteral("Incorrect API key provided: sk-proj-A1b2.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(withKeyMasked(c.text, c.key), c.masked);
    }
}

TEST(KeyMasking, AMaskedKeyShowsItsEndsOnlyWhenTwelveCharactersStayHidden)
{
    EXPECT_EQ(maskedKey(QStringLiteral("sk-a0123456789abcwxyz")), QStringLiteral("sk-a…wxyz"));
    EXPECT_EQ(maskedKey(QStringLiteral("sk-a0123456789abwxyz")), QStringLiteral("sk-a…wxyz"));
    EXPECT_EQ(maskedKey(QStringLiteral("sk-a0123456789awxyz")), QStringLiteral("…"));
}

} // namespace
