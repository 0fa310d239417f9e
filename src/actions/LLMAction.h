#pragma once

#include "platform/PreferredLanguages.h"

#include <QList>
#include <QString>

// A kind of AI action: translate into a language, a free prompt of the user's (Smart Edit), or one of
// 27 fixed kinds. Each kind gives its title, icon symbol, identifier and prompt template.
class LLMAction {
public:
    enum class Kind {
        translate, // argument: the English name of a translation language ("French")
        custom,    // argument: the user's prompt; the empty prompt is Smart Edit
        respondToThis,
        improveWriting,
        expandMyWriting,
        fixSpellingAndGrammar,
        simplifyMyWriting,
        explainThis,
        listKeyTakeaways,
        summarize,
        summarizeLonger,
        rewriteInFriendlyTone,
        rewriteInProfessionalTone,
        rewriteInPersuasiveTone,
        rewriteInInstructiveTone,
        rewriteInHumorousTone,
        rewriteInSarcasticTone,
        writeDisagreement,
        editLikeCopyEditor,
        suggestTitleOptions,
        suggestTweets,
        generateOverview,
        generateCounterArgument,
        generateEmail,
        listActionItems,
        writeBlogPost,
        formatParagraphs,
        writeAnalogies,
        completeCode,
    };

    // `argument` is the language name of `translate` or the prompt of `custom`; fixed kinds have none.
    explicit LLMAction(Kind kind, QString argument = {});

    // The 27 fixed kinds, from respondToThis to completeCode; neither translate nor custom.
    static QList<LLMAction> allCases();

    Kind kind() const { return m_kind; }
    QString argument() const { return m_argument; }

    QString title() const; // looked up in the string tables
    QString icon() const;  // a system symbol name, without the "symbol:" prefix
    // "quillmothai.action." and the lower-cased text form: "quillmothai.action.summarize",
    // "quillmothai.action.translate(tolanguage: \"french\")".
    QString identifier() const;
    // The template with "{selected.text}" still in it. explainThis and generateOverview ask for an
    // answer in the user's first preferred language.
    QString prompt(const PreferredLanguages& languages = PreferredLanguages::system()) const;
    // The flag the catalogue puts into the action's description; nothing reads it.
    bool shouldBeDisplayed() const;

private:
    QString textForm() const;

    Kind m_kind;
    QString m_argument;
};
