/*
 * Gives each AI action kind its translated title, icon, text form, identifier, prompt and display
 * flag. The kinds without an argument read all of this from one row of a fixed table, found by a
 * linear search. Translate and custom carry an argument and are handled in each method's switch
 * before the table is searched. The identifier is the lowercased text form behind a prefix. The
 * prompt is either a row's template, sometimes preceded by a language instruction, or text built
 * around the argument.
 */
#include "actions/LLMAction.h"

#include "actions/PreferredLanguage.h"
#include "actions/TranslationLanguage.h"

#include <QCoreApplication>

namespace {

using Kind = LLMAction::Kind;

// There is one row per kind that takes no argument. Translate and custom have no row.
struct FixedKind {
    Kind kind;
    // The name is the kind's text form and, lowercased, the tail of its identifier, so changing it
    // orphans the identifier stored in the pinned and ordered lists.
    const char* caseName;
    // QT_TRANSLATE_NOOP3 expands to a brace pair of source text and comment, which fills this
    // struct, and marks the text for the translation tools. title() translates it at call time in
    // the same context.
    struct {
        const char* source;
        const char* comment;
    } title;
    const char* icon;
    bool shouldBeDisplayed;
    // When set, an instruction naming the preferred translation language is put before the
    // template; in the table only explainThis and generateOverview set it.
    bool answersInPreferredLanguage;
    // The templates are UTF-16 literals because they hold full-width colons, which Latin-1 cannot
    // carry; prompt() reads them with QString::fromUtf16.
    const char16_t* promptTemplate;
};

// The fixed kinds in their declared order. The templates are sent as they stand: the full-width
// colons and the spelling of the language prefix below are part of what the service receives.
// clang-format off
const FixedKind fixedKinds[] = {
    {Kind::respondToThis, "respondToThis", QT_TRANSLATE_NOOP3("LLMAction", "Respond To this", "AI action to respond to selected text"), "arrow.uturn.right", false, false,
     u"Respond to the following message ：{selected.text}"},
    {Kind::improveWriting, "improveWriting", QT_TRANSLATE_NOOP3("LLMAction", "Improve Writing", "AI action to improve writing"), "pencil.and.outline", false, false,
     u"You are a professional editor. Improve the following writing for clarity, flow, and style. The content is：{selected.text}"},
    {Kind::expandMyWriting, "expandMyWriting", QT_TRANSLATE_NOOP3("LLMAction", "Expand My Writing", "AI action to expand writing"), "text.badge.plus", false, false,
     u"You are a creative writer. Expand the following writing with more details and examples. The content is：{selected.text}"},
    {Kind::fixSpellingAndGrammar, "fixSpellingAndGrammar", QT_TRANSLATE_NOOP3("LLMAction", "Fix Spelling and Grammar", "AI action to fix spelling and grammar"), "checkmark.seal", false, false,
     u"You are a proofreader. Correct any spelling and grammar errors in the following text. The content is：{selected.text}"},
    {Kind::simplifyMyWriting, "simplifyMyWriting", QT_TRANSLATE_NOOP3("LLMAction", "Simplify My Writing", "AI action to simplify writing"), "text.line.first.and.arrowtriangle.forward", false, false,
     u"You are a content editor. Simplify the following text to make it easier to understand. The content is：{selected.text}"},
    {Kind::explainThis, "explainThis", QT_TRANSLATE_NOOP3("LLMAction", "Explain This", "AI action to explain selected text"), "lightbulb.circle", true, true,
     u"You are an expert explainer. Explain the following content in a clear and concise way. The content is：{selected.text}"},
    {Kind::listKeyTakeaways, "listKeyTakeaways", QT_TRANSLATE_NOOP3("LLMAction", "List Key Takeaways", "AI action to list key takeaways"), "list.bullet.clipboard", true, false,
     u"You are a summarizer. List the key takeaways from the following text. The content is：{selected.text}"},
    {Kind::summarize, "summarize", QT_TRANSLATE_NOOP3("LLMAction", "Summarize", "AI action to summarize text"), "doc.plaintext", true, false,
     u"You are a summarizer. Summarize the following text in a short paragraph. The content is：{selected.text}"},
    {Kind::summarizeLonger, "summarizeLonger", QT_TRANSLATE_NOOP3("LLMAction", "Summarize Longer", "AI action to create longer summary"), "doc.plaintext.fill", true, false,
     u"You are a summarizer. Summarize the following text in a longer, more detailed paragraph. The content is：{selected.text}"},
    {Kind::rewriteInFriendlyTone, "rewriteInFriendlyTone", QT_TRANSLATE_NOOP3("LLMAction", "Rewrite in Friendly Tone", "AI action to rewrite in friendly tone"), "face.smiling", false, false,
     u"You are a writer. Rewrite the following text in a friendly and casual tone. The content is：{selected.text}"},
    {Kind::rewriteInProfessionalTone, "rewriteInProfessionalTone", QT_TRANSLATE_NOOP3("LLMAction", "Rewrite in Professional Tone", "AI action to rewrite in professional tone"), "briefcase.fill", false, false,
     u"You are a writer. Rewrite the following text in a professional and formal tone. The content is：{selected.text}"},
    {Kind::rewriteInPersuasiveTone, "rewriteInPersuasiveTone", QT_TRANSLATE_NOOP3("LLMAction", "Rewrite in Persuasive Tone", "AI action to rewrite in persuasive tone"), "megaphone.fill", false, false,
     u"You are a persuasive writer. Rewrite the following text to be more persuasive. The content is：{selected.text}"},
    {Kind::rewriteInInstructiveTone, "rewriteInInstructiveTone", QT_TRANSLATE_NOOP3("LLMAction", "Rewrite in Instructive Tone", "AI action to rewrite in instructive tone"), "book.pages", false, false,
     u"You are an instructional writer. Rewrite the following text to be more instructive and clear. The content is：{selected.text}"},
    {Kind::rewriteInHumorousTone, "rewriteInHumorousTone", QT_TRANSLATE_NOOP3("LLMAction", "Rewrite in Humorous Tone", "AI action to rewrite in humorous tone"), "pencil.and.outline", false, false,
     u"You are a comedic writer. Rewrite the following text with a humorous tone. The content is：{selected.text}"},
    {Kind::rewriteInSarcasticTone, "rewriteInSarcasticTone", QT_TRANSLATE_NOOP3("LLMAction", "Rewrite in Sarcastic Tone", "AI action to rewrite in sarcastic tone"), "text.bubble", false, false,
     u"You are a sarcastic writer. Rewrite the following text with a sarcastic tone. The content is：{selected.text}"},
    {Kind::writeDisagreement, "writeDisagreement", QT_TRANSLATE_NOOP3("LLMAction", "Write Disagreement", "AI action to write disagreement"), "exclamationmark.bubble", false, false,
     u"Write a disagreement based on the following text. The content is：{selected.text}"},
    {Kind::editLikeCopyEditor, "editLikeCopyEditor", QT_TRANSLATE_NOOP3("LLMAction", "Edit Like Copy Editor", "AI action to edit like copy editor"), "highlighter", false, false,
     u"Edit the following text like a copy editor, focusing on grammar, style, and clarity. The content is：{selected.text}"},
    {Kind::suggestTitleOptions, "suggestTitleOptions", QT_TRANSLATE_NOOP3("LLMAction", "Suggest Title Options", "AI action to suggest title options"), "textformat.size", true, false,
     u"Suggest a few title options for the following text. The content is：{selected.text}"},
    {Kind::suggestTweets, "suggestTweets", QT_TRANSLATE_NOOP3("LLMAction", "Suggest Tweets", "AI action to suggest tweets"), "at.circle", true, false,
     u"Suggest a few tweets based on my writing. The content is：{selected.text}"},
    {Kind::generateOverview, "generateOverview", QT_TRANSLATE_NOOP3("LLMAction", "Generate Overview", "AI action to generate overview"), "doc.text.magnifyingglass", true, true,
     u"Generate an overview for an article based on the following text. The content is：{selected.text}"},
    {Kind::generateCounterArgument, "generateCounterArgument", QT_TRANSLATE_NOOP3("LLMAction", "Generate Counter Argument", "AI action to generate counter argument"), "arrow.left.arrow.right.circle", false, false,
     u"Generate a counter argument based on the following text. The content is：{selected.text}"},
    {Kind::generateEmail, "generateEmail", QT_TRANSLATE_NOOP3("LLMAction", "Generate Email", "AI action to generate email"), "envelope.fill", true, false,
     u"Generate an email based on the following text. The content is：{selected.text}"},
    {Kind::listActionItems, "listActionItems", QT_TRANSLATE_NOOP3("LLMAction", "List Action Items", "AI action to list action items"), "checklist", true, false,
     u"List action items based on the following text. The content is：{selected.text}"},
    {Kind::writeBlogPost, "writeBlogPost", QT_TRANSLATE_NOOP3("LLMAction", "Write Blog Post", "AI action to write blog post"), "newspaper", true, false,
     u"Write a blog post based on the following text. The content is：{selected.text}"},
    {Kind::formatParagraphs, "formatParagraphs", QT_TRANSLATE_NOOP3("LLMAction", "Format Paragraphs", "AI action to format paragraphs"), "text.justify.left", false, false,
     u"Format the paragraphs in the following text for better readability. The content is：{selected.text}"},
    {Kind::writeAnalogies, "writeAnalogies", QT_TRANSLATE_NOOP3("LLMAction", "Write Analogies", "AI action to write analogies"), "arrow.triangle.branch", false, false,
     u"Write analogies based on the concepts presented in the following text. The content is：{selected.text}"},
    {Kind::completeCode, "completeCode", QT_TRANSLATE_NOOP3("LLMAction", "Complete Code", "AI action to complete code"), "curlybraces.square", false, false,
     u"Complete the following code. The content is：{selected.text}"},
};
// clang-format on

const FixedKind& fixedKind(Kind kind)
{
    // A linear search runs on each call and returns the first row with the kind.
    for (const FixedKind& row : fixedKinds) {
        if (row.kind == kind)
            return row;
    }
    // This is reached only for a kind without a row, translate or custom, and that is undefined
    // behaviour; every caller here handles those two first.
    Q_UNREACHABLE();
}

// The argument as a quoted text: quotation marks and backslashes escaped, line breaks and tabs spelled.
QString quoted(const QString& text)
{
    // For example, a"b followed by a line break gives "a\"b\n", with the backslash and n as two
    // characters. Other control characters are copied as they are.
    QString result = QStringLiteral("\"");
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '"':
            result += QStringLiteral("\\\"");
            break;
        case '\\':
            result += QStringLiteral("\\\\");
            break;
        case '\n':
            result += QStringLiteral("\\n");
            break;
        case '\r':
            result += QStringLiteral("\\r");
            break;
        case '\t':
            result += QStringLiteral("\\t");
            break;
        default:
            result += c;
        }
    }
    return result + QLatin1Char('"');
}

} // namespace

// The argument matters only for translate, where it is the language name used in the title and
// prompt, and for custom, where it is the prompt text. The fixed kinds ignore it.
LLMAction::LLMAction(Kind kind, QString argument)
    : m_kind(kind)
    , m_argument(std::move(argument))
{
}

QList<LLMAction> LLMAction::allCases()
{
    // Only the fixed kinds are listed, in table order; translate and custom need an argument and
    // are left out.
    QList<LLMAction> cases;
    for (const FixedKind& row : fixedKinds)
        cases.append(LLMAction(row.kind));
    return cases;
}

QString LLMAction::title() const
{
    switch (m_kind) {
    case Kind::translate:
        // The result is the translated phrase, a space, then the localized name of the argument's
        // language.
        return QCoreApplication::translate("LLMAction", "Translate to",
                                           "AI action to translate text to a specific language")
            + QLatin1Char(' ') + localizedLanguageName(m_argument);
    case Kind::custom:
        return QCoreApplication::translate("LLMAction", "Smart Edit", "Smart Edit");
    default: {
        // The row's source and comment are the same pair that the NOOP macro marked, so the lookup
        // finds its translation.
        const FixedKind& row = fixedKind(m_kind);
        return QCoreApplication::translate("LLMAction", row.title.source, row.title.comment);
    }
    }
}

QString LLMAction::icon() const
{
    switch (m_kind) {
    case Kind::translate:
        return QStringLiteral("character.book.closed.fill");
    case Kind::custom:
        return QStringLiteral("pencil");
    default:
        // The icon is a symbol name taken from the table as Latin-1.
        return QString::fromLatin1(fixedKind(m_kind).icon);
    }
}

QString LLMAction::textForm() const
{
    switch (m_kind) {
    case Kind::translate:
        // For example, translate with argument German gives translate(toLanguage: "German"). The
        // quoting keeps a quotation mark in the argument from ending the text early.
        return QStringLiteral("translate(toLanguage: ") + quoted(m_argument) + QLatin1Char(')');
    case Kind::custom:
        return QStringLiteral("custom(prompt: ") + quoted(m_argument) + QLatin1Char(')');
    default:
        return QString::fromLatin1(fixedKind(m_kind).caseName);
    }
}

QString LLMAction::identifier() const
{
    // Lowercasing covers the whole form, argument included. fixSpellingAndGrammar gives
    // quillmothai.action.fixspellingandgrammar, and two custom prompts that differ only in case
    // give the same identifier.
    return (QStringLiteral("quillmothai.action.") + textForm()).toLower();
}

// Every prompt here ends with the {selected.text} placeholder still unfilled. Arguments are
// inserted as they stand, without quoting.
QString LLMAction::prompt(const PreferredLanguages& languages) const
{
    switch (m_kind) {
    case Kind::translate:
        // The language argument appears twice, once as the translator's skill and once as the
        // target.
        return QStringLiteral("You are a professional translator proficient in ") + m_argument
            + QStringLiteral(". Translate the following content into ") + m_argument
            + QStringLiteral(
                   u". Rule: reply with the translated content directly, use informal language. The content is：{selected.text}");
    case Kind::custom:
        // A case-sensitive match on either phrase switches to the conversation framing, where the
        // argument comes first and the selection follows as context. Any other prompt is wrapped
        // around the selection.
        if (m_argument.contains(QStringLiteral("follow-up question"))
            || m_argument.contains(QStringLiteral("conversation context"))) {
            return QStringLiteral(
                       "You are an AI assistant engaged in a conversation and sometimes you are an editor from the "
                       "context understand your role and answer. ")
                + m_argument + QStringLiteral(". Context: {selected.text}");
        }
        return QStringLiteral("Use this prompt ") + m_argument
            + QStringLiteral(" on the following text. The content is: {selected.text}");
    default: {
        const FixedKind& row = fixedKind(m_kind);
        const QString promptTemplate = QString::fromUtf16(row.promptTemplate);
        // Most fixed kinds send their template as it stands.
        if (!row.answersInPreferredLanguage)
            return promptTemplate;
        // The language name is looked up through preferredTranslationLanguage on each call and is
        // put before the unchanged template.
        return QStringLiteral("Answer with detailled explanations respond in this language ")
            + preferredTranslationLanguage(languages).englishName() + QStringLiteral(", ") + promptTemplate;
    }
    }
}

bool LLMAction::shouldBeDisplayed() const
{
    // Translate and custom are never displayed; the fixed kinds take the flag from their row.
    if (m_kind == Kind::translate || m_kind == Kind::custom)
        return false;
    return fixedKind(m_kind).shouldBeDisplayed;
}
