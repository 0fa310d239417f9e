/*
 * Tests makeQuery, which turns an optional list of function definitions, a model name and a lazily
 * called instructions function into a ChatQuery. It also tests the image tool definition and the
 * JSON form of ChatQuery. CountingInstructions counts how often the instructions callback runs.
 * This shows the callback is skipped for the two models that take no instructions and called
 * exactly once for any other model. toolNames and tool build and read tool lists for the checks on
 * ordering and schema filtering.
 */
#include "ai/network/OpenAIPrompt.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace {

struct CountingInstructions {
    int calls = 0;
    std::function<QString()> function()
    {
        // The lambda captures this, so the CountingInstructions must outlive every call of the
        // returned function; each test keeps it in scope until the query is built and checked.
        return [this] {
            ++calls;
            return QStringLiteral("instructions");
        };
    }
};

QStringList toolNames(const ChatQuery& query)
{
    QStringList names;
    // A query whose tools are nullopt reads as an empty list, so an absent tools field and an
    // empty one both give no names.
    for (const ChatTool& tool : query.tools.value_or(QList<ChatTool>()))
        names.append(tool.name);
    return names;
}

FunctionDefinition tool(const QString& name, const QString& parameters = QStringLiteral(R"({"type":"object"})"))
{
    FunctionDefinition definition;
    definition.name = name;
    definition.description = name + QStringLiteral(" does things");
    definition.parameters = parameters;
    return definition;
}

TEST(MakeQuery, ModelsThatTakeNoInstructionsGetNoMessagesNoToolsAndNoInstructionsBuilt)
{
    // For exactly these two names, makeQuery drops messages and tools and never calls the
    // instructions function, so calls stays 0 even though a tool was offered.
    for (const QString& model : {QStringLiteral("o1-preview"), QStringLiteral("o1-mini")}) {
        CountingInstructions instructions;
        const ChatQuery query = OpenAIPrompt::makeQuery(QList<FunctionDefinition>{tool("a")}, model,
                                                        instructions.function());
        EXPECT_TRUE(query.messages.isEmpty()) << model.toStdString();
        EXPECT_FALSE(query.tools.has_value());
        EXPECT_EQ(query.model, model);
        EXPECT_EQ(instructions.calls, 0);
    }
}

TEST(MakeQuery, OtherModelsOpenWithOneDeveloperMessageEvenWhenTheNameOnlyResemblesO1)
{
    // Each name differs from the two exact ones only by case, a suffix or a trailing space, so the
    // match is exact and case-sensitive; each gets one developer message from a single
    // instructions call.
    for (const QString& model : {QStringLiteral("gpt-4o"), QStringLiteral("O1-mini"), QStringLiteral("o1-mini-2024"),
                                 QStringLiteral("o1-preview ")}) {
        CountingInstructions instructions;
        // nullopt tools gives no tools field at all, unlike the empty list in the next test, which
        // still yields the image tool.
        const ChatQuery query = OpenAIPrompt::makeQuery(std::nullopt, model, instructions.function());
        ASSERT_EQ(query.messages.size(), 1) << model.toStdString();
        EXPECT_EQ(query.messages[0].role, QStringLiteral("developer"));
        EXPECT_EQ(query.messages[0].content, QStringLiteral("instructions"));
        EXPECT_FALSE(query.tools.has_value());
        EXPECT_EQ(instructions.calls, 1);
    }
}

TEST(MakeQuery, ToolListsStartWithTheImageToolAndKeepTheirOrder)
{
    CountingInstructions instructions;
    // Even an empty definition list yields the image tool first; given definitions then follow in
    // their given order, not sorted by name.
    EXPECT_EQ(toolNames(OpenAIPrompt::makeQuery(QList<FunctionDefinition>{}, "gpt-4o", instructions.function())),
              QStringList{"Dall-E-3"});
    EXPECT_EQ(toolNames(OpenAIPrompt::makeQuery(QList<FunctionDefinition>{tool("b"), tool("a")}, "gpt-4o",
                                                instructions.function())),
              (QStringList{"Dall-E-3", "b", "a"}));
    EXPECT_EQ(toolNames(OpenAIPrompt::makeQuery(QList<FunctionDefinition>{tool("a"), tool("b")}, "gpt-4o",
                                                instructions.function())),
              (QStringList{"Dall-E-3", "a", "b"}));
}

TEST(MakeQuery, ToolWhoseParametersAreNoSchemaIsLeftOutAndUnknownSchemaKeysAreDropped)
{
    CountingInstructions instructions;
    // The schema carries title and examples, which makeQuery drops, while type, required,
    // properties and the nested description survive.
    const QString schema = QStringLiteral(
        R"({"type":"object","title":"dropped","required":["q"],)"
        R"("properties":{"q":{"type":"string","description":"query","examples":["dropped"]}}})");
    const ChatQuery query = OpenAIPrompt::makeQuery(
        QList<FunctionDefinition>{tool("broken", QStringLiteral("[1,2]")), tool("search", schema)}, "gpt-4o",
        instructions.function());
    ASSERT_EQ(toolNames(query), (QStringList{"Dall-E-3", "search"}));
    const QJsonObject parameters = query.tools->at(1).parameters;
    // QJsonObject::keys returns keys in sorted order, so the expected lists are alphabetical
    // whatever the order in the source text.
    EXPECT_EQ(parameters.keys(), (QStringList{"properties", "required", "type"}));
    EXPECT_EQ(parameters["properties"]["q"].toObject().keys(), (QStringList{"description", "type"}));
}

TEST(ImageTool, IsTheDallE3FunctionWithOnePromptProperty)
{
    const QJsonObject json = imageToolDefinition().toJson();
    EXPECT_EQ(json["type"].toString(), QStringLiteral("function"));
    const QJsonObject function = json["function"].toObject();
    EXPECT_EQ(function["name"].toString(), QStringLiteral("Dall-E-3"));
    EXPECT_TRUE(function["description"].toString().startsWith(QStringLiteral("When user asks for a picture")));
    const QJsonObject expectedSchema{
        {"type", "object"},
        {"properties",
         QJsonObject{
             {"prompt", QJsonObject{{"type", "string"}, {"description", "the generated prompt sent to dalle3"}}}}}};
    EXPECT_EQ(function["parameters"].toObject(), expectedSchema);
}

TEST(ChatQueryJson, HoldsModelMessagesAndStreamFlagOnly)
{
    ChatQuery query;
    query.model = QStringLiteral("gpt-4o");
    query.messages = {{QStringLiteral("user"), QStringLiteral("hi")}};
    const QJsonObject expected{{"model", "gpt-4o"},
                               {"messages", QJsonArray{QJsonObject{{"role", "user"}, {"content", "hi"}}}},
                               {"stream", true}};
    // Fields left unset, such as tools, are absent from the JSON, and toJson(true) adds "stream":
    // true beside model and messages.
    EXPECT_EQ(query.toJson(true), expected);
}

} // namespace
