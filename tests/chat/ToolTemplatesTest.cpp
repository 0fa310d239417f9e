/*
 * Tests pin down how chat templates are rendered. renderActionTemplate fills double-brace
 * selected.* and options.* names without escaping. renderTemplate turns a syntax error into empty
 * text and one log line. renderToolTemplate decodes JSON arguments into variables, adds
 * system.language from the preferred languages, and stops nesting, output length and work at fixed
 * bounds. TemplateEngine::render reports which pieces of the result were inserted values, and
 * actionPromptMessage uses that so single-brace placeholders are filled only in the template's own
 * text. Each test reads its log through LogCapture, so the exact lines logged are part of what is
 * checked.
 */
#include "chat/ToolTemplates.h"
#include "chat/TemplateEngine.h"
#include "fakes/FakePreferredLanguages.h"
#include "support/LogCapture.h"
#include "support/QtPrinters.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

// The text holds HTML-special characters and the URL an ampersand, so any escaping would show up
// in the expected output. The three fields are read back as selected.text, selected.webPageURL and
// selected.bundleID.
const ChatContext kContext{R"(<b>"Tom" & 'Jerry'</b>)", "https://example.org/?a=1&b=2", "org.example.Editor"};

TEST(RenderActionTemplate, FillsSelectedAndOptionsWithoutEscapingAndLeavesSingleBracesAlone)
{
    struct Case {
        const char* templateText;
        std::optional<PromptOptions> options;
        QString expected;
    };
    // Single braces stay literal, while triple braces insert a value unescaped. With no options,
    // {{options.lang}} and {{options}} both render empty. An empty PromptOptions still opens
    // {{#options}}, but std::nullopt does not.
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
    // None of these successful renders may log anything.
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST(RenderTemplate, SyntaxErrorLogsOneLineAndGivesEmptyText)
{
    // The three inputs are an unclosed section, a closing tag with no opening tag, and a tag that
    // never ends. Each gives a null QString and exactly one prefixed log line.
    for (const char* broken : {"{{#open}} never closed", "{{/close}}", "{{ unterminated"}) {
        LogCapture log;
        EXPECT_EQ(renderTemplate(broken, {{"open", true}}), QString()) << broken;
        ASSERT_EQ(log.lines().size(), 1) << broken;
        EXPECT_TRUE(log.lines().first().startsWith("Failed to render template: ")) << log.lines().first().toStdString();
    }
}

class RenderToolTemplate : public ::testing::Test {
protected:
    // Pinning the default locale to US English makes language names come out as "French" or
    // "English". The destructor restores the system locale so later tests are unaffected.
    RenderToolTemplate() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    ~RenderToolTemplate() override { QLocale::setDefault(QLocale::system()); }

    FakePreferredLanguages languages;
};

// Each JSON kind becomes a variable. A string is inserted as is ("<a&b>"), numbers print as 3 and
// 2.5, true opens a section, false opens an inverted one, an object is read through a dotted name,
// a list is iterated with {{.}}, and null prints nothing. Rendering also logs the language it
// picked.
TEST_F(RenderToolTemplate, ArgumentsOfEveryJsonKindAndTheSystemLanguageAreVariables)
{
    languages.list = {"fr-FR"};
    LogCapture log;
    const QString rendered = renderToolTemplate(
        "{{query}} {{n}} {{f}} {{#b}}yes{{/b}}{{^no}}no{{/no}} {{o.k}} {{#l}}{{.}},{{/l}} [{{nothing}}] {{system.language}}",
        R"({"query":"<a&b>","n":3,"f":2.5,"b":true,"no":false,"o":{"k":"v"},"l":["x","y"],"nothing":null})", languages);
    EXPECT_EQ(rendered, "<a&b> 3 2.5 yesno v x,y, [] French");
    EXPECT_EQ(log.lines(), QStringList{"language French"});
}

TEST_F(RenderToolTemplate, SystemReplacesAnArgumentOfThatName)
{
    // An argument named "system" is hidden, so {{system}} renders empty. When the fake's list is
    // left unset, system.language comes out as English.
    EXPECT_EQ(renderToolTemplate("[{{system}}] {{system.language}}", R"({"system":"mine"})", languages), "[] English");
    EXPECT_EQ(renderToolTemplate("{{system.language}}", "{}", languages), "English");
}

TEST_F(RenderToolTemplate, ArgumentsThatAreNoObjectLogAndGiveEmptyText)
{
    struct Case {
        QString arguments;
        QString line;
    };
    // An array, text that is not JSON and an empty string all fail JSON decoding. A lone high
    // surrogate fails earlier, at conversion to bytes. The only log line is the failure, so no
    // language is resolved in these cases.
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

namespace {

// The cases cover the following: {{x}}, {{{x}}} and {{& x }} print alike, and list items are
// pushed while outer names stay visible. An empty list is false, and a missing middle key prints
// nothing. Comments vanish, and delimiters can be changed and changed back. A standalone tag or
// comment line is dropped with its line end, including \r\n, but a tag sharing its line with text
// or another tag keeps the spaces around it. Partials render empty.
TEST(TemplateEngine, SectionsCommentsDelimitersAndStandaloneLines)
{
    struct Case {
        const char* templateText;
        const char* expected;
    };
    const QVariantMap context{{"name", "moth"},
                              {"list", QVariantList{QVariantMap{{"k", "a"}}, QVariantMap{{"k", "b"}}}},
                              {"empty", QVariantList{}},
                              {"no", false},
                              {"outer", QVariantMap{{"inner", QVariantMap{{"v", "deep"}}}}}};
    const Case cases[] = {
        {"{{name}} {{{name}}} {{& name }}", "moth moth moth"},
        {"{{#list}}{{k}}{{name}};{{/list}}", "amoth;bmoth;"},
        {"{{#empty}}x{{/empty}}{{^empty}}none{{/empty}}{{^no}}!{{/no}}", "none!"},
        {"{{outer.inner.v}} [{{outer.missing.v}}] {{#outer}}{{inner.v}}{{/outer}}", "deep [] deep"},
        {"a{{! a comment }}b", "ab"},
        {"{{=<% %>=}}<% name %> {{name}} <%={{ }}=%>{{name}}", "moth {{name}} moth"},
        {"begin\n  {{#list}}\n- {{k}}\n  {{/list}}\nend\n", "begin\n- a\n- b\nend\n"},
        {"  {{! standalone }}\r\nline", "line"},
        {"keep {{#list}}{{/list}} spaces\n", "keep  spaces\n"},
        {"a{{name}}  {{! after a variable }}\nb", "amoth  \nb"},
        {"{{! before text }} x\n  {{! last line }}", " x\n"},
        {"{single} {{>partial}}.", "{single} ."},
    };
    for (const Case& c : cases) {
        // Success is shown by an empty error, and text() gives the whole output.
        const TemplateEngine::Rendering rendering = TemplateEngine::render(c.templateText, context);
        EXPECT_EQ(rendering.error, QString()) << c.templateText;
        EXPECT_EQ(rendering.text(), c.expected) << c.templateText;
    }
}

TEST(TemplateEngine, TellsTheTemplatesTextFromTheValuesItPutIn)
{
    const TemplateEngine::Rendering rendering = TemplateEngine::render(
        "Say {{a}}{{b}}, {{#l}}[{{.}}]{{/l}}", {{"a", "{x}"}, {"b", "y"}, {"l", QVariantList{"1", "2"}}});
    // Adjacent inserted values merge into one piece marked true ("{x}y"), and literal template
    // text between them is marked false. That marking is what lets later placeholder filling skip
    // inserted text.
    EXPECT_EQ(
        rendering.pieces,
        (QList<TemplateEngine::Piece>{
            {"Say ", false}, {"{x}y", true}, {", [", false}, {"1", true}, {"][", false}, {"2", true}, {"]", false}}));
}

// Arguments come from the service and selections from other programs: what they hold is text to show,
// never a template, and no template or context can make rendering grow without bound.
TEST_F(RenderToolTemplate, ArgumentsAreDataNeverTemplates)
{
    struct Case {
        const char* templateText;
        const char* arguments;
        const char* expected;
    };
    // Tags inside an argument's value print literally. A partial tag renders empty even when an
    // argument of that name holds template text.
    const Case cases[] = {
        {"[{{q}}]", R"({"q":"{{>q}}"})", "[{{>q}}]"},
        {"[{{>q}}]", R"({"q":"{{>q}}"})", "[]"},
        {"[{{q}}]", R"({"q":"{{system.language}}"})", "[{{system.language}}]"},
        {"[{{>q}}]", R"({"q":"{{system.language}}"})", "[]"},
        {"{{#l}}{{.}}{{/l}}", R"({"l":["{{#l}}","{{/l}}","{{.}}"]})", "{{#l}}{{/l}}{{.}}"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        EXPECT_EQ(renderToolTemplate(c.templateText, c.arguments, languages), c.expected) << c.templateText;
        EXPECT_EQ(log.lines(), QStringList{"language English"}) << c.templateText;
    }
}

TEST_F(RenderToolTemplate, NestingOutputAndWorkAreBoundedWithAVisibleReason)
{
    struct Case {
        const char* name;
        QString templateText;
        QString arguments;
        QString reason;
    };
    // Lists of 100 nested four deep, each pass printing a text of 1,000: 100 million characters.
    const QString big = QString(1000, QLatin1Char('x'));
    // 100 ones nested five deep gives 100^5, ten thousand million passes. 100,000 nested twice
    // gives the same count, and 1,999 three deep gives about 8 thousand million. Each is far past
    // 4,000,000 steps.
    const QString hundred = "[" + QStringList(100, "1").join(",") + "]";
    const QString hundredThousand = "[" + QStringList(100'000, "1").join(",") + "]";
    const QString nearlyTwoThousand = "[" + QStringList(1'999, "1").join(",") + "]";
    // A name of 1,000 keys, found in a map 1,000 deep, looked up in 4 million passes or in 5,000: each
    // key is a step.
    const QString thousandKeys = QStringList(1000, "a").join(".");
    // "a" holds 999 further nested {"a":…} objects ending in "x", so the 1,000-key name a.a.….a
    // reaches "x". "l" has 160 entries, and 160^3 = 4,096,000 passes. "k" has 5,000 entries, and
    // 1,000 key steps times 5,000 passes is 5 million.
    const QString deepArguments = QString(R"({"l":[%1],"k":[%2],"a":%3"x"%4})")
                                      .arg(QStringList(160, "1").join(","), QStringList(5000, "1").join(","),
                                           QString(R"({"a":)").repeated(999), QString("}").repeated(999));
    // A key of 100,000 characters, looked up in 5,000 passes: it costs a step for each 64 characters.
    const QString longKey(100'000, QLatin1Char('k'));
    // One lookup of the 100,000-character key costs about 100,000 / 64 ≈ 1,563 steps. Over the
    // 5,000 entries of "k" that is about 7.8 million.
    const QString longKeyArguments = QString(R"({"k":[%1],"%2":"x","a":{"%2":true}})")
                                         .arg(QStringList(5000, "1").join(","), longKey);
    const Case cases[] = {
        {"20,000 nested sections", QString("{{#a}}").repeated(20'000) + QString("{{/a}}").repeated(20'000),
         R"({"a":true})", "sections are nested deeper than 64"},
        {"output of 100 million characters", "{{#l}}{{#l}}{{#l}}{{#l}}{{t}}{{/l}}{{/l}}{{/l}}{{/l}}",
         QString(R"({"l":%1,"t":"%2"})").arg(hundred, big), "the rendered text is longer than 1048576 characters"},
        {"ten thousand million silent passes", QString("{{#l}}").repeated(5) + QString("{{/l}}").repeated(5),
         QString(R"({"l":%1})").arg(hundred), "rendering takes more than 4000000 steps"},
        {"ten thousand million empty passes", "{{#l}}{{#l}}{{/l}}{{/l}}", QString(R"({"l":%1})").arg(hundredThousand),
         "rendering takes more than 4000000 steps"},
        {"eight thousand million empty passes, three deep", "{{#l}}{{#l}}{{#l}}{{/l}}{{/l}}{{/l}}",
         QString(R"({"l":%1})").arg(nearlyTwoThousand), "rendering takes more than 4000000 steps"},
        {"ten thousand million passes that print nothing", "{{#l}}{{#l}}{{none}}{{/l}}{{/l}}",
         QString(R"({"l":%1})").arg(hundredThousand), "rendering takes more than 4000000 steps"},
        {"a variable of 1,000 keys in 4 million passes", "{{#l}}{{#l}}{{#l}}{{" + thousandKeys + "}}{{/l}}{{/l}}{{/l}}",
         deepArguments, "rendering takes more than 4000000 steps"},
        {"a variable of 1,000 keys in 5,000 passes", "{{#k}}{{" + thousandKeys + "}}{{/k}}", deepArguments,
         "rendering takes more than 4000000 steps"},
        {"a section of 1,000 keys in 5,000 passes", "{{#k}}{{#" + thousandKeys + "}}{{/" + thousandKeys + "}}{{/k}}",
         deepArguments, "rendering takes more than 4000000 steps"},
        {"an inverted section of 1,000 keys in 5,000 passes",
         "{{#k}}{{^" + thousandKeys + "}}{{/" + thousandKeys + "}}{{/k}}", deepArguments,
         "rendering takes more than 4000000 steps"},
        {"a variable of a 100,000-character key in 5,000 passes", "{{#k}}{{" + longKey + "}}{{/k}}", longKeyArguments,
         "rendering takes more than 4000000 steps"},
        {"a section whose second key has 100,000 characters, in 5,000 passes",
         "{{#k}}{{#a." + longKey + "}}{{/a." + longKey + "}}{{/k}}", longKeyArguments,
         "rendering takes more than 4000000 steps"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        QString failure;
        // The optional fourth argument receives the bare reason. The log holds the language line
        // and then the same reason behind the usual prefix.
        EXPECT_EQ(renderToolTemplate(c.templateText, c.arguments, languages, &failure), QString()) << c.name;
        EXPECT_EQ(failure, c.reason) << c.name;
        EXPECT_EQ(log.lines(), (QStringList{"language English", "Failed to render template: " + c.reason})) << c.name;
    }
    // Just inside the bound.
    const QString deepest = QString("{{#a}}").repeated(64) + "in" + QString("{{/a}}").repeated(64);
    EXPECT_EQ(renderToolTemplate(deepest, R"({"a":true})", languages), "in");
    EXPECT_EQ(renderToolTemplate("{{" + thousandKeys + "}}", deepArguments, languages), "x");
    EXPECT_EQ(renderToolTemplate("{{" + longKey + "}}{{#a." + longKey + "}}!{{/a." + longKey + "}}", longKeyArguments,
                                 languages),
              "x!");
    EXPECT_EQ(renderToolTemplate("{{#l}}x{{/l}}", QString(R"({"l":%1})").arg(hundredThousand), languages),
              QString(100'000, QLatin1Char('x')));
}

TEST(ActionPromptMessage, FillsOnlyThePromptsOwnPlaceholders)
{
    const PromptOptions options{{"key", "secret"}};
    struct Case {
        const char* templateText;
        QString selection;
        QString expected;
    };
    // Placeholders that arrive inside the selection stay as typed. The template's own
    // {selected.text} and {selected.options.key} are filled, including when {{options.key}} was
    // filled first.
    const Case cases[] = {
        {"Say {{selected.text}}", "hello {selected.options.key} world", "Say hello {selected.options.key} world"},
        {"Say {{selected.text}} {selected.text}", "{selected.text}", "Say {selected.text} {selected.text}"},
        {"{{selected.text}} with {selected.options.key}", "a", "a with secret"},
        {"{{options.key}} {selected.text}", "b", "secret b"},
    };
    for (const Case& c : cases) {
        QString failure;
        EXPECT_EQ(actionPromptMessage(c.templateText, {c.selection, "", ""}, options, &failure), c.expected)
            << c.templateText;
        // A successful build leaves the failure text empty.
        EXPECT_EQ(failure, QString());
    }

    // A selection of 64 KB made of placeholders gives a message of the same length: nothing inserted
    // is searched again, so nothing grows.
    const QString selection = QString("x{selected.text}").repeated(4096);
    const QString message = actionPromptMessage("{{selected.text}}", {selection, "", ""}, options, nullptr);
    EXPECT_EQ(message, selection);
}

} // namespace
