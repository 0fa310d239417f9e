/*
 * Checks the template renderers used by the AI features. renderActionTemplate fills double-brace
 * variables from the selection context and the optional prompt options, without HTML escaping, and
 * leaves single braces as literal text. renderTemplate logs one line and gives empty text on a
 * syntax error. renderToolTemplate takes its variables from a tool's JSON arguments object, plus
 * system.language from FakePreferredLanguages, and rejects anything that does not decode to a JSON
 * object.
 */
#include "ai/ToolTemplates.h"
#include "fakes/FakePreferredLanguages.h"
#include "support/LogCapture.h"
#include "support/QtPrinters.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

// The text and URL contain <, >, quotes and &, so any HTML escaping would show up in the expected
// output.
const ChatContext kContext{R"(<b>"Tom" & 'Jerry'</b>)", "https://example.org/?a=1&b=2", "org.example.Editor"};

TEST(RenderActionTemplate, FillsSelectedAndOptionsWithoutEscapingAndLeavesSingleBracesAlone)
{
    struct Case {
        const char* templateText;
        std::optional<PromptOptions> options;
        QString expected;
    };
    // Triple braces render the bare value. Single braces stay literal. Missing options render as
    // empty text. An empty PromptOptions still opens the {{#options}} section, while no options at
    // all skips it.
    const Case cases[] = {
        {"{{selected.text}}|{{ selected.webPageURL }}|{{selected.bundleID}}", std::nullopt,
         R"(<b>"Tom" & 'Jerry'</b>|https://example.org/?a=1&b=2|org.example.Editor)"},
        {"{selected.text} {selected.options.lang} {{{selected.bundleID}}}", std::nullopt,
         "{selected.text} {selected.options.lang} org.example.Editor"},
        {"To {{options.lang}}: {selected.text}", PromptOptions{{"lang", "Français"}}, "To Français: {selected.text}"},
        {"[{{options.lang}}][{{options}}]", std::nullopt, "[][]"},
        {"{{#options}}has options{{/options}}", PromptOptions{}, "has options"},
        {"{{#options}}has options{{/options}}", std::nullopt, ""},
        {"no variables at all", std::nullopt, "no variables at all"},
    };
    LogCapture log;
    for (const Case& c : cases)
        EXPECT_EQ(renderActionTemplate(c.templateText, kContext, c.options), c.expected) << c.templateText;
    // None of these templates may log anything.
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST(RenderTemplate, SyntaxErrorLogsOneLineAndGivesEmptyText)
{
    for (const char* broken : {"{{#open}} never closed", "{{/close}}", "{{ unterminated"}) {
        LogCapture log;
        // Each broken template must give an empty string rather than partial output.
        EXPECT_EQ(renderTemplate(broken, {{"open", true}}), QString()) << broken;
        ASSERT_EQ(log.lines().size(), 1) << broken;
        EXPECT_TRUE(log.lines().first().startsWith("Failed to render template: ")) << log.lines().first().toStdString();
    }
}

class RenderToolTemplate : public ::testing::Test {
protected:
    // Pins the default locale to US English, so language names render in English whatever the
    // machine's locale is. The destructor restores the system locale.
    RenderToolTemplate() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    ~RenderToolTemplate() override { QLocale::setDefault(QLocale::system()); }

    FakePreferredLanguages languages;
};

TEST_F(RenderToolTemplate, ArgumentsOfEveryJsonKindAndTheSystemLanguageAreVariables)
{
    // "fr-FR" must render as "French", in English because of the fixture's locale, and rendering
    // logs the line "language French".
    languages.list = {"fr-FR"};
    LogCapture log;
    const QString rendered = renderToolTemplate(
        "{{query}} {{n}} {{f}} {{#b}}yes{{/b}}{{^no}}no{{/no}} {{o.k}} {{#l}}{{.}},{{/l}} [{{nothing}}] {{system.language}}",
        R"({"query":"<a&b>","n":3,"f":2.5,"b":true,"no":false,"o":{"k":"v"},"l":["x","y"],"nothing":null})", languages);
    // Strings stay unescaped. Numbers keep their JSON form, so 3 and 2.5. A false value opens the
    // {{^no}} inverted section, and null renders as empty text.
    EXPECT_EQ(rendered, "<a&b> 3 2.5 yesno v x,y, [] French");
    EXPECT_EQ(log.lines(), QStringList{"language French"});
}

TEST_F(RenderToolTemplate, SystemReplacesAnArgumentOfThatName)
{
    // An argument named "system" is replaced by the built-in one, so {{system}} renders empty.
    // With no preferred languages, the language comes out as "English".
    EXPECT_EQ(renderToolTemplate("[{{system}}] {{system.language}}", R"({"system":"mine"})", languages), "[] English");
    EXPECT_EQ(renderToolTemplate("{{system.language}}", "{}", languages), "English");
}

TEST_F(RenderToolTemplate, ArgumentsThatAreNoObjectLogAndGiveEmptyText)
{
    struct Case {
        QString arguments;
        QString line;
    };
    // Arrays, text that is not JSON and empty text all fail to decode. A lone surrogate, 0xD800,
    // fails earlier, in the conversion of the string to bytes.
    const Case cases[] = {
        {"[1,2]", "Failed to decode JSON."},
        {"not json", "Failed to decode JSON."},
        {"", "Failed to decode JSON."},
        {QString(QChar(0xD800)) + "{}", "Failed to convert string to data."},
    };
    for (const Case& c : cases) {
        LogCapture log;
        EXPECT_EQ(renderToolTemplate("{{system.language}}", c.arguments, languages), QString());
        EXPECT_EQ(log.lines(), QStringList{c.line}) << c.arguments.toStdString();
    }
}

} // namespace
