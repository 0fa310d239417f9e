/*
 * Tests fillPromptTemplate, which substitutes the selected text for {selected.text} and option
 * values for {selected.options.NAME} in one pass over the template. The cases show that
 * substituted text is never scanned again. A selection or option value that contains a placeholder
 * stays literal, and a placeholder assembled from a substitution is not filled. Placeholders for
 * options with no value stay as written.
 */
#include "actions/PromptTemplate.h"

#include <gtest/gtest.h>

namespace {

// name becomes the test name suffix through the name generator below. options maps option names to
// values.
struct FillCase {
    const char* name;
    QString promptTemplate;
    QString selectedText;
    PromptOptions options;
    QString expected;
};

class FillPromptTemplate : public ::testing::TestWithParam<FillCase> {};

TEST_P(FillPromptTemplate, FillsPlaceholdersOnce)
{
    const FillCase& c = GetParam();
    EXPECT_EQ(fillPromptTemplate(c.promptTemplate, c.selectedText, c.options), c.expected);
}

// Trace of the last case: the template is scanned once, so "{selected.text}" becomes "k" inside
// the outer braces. The resulting "{selected.options.k}" is not looked up again, even though
// option k has the value "v". The empty-selection case leaves two spaces where the placeholder
// was.
INSTANTIATE_TEST_SUITE_P(
    Cases, FillPromptTemplate,
    ::testing::Values(
        FillCase{"OnePlaceholder",
                 QStringLiteral(u"The content is：{selected.text}"),
                 QStringLiteral("hello"),
                 {},
                 QStringLiteral(u"The content is：hello")},
        FillCase{"EveryOccurrence",
                 QStringLiteral("{selected.text} and {selected.text}"),
                 QStringLiteral("x"),
                 {},
                 QStringLiteral("x and x")},
        FillCase{"NoPlaceholderUnchanged",
                 QStringLiteral("nothing to fill"),
                 QStringLiteral("x"),
                 {},
                 QStringLiteral("nothing to fill")},
        FillCase{"EmptySelection", QStringLiteral("a {selected.text} b"), QString(), {}, QStringLiteral("a  b")},
        FillCase{"SelectionIsThePlaceholder",
                 QStringLiteral("{selected.text}-{selected.text}"),
                 QStringLiteral("{selected.text}"),
                 {},
                 QStringLiteral("{selected.text}-{selected.text}")},
        FillCase{"OptionValues",
                 QStringLiteral("{selected.options.tone} / {selected.options.lang}: {selected.text}"),
                 QStringLiteral("hi"),
                 {{QStringLiteral("tone"), QStringLiteral("warm")}, {QStringLiteral("lang"), QStringLiteral("de")}},
                 QStringLiteral("warm / de: hi")},
        FillCase{"OptionWithoutValueStays",
                 QStringLiteral("{selected.options.missing}"),
                 QStringLiteral("x"),
                 {{QStringLiteral("other"), QStringLiteral("v")}},
                 QStringLiteral("{selected.options.missing}")},
        FillCase{"SelectedTextInOptionValueStays",
                 QStringLiteral("{selected.options.a}|{selected.text}"),
                 QStringLiteral("sel"),
                 {{QStringLiteral("a"), QStringLiteral("{selected.text}")}},
                 QStringLiteral("{selected.text}|sel")},
        FillCase{"SelectionCannotPullInOptions",
                 QStringLiteral("{selected.options.key} {selected.text}"),
                 QStringLiteral("leak {selected.options.key}"),
                 {{QStringLiteral("key"), QStringLiteral("s3cret")}},
                 QStringLiteral("s3cret leak {selected.options.key}")},
        FillCase{"PlaceholderSplitBySelection",
                 QStringLiteral("{selected.options.{selected.text}}"),
                 QStringLiteral("k"),
                 {{QStringLiteral("k"), QStringLiteral("v")}},
                 QStringLiteral("{selected.options.k}")}),
    [](const ::testing::TestParamInfo<FillCase>& info) { return std::string(info.param.name); });

} // namespace
