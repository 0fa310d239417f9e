/*
 * Assembles the actions the selection bar offers and orders them by the user's saved order.
 * builtInActions makes each action from a description and a closure taken from the behaviours
 * object, in a fixed sequence: web search, copy, read aloud, the fixed AI kinds, Smart Edit, then
 * one translation per language. visibleActions builds only the pinned identifiers, and
 * barAndMoreActions splits that list between bar and overflow. Nothing is cached: each call reads
 * the preferences and builds anew.
 */
#include "actions/PluginManager.h"

#include "actions/ActionBehaviours.h"
#include "actions/ActionIdentifiers.h"
#include "actions/ActionPreferences.h"
#include "actions/TranslationLanguage.h"

#include <QCoreApplication>
#include <QHash>
#include <QSet>

#include <algorithm>

namespace {

// How many visible actions go on the bar; the rest form the more list.
constexpr qsizetype barButtonCount = 5;

// The third description field is left empty and the last two unset; only the fixed AI kinds pass a
// display flag, and every other action gets false.
GenericAction describe(const QString& title, const QString& icon, const QString& identifier,
                       bool shouldBeDisplayed = false)
{
    return GenericAction{title, icon, QString(), identifier, shouldBeDisplayed, std::nullopt, std::nullopt};
}

} // namespace

PluginManager::PluginManager(const ActionPreferences& preferences, SettingsStore& settings,
                             const ActionBehaviours& behaviours)
    : m_preferences(preferences)
    , m_settings(settings)
    , m_behaviours(behaviours)
{
}

QList<PerformAction> PluginManager::builtInActions(const std::function<bool(const QString&)>& wanted) const
{
    QList<PerformAction> actions;
    // The filter sees the identifier before make is called, so an unwanted action's closure is
    // never built; an empty filter keeps every action.
    const auto add = [&](const QString& identifier, const auto& make) {
        if (!wanted || wanted(identifier))
            actions.append(make());
    };
    add(ActionIdentifiers::webSearch, [&] {
        return PerformAction(describe(QCoreApplication::translate("PluginManager", "Search", "Search internet"),
                                      QStringLiteral("symbol:magnifyingglass"), ActionIdentifiers::webSearch),
                             m_behaviours.webSearch(WebSearchAction(m_settings)));
    });
    add(ActionIdentifiers::copy, [&] {
        return PerformAction(describe(QCoreApplication::translate("PluginManager", "Copy", "Copy any text"),
                                      QStringLiteral("symbol:doc.on.clipboard"), ActionIdentifiers::copy),
                             m_behaviours.copy());
    });
    add(ActionIdentifiers::readAloud, [&] {
        return PerformAction(
            describe(QCoreApplication::translate("PluginManager", "Read Aloud", "Read selected text out loud"),
                     QStringLiteral("symbol:play.circle"), ActionIdentifiers::readAloud),
            m_behaviours.readAloud());
    });
    for (const LLMAction& kind : LLMAction::allCases()) {
        const QString identifier = kind.identifier();
        add(identifier, [&] {
            return PerformAction(
                describe(kind.title(), QStringLiteral("symbol:") + kind.icon(), identifier, kind.shouldBeDisplayed()),
                m_behaviours.aiPrompt(AiPromptAction{kind}));
        });
    }
    // Smart Edit is the custom kind with an empty prompt, and it runs the custom-edit behaviour
    // rather than an AI prompt.
    const LLMAction smartEdit(LLMAction::Kind::custom);
    const QString smartEditIdentifier = smartEdit.identifier();
    add(smartEditIdentifier, [&] {
        return PerformAction(
            describe(smartEdit.title(), QStringLiteral("symbol:") + smartEdit.icon(), smartEditIdentifier),
            m_behaviours.customEdit());
    });
    // Translation entries show the language code rather than the translate symbol.
    for (const TranslationLanguage& language : TranslationLanguage::all()) {
        // The identifier is built from the language's English name; a code of "fr" would show as
        // "text:FR".
        const LLMAction translate(LLMAction::Kind::translate, language.englishName());
        const QString identifier = translate.identifier();
        add(identifier, [&] {
            return PerformAction(
                describe(translate.title(), QStringLiteral("text:") + language.code().toUpper(), identifier),
                m_behaviours.aiPrompt(AiPromptAction{translate}));
        });
    }
    return actions;
}

QList<PerformAction> PluginManager::allActions() const
{
    QList<PerformAction> actions = builtInActions();
    sortActionsBySavedOrder(actions, m_preferences.orderedActions());
    return actions;
}

QList<PerformAction> PluginManager::visibleActions() const
{
    // A pinned identifier that matches no built-in action simply yields nothing; the place of each
    // pinned action comes from the saved order, not from the pinned list.
    const QStringList pinned = m_preferences.pinnedActions();
    const QSet<QString> pinnedSet(pinned.cbegin(), pinned.cend());
    // Only the pinned few are built: a bar is made at every selection.
    QList<PerformAction> visible = builtInActions(
        [&pinnedSet](const QString& identifier) { return pinnedSet.contains(identifier); });
    sortActionsBySavedOrder(visible, m_preferences.orderedActions());
    return visible;
}

// Each call builds the visible list again; barAndMoreActions gives both halves from one build.
QList<PerformAction> PluginManager::barActions() const
{
    return barAndMoreActions().bar;
}

QList<PerformAction> PluginManager::moreActions() const
{
    return barAndMoreActions().more;
}

PluginManager::BarLists PluginManager::barAndMoreActions() const
{
    const QList<PerformAction> visible = visibleActions();
    // mid clamps to the list: seven visible actions give five on the bar and two more, and three
    // give three and an empty more list.
    return {visible.mid(0, barButtonCount), visible.mid(barButtonCount)};
}

void sortActionsBySavedOrder(QList<PerformAction>& actions, const QStringList& order)
{
    // Filled from the back so that an identifier listed twice ranks by its first occurrence.
    QHash<QString, qsizetype> rank;
    for (qsizetype position = order.size() - 1; position >= 0; --position)
        rank.insert(order[position], position);
    // The sort is stable, so actions of equal rank keep their build order; an identifier absent
    // from order ranks as order.size(), so with two listed identifiers an unlisted action ranks 2,
    // after both.
    std::stable_sort(actions.begin(), actions.end(), [&](const PerformAction& a, const PerformAction& b) {
        return rank.value(a.actionMeta().identifier, order.size())
            < rank.value(b.actionMeta().identifier, order.size());
    });
}
