#include "ai/FunctionDefinition.h"
#include "support/QtPrinters.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

std::optional<FunctionDefinition> decode(const QByteArray& text)
{
    return FunctionDefinition::decode(QJsonDocument::fromJson(text).object());
}

FunctionDefinition full()
{
    return {"lookup",
            "Looks a word up",
            R"({"type":"object","properties":{"word":{"type":"string"}}})",
            QStringList{"python3", "lookup.py"},
            "/opt/plugins/lookup",
            true,
            "Looking up {{word}}"};
}

TEST(FunctionDefinitionJson, WritesMembersInFieldOrderAndOnlyThePresentOptionals)
{
    struct Case {
        FunctionDefinition definition;
        QByteArray json;
    };
    FunctionDefinition minimal{"a", "b", "{}"};
    FunctionDefinition hidden = minimal;
    hidden.showResult = false;
    FunctionDefinition emptyCommand = minimal;
    emptyCommand.command = QStringList();
    const Case cases[] = {
        {full(),
         R"({"name":"lookup","description":"Looks a word up",)"
         R"("parameters":"{\"type\":\"object\",\"properties\":{\"word\":{\"type\":\"string\"}}}",)"
         R"("command":["python3","lookup.py"],"workdir":"/opt/plugins/lookup","showResult":true,)"
         R"("template":"Looking up {{word}}"})"},
        {minimal, R"({"name":"a","description":"b","parameters":"{}"})"},
        {hidden, R"({"name":"a","description":"b","parameters":"{}","showResult":false})"},
        {emptyCommand, R"({"name":"a","description":"b","parameters":"{}","command":[]})"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.definition.toJson(), c.json);
        EXPECT_EQ(decode(c.json), c.definition) << c.json.toStdString();
    }
}

TEST(FunctionDefinitionJson, NullOptionalsAreAbsentAndOtherMembersIgnored)
{
    const std::optional<FunctionDefinition> definition = decode(
        R"({"name":"a","description":"b","parameters":"{}","command":null,"workdir":null,"showResult":false,"template":null,"extra":1})");
    ASSERT_TRUE(definition);
    EXPECT_EQ(*definition, (FunctionDefinition{"a", "b", "{}", std::nullopt, std::nullopt, false, std::nullopt}));
    EXPECT_EQ(definition->toJson(), R"({"name":"a","description":"b","parameters":"{}","showResult":false})");
}

TEST(FunctionDefinitionJson, MissingOrWronglyTypedMembersMakeItUnreadable)
{
    const char* failing[] = {
        R"({"description":"b","parameters":"{}"})",
        R"({"name":"a","parameters":"{}"})",
        R"({"name":"a","description":"b"})",
        R"({"name":"a","description":"b","parameters":{"type":"object"}})",
        R"({"name":"a","description":"b","parameters":"{}","command":"run"})",
        R"({"name":"a","description":"b","parameters":"{}","command":["run",1]})",
        R"({"name":"a","description":"b","parameters":"{}","showResult":"yes"})",
        R"({"name":"a","description":"b","parameters":"{}","workdir":3})",
        R"({"name":null,"description":"b","parameters":"{}"})",
    };
    for (const char* text : failing)
        EXPECT_FALSE(decode(text)) << text;
}

TEST(FunctionDefinitionJson, EqualOnlyWhenAllSevenFieldsAre)
{
    const FunctionDefinition base = full();
    QList<FunctionDefinition> variants(7, base);
    variants[0].name = "other";
    variants[1].description = "other";
    variants[2].parameters = "{}";
    variants[3].command = QStringList{"lookup.py", "python3"};
    variants[4].workdir.reset();
    variants[5].showResult = false;
    variants[6].template_.reset();
    EXPECT_EQ(base, full());
    for (const FunctionDefinition& variant : variants)
        EXPECT_FALSE(variant == base) << variant.toJson().toStdString();
}

} // namespace
