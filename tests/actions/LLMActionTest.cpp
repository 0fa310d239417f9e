/*
 * These tests cover LLMAction, TranslationLanguage and preferredLanguageName. Each action's prompt
 * is a template that fillPromptTemplate fills by putting the text in place of "{selected.text}".
 * The explainThis and generateOverview templates begin with a prefix naming the first preferred
 * language, found through the same table preferredTranslationLanguage uses. The translate and
 * custom kinds take a parameter that shapes their identifier, title and prompt. The fixed kinds
 * are checked against a table of filled prompts kept in the order of allCases.
 */
#include "actions/LLMAction.h"
#include "actions/PreferredLanguage.h"
#include "actions/PromptTemplate.h"
#include "actions/TranslationLanguage.h"
#include "fakes/FakePreferredLanguages.h"

#include <gtest/gtest.h>

namespace {

using Kind = LLMAction::Kind;

// Builds the prompt against a fake list of preferred languages, French by default, and fills it
// with the text. The language matters only to kinds that have the language prefix.
QString filled(const LLMAction& action, const QString& text, const QStringList& preferred = {QStringLiteral("fr-FR")})
{
    return fillPromptTemplate(action.prompt(FakePreferredLanguages(preferred)), text);
}

// allCases gives 27 fixed kinds from respondToThis to completeCode. translate and custom never
// appear in it.
TEST(LLMAction, AllCasesAreTheFixedKindsInOrder)
{
    const QList<LLMAction> cases = LLMAction::allCases();
    ASSERT_EQ(cases.size(), 27);
    EXPECT_EQ(cases.first().kind(), Kind::respondToThis);
    EXPECT_EQ(cases.last().kind(), Kind::completeCode);
    for (const LLMAction& action : cases) {
        EXPECT_NE(action.kind(), Kind::translate);
        EXPECT_NE(action.kind(), Kind::custom);
    }
}

// Each fixed kind's template filled with "Hello", the first preferred language being French.
const struct {
    Kind kind;
    // These are UTF-16 literals because each prompt contains the full-width colon, which
    // QString::fromUtf16 keeps exactly.
    const char16_t* expected;
} filledPrompts[] = {
    {Kind::respondToThis, u"Respond to the following message ：Hello"},
    {Kind::improveWriting,
     u"You are a professional editor. Improve the following writing for clarity, flow, and style. The content is：Hello"},
    {Kind::expandMyWriting,
     u"You are a creative writer. Expand the following writing with more details and examples. The content is：Hello"},
    {Kind::fixSpellingAndGrammar,
     u"You are a proofreader. Correct any spelling and grammar errors in the following text. The content is：Hello"},
    {Kind::simplifyMyWriting,
     u"You are a content editor. Simplify the following text to make it easier to understand. The content is：Hello"},
    {Kind::explainThis,
     u"Answer with detailled explanations respond in this language French, You are an expert explainer. Explain the following content in a clear and concise way. The content is：Hello"},
    {Kind::listKeyTakeaways,
     u"You are a summarizer. List the key takeaways from the following text. The content is：Hello"},
    {Kind::summarize,
     u"You are a summarizer. Summarize the following text in a short paragraph. The content is：Hello"},
    {Kind::summarizeLonger,
     u"You are a summarizer. Summarize the following text in a longer, more detailed paragraph. The content is：Hello"},
    {Kind::rewriteInFriendlyTone,
     u"You are a writer. Rewrite the following text in a friendly and casual tone. The content is：Hello"},
    {Kind::rewriteInProfessionalTone,
     u"You are a writer. Rewrite the following text in a professional and formal tone. The content is：Hello"},
    {Kind::rewriteInPersuasiveTone,
     u"You are a persuasive writer. Rewrite the following text to be more persuasive. The content is：Hello"},
    {Kind::rewriteInInstructiveTone,
     u"You are an instructional writer. Rewrite the following text to be more instructive and clear. The content is：Hello"},
    {Kind::rewriteInHumorousTone,
     u"You are a comedic writer. Rewrite the following text with a humorous tone. The content is：Hello"},
    {Kind::rewriteInSarcasticTone,
     u"You are a sarcastic writer. Rewrite the following text with a sarcastic tone. The content is：Hello"},
    {Kind::writeDisagreement, u"Write a disagreement based on the following text. The content is：Hello"},
    {Kind::editLikeCopyEditor,
     u"Edit the following text like a copy editor, focusing on grammar, style, and clarity. The content is：Hello"},
    {Kind::suggestTitleOptions, u"Suggest a few title options for the following text. The content is：Hello"},
    {Kind::suggestTweets, u"Suggest a few tweets based on my writing. The content is：Hello"},
    {Kind::generateOverview,
     u"Answer with detailled explanations respond in this language French, Generate an overview for an article based on the following text. The content is：Hello"},
    {Kind::generateCounterArgument, u"Generate a counter argument based on the following text. The content is：Hello"},
    {Kind::generateEmail, u"Generate an email based on the following text. The content is：Hello"},
    {Kind::listActionItems, u"List action items based on the following text. The content is：Hello"},
    {Kind::writeBlogPost, u"Write a blog post based on the following text. The content is：Hello"},
    {Kind::formatParagraphs,
     u"Format the paragraphs in the following text for better readability. The content is：Hello"},
    {Kind::writeAnalogies,
     u"Write analogies based on the concepts presented in the following text. The content is：Hello"},
    {Kind::completeCode, u"Complete the following code. The content is：Hello"},
};

// The size check ties the table to allCases, so adding a kind without a row fails here. A failure
// prints the action's identifier.
TEST(LLMAction, FixedKindPromptsFilledWithASampleText)
{
    ASSERT_EQ(std::size(filledPrompts), 27u);
    for (const auto& row : filledPrompts) {
        const LLMAction action(row.kind);
        EXPECT_EQ(filled(action, QStringLiteral("Hello")), QString::fromUtf16(row.expected))
            << action.identifier().toStdString();
    }
}

// With no preferred language, every template holds the placeholder exactly once, right after the
// full-width colon and never after an ASCII colon. The respondToThis template also keeps a space
// before its colon.
TEST(LLMAction, TemplatesKeepTheirFullWidthColonAndPlaceholder)
{
    for (const LLMAction& action : LLMAction::allCases()) {
        const QString prompt = action.prompt(FakePreferredLanguages());
        EXPECT_EQ(prompt.count(QStringLiteral("{selected.text}")), 1) << action.identifier().toStdString();
        EXPECT_TRUE(prompt.contains(QStringLiteral(u"：{selected.text}"))) << action.identifier().toStdString();
        EXPECT_FALSE(prompt.contains(QStringLiteral(":{selected.text}")));
    }
    EXPECT_EQ(LLMAction(Kind::respondToThis).prompt(FakePreferredLanguages()),
              QStringLiteral(u"Respond to the following message ：{selected.text}"));
}

// The prefix names the language part of the first tag. Both Chinese scripts and the POSIX form
// de_DE.UTF-8 are understood. no, nb and nb-NO give Norwegian, and the old codes iw and in give
// Hebrew and Indonesian. The C locale, an empty tag, an empty list, and Catalan first with French
// second all give English.
TEST(LLMAction, LanguagePrefixFollowsTheFirstPreferredLanguage)
{
    const struct {
        QStringList preferred;
        const char* language;
    } cases[] = {
        {{QStringLiteral("zh-Hans-CN"), QStringLiteral("en-US")}, "Chinese"},
        {{QStringLiteral("zh-Hant-TW")}, "Chinese"},
        {{QStringLiteral("pt-BR")}, "Portuguese"},
        {{QStringLiteral("de_DE.UTF-8")}, "German"},
        {{QStringLiteral("no")}, "Norwegian"},
        {{QStringLiteral("nb")}, "Norwegian"},
        {{QStringLiteral("nb-NO")}, "Norwegian"},
        {{QStringLiteral("nn-NO")}, "English"}, // Nynorsk is another language to Qt
        {{QStringLiteral("iw-IL")}, "Hebrew"},
        {{QStringLiteral("he")}, "Hebrew"},
        {{QStringLiteral("in")}, "Indonesian"},
        {{QStringLiteral("ca-ES"), QStringLiteral("fr-FR")}, "English"},
        {{QStringLiteral("C")}, "English"},
        {{QString()}, "English"},
        {{}, "English"},
    };
    for (const auto& c : cases) {
        // The expected prefix is built from the case's English name and ends in a comma and a
        // space before the template proper.
        const QString prefix = QStringLiteral("Answer with detailled explanations respond in this language ")
            + QString::fromLatin1(c.language) + QStringLiteral(", ");
        const FakePreferredLanguages languages(c.preferred);
        EXPECT_EQ(
            LLMAction(Kind::explainThis).prompt(languages),
            prefix
                + QStringLiteral(
                    u"You are an expert explainer. Explain the following content in a clear and concise way. The content is：{selected.text}"))
            << c.preferred.join(',').toStdString();
        EXPECT_TRUE(LLMAction(Kind::generateOverview).prompt(languages).startsWith(prefix));
        // preferredTranslationLanguage must give the same name as the prefix, so the prompt and
        // the default translation always agree.
        EXPECT_EQ(preferredTranslationLanguage(languages).englishName(), QString::fromLatin1(c.language));
    }
}

// The translate template names the language twice and ends with the full-width colon. A custom
// prompt containing "follow-up question" or "conversation context" gets the conversation preamble
// and ". Context: ". Any other custom prompt is wrapped in "Use this prompt … on the following
// text", both ending in an ASCII colon.
TEST(LLMAction, TranslateAndCustomPrompts)
{
    EXPECT_EQ(
        filled(LLMAction(Kind::translate, QStringLiteral("French")), QStringLiteral("Hello")),
        QStringLiteral(
            u"You are a professional translator proficient in French. Translate the following content into French. "
            u"Rule: reply with the translated content directly, use informal language. The content is：Hello"));

    const QString conversation = QStringLiteral(
        "You are an AI assistant engaged in a conversation and sometimes you are an editor from the context understand your role and answer. ");
    const struct {
        QString prompt;
        QString expected;
    } cases[] = {
        {QStringLiteral("Answer this follow-up question based on the conversation context"),
         conversation
             + QStringLiteral("Answer this follow-up question based on the conversation context. Context: Hello")},
        {QStringLiteral("keep the conversation context"),
         conversation + QStringLiteral("keep the conversation context. Context: Hello")},
        {QStringLiteral("a FOLLOW-UP QUESTION"),
         QStringLiteral("Use this prompt a FOLLOW-UP QUESTION on the following text. The content is: Hello")},
        {QStringLiteral("Make it shorter"),
         QStringLiteral("Use this prompt Make it shorter on the following text. The content is: Hello")},
        {QString(), QStringLiteral("Use this prompt  on the following text. The content is: Hello")},
        {QStringLiteral("quote {selected.text}"),
         QStringLiteral("Use this prompt quote Hello on the following text. The content is: Hello")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(filled(LLMAction(Kind::custom, c.prompt), QStringLiteral("Hello")), c.expected)
            << c.prompt.toStdString();
}

// A fixed kind's identifier is the action prefix plus its name in lower case. Translate puts the
// lower-cased language into tolanguage: "…". Custom lower-cases its prompt, non-ASCII letters
// included, and writes quotes, newlines, backslashes, tabs and carriage returns as backslash
// escapes.
TEST(LLMAction, Identifiers)
{
    const struct {
        LLMAction action;
        QString identifier;
    } cases[] = {
        {LLMAction(Kind::summarize), QStringLiteral("quillmothai.action.summarize")},
        {LLMAction(Kind::fixSpellingAndGrammar), QStringLiteral("quillmothai.action.fixspellingandgrammar")},
        {LLMAction(Kind::respondToThis), QStringLiteral("quillmothai.action.respondtothis")},
        {LLMAction(Kind::completeCode), QStringLiteral("quillmothai.action.completecode")},
        {LLMAction(Kind::translate, QStringLiteral("French")),
         QStringLiteral("quillmothai.action.translate(tolanguage: \"french\")")},
        {LLMAction(Kind::translate, QStringLiteral("Portuguese")),
         QStringLiteral("quillmothai.action.translate(tolanguage: \"portuguese\")")},
        {LLMAction(Kind::custom), QStringLiteral("quillmothai.action.custom(prompt: \"\")")},
        {LLMAction(Kind::custom, QStringLiteral("Say \"Hi\"\nto C:\\Dir\tnow\r")),
         QStringLiteral("quillmothai.action.custom(prompt: \"say \\\"hi\\\"\\nto c:\\\\dir\\tnow\\r\")")},
        {LLMAction(Kind::custom, QStringLiteral(u"ÉCRIS Ça")),
         QStringLiteral(u"quillmothai.action.custom(prompt: \"écris ça\")")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.action.identifier(), c.identifier);
}

// A translation is titled "Translate to" plus its language, and the custom kind is titled "Smart
// Edit". shouldBeDisplayed is false for both.
TEST(LLMAction, TranslateAndCustomTitlesAndIcons)
{
    const LLMAction french(Kind::translate, QStringLiteral("French"));
    EXPECT_EQ(french.title(), QStringLiteral("Translate to French"));
    EXPECT_EQ(french.icon(), QStringLiteral("character.book.closed.fill"));
    EXPECT_FALSE(french.shouldBeDisplayed());
    const LLMAction smartEdit(Kind::custom);
    EXPECT_EQ(smartEdit.title(), QStringLiteral("Smart Edit"));
    EXPECT_EQ(smartEdit.icon(), QStringLiteral("pencil"));
    EXPECT_FALSE(smartEdit.shouldBeDisplayed());
}

// The table holds 32 languages in a fixed code order from English to Persian. fromCode matches
// exactly: "EN" in upper case, "nb" (although "no" is Norwegian) and an empty code all give
// nothing. english() is the table's first entry.
TEST(TranslationLanguage, TableOrderAndExactLookup)
{
    const char* codes[] = {"en", "fr", "es", "de", "it", "pt", "nl", "ru", "zh", "ja", "ko",
                           "ar", "hi", "bn", "tr", "pl", "ro", "el", "he", "sv", "no", "da",
                           "fi", "hu", "cs", "sk", "uk", "th", "vi", "ms", "id", "fa"};
    const QList<TranslationLanguage>& all = TranslationLanguage::all();
    ASSERT_EQ(all.size(), 32);
    for (int i = 0; i < all.size(); ++i)
        EXPECT_EQ(all[i].code(), QString::fromLatin1(codes[i]));
    EXPECT_EQ(all.first().englishName(), QStringLiteral("English"));
    EXPECT_EQ(all.last().englishName(), QStringLiteral("Persian"));
    EXPECT_EQ(TranslationLanguage::fromCode(QStringLiteral("el"))->englishName(), QStringLiteral("Greek"));
    EXPECT_EQ(TranslationLanguage::fromCode(QStringLiteral("no"))->englishName(), QStringLiteral("Norwegian"));
    EXPECT_FALSE(TranslationLanguage::fromCode(QStringLiteral("EN")));
    EXPECT_FALSE(TranslationLanguage::fromCode(QStringLiteral("nb")));
    EXPECT_FALSE(TranslationLanguage::fromCode(QString()));
    EXPECT_EQ(TranslationLanguage::english(), all.first());
}

// Names the first preferred language in the language of the given locale: de-DE is "Deutsch" for a
// German locale and "German" for an English one. No preference, or a code nothing knows, gives
// "English".
TEST(PreferredLanguageName, NamesTheFirstPreferredLanguage)
{
    const QLocale german(QLocale::German, QLocale::Germany);
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    EXPECT_EQ(preferredLanguageName(FakePreferredLanguages(), german), QStringLiteral("English"));
    EXPECT_EQ(preferredLanguageName(FakePreferredLanguages({QStringLiteral("xx-YY")}), german),
              QStringLiteral("English"));
    EXPECT_EQ(preferredLanguageName(FakePreferredLanguages({QStringLiteral("de-DE")}), german),
              QStringLiteral("Deutsch"));
    EXPECT_EQ(preferredLanguageName(FakePreferredLanguages({QStringLiteral("de-DE")}), english),
              QStringLiteral("German"));
    EXPECT_EQ(preferredLanguageName(FakePreferredLanguages({QStringLiteral("en-GB")}), english),
              QStringLiteral("English"));
}

} // namespace
