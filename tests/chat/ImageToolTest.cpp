/*
 * Checks that Dalle3Prompt::decode takes only a string "prompt" member and ignores the others,
 * that it yields nothing when the prompt is missing or not a string, and that prompts compare by
 * their text.
 */
#include "chat/ImageTool.h"
#include "support/QtPrinters.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

TEST(Dalle3Prompt, TakesThePromptAndIgnoresOtherMembers)
{
    const auto decode = [](const char* text) { return Dalle3Prompt::decode(QJsonDocument::fromJson(text).object()); };
    EXPECT_EQ(decode(R"({"prompt":"a moth at night","size":"1024x1024"})"), Dalle3Prompt{"a moth at night"});
    EXPECT_FALSE(decode(R"({"size":"1024x1024"})"));
    EXPECT_FALSE(decode(R"({"prompt":7})"));
    EXPECT_TRUE(Dalle3Prompt{"a"} == Dalle3Prompt{"a"});
    EXPECT_FALSE(Dalle3Prompt{"a"} == Dalle3Prompt{"b"});
}

} // namespace
