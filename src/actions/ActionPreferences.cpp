#include "actions/ActionPreferences.h"

#include "actions/ActionIdentifiers.h"
#include "actions/LLMAction.h"
#include "actions/PreferredLanguage.h"
#include "platform/Installed.h"
#include "shared/SettingsKeys.h"
#include "shared/SettingsStore.h"

#include <QJsonArray>
#include <QSet>

namespace {

// A stored list of identifiers; nothing when it is absent, not a list, or holds anything but text.
std::optional<QStringList> storedList(const SettingsStore& settings, const QString& key)
{
    const QJsonValue stored = settings.value(key);
    if (!stored.isArray())
        return std::nullopt;
    QStringList list;
    for (const QJsonValue& element : stored.toArray()) {
        if (!element.isString())
            return std::nullopt;
        list.append(element.toString());
    }
    return list;
}

QStringList defaultPinnedActions(const TranslationLanguage& language)
{
    using Kind = LLMAction::Kind;
    return {
        ActionIdentifiers::readAloud,
        LLMAction(Kind::translate, language.englishName()).identifier(),
        LLMAction(Kind::custom).identifier(),
        LLMAction(Kind::rewriteInFriendlyTone).identifier(),
        LLMAction(Kind::fixSpellingAndGrammar).identifier(),
        LLMAction(Kind::summarize).identifier(),
        LLMAction(Kind::simplifyMyWriting).identifier(),
        LLMAction(Kind::explainThis).identifier(),
    };
}

} // namespace

ActionPreferences::ActionPreferences(SettingsStore& settings, const PreferredLanguages& languages, QObject* parent)
    : QObject(parent)
    , m_settings(settings)
    , m_languages(languages)
{
    loadPinnedActions();
    loadOrderedActions();
}

ActionPreferences& ActionPreferences::shared()
{
    return Installed<ActionPreferences>::get();
}

void ActionPreferences::setSearchQuery(const QString& query)
{
    if (m_searchQuery == query)
        return;
    m_searchQuery = query;
    emit searchQueryChanged();
}

void ActionPreferences::setSelectedActionId(const std::optional<QString>& identifier)
{
    if (m_selectedActionId == identifier)
        return;
    m_selectedActionId = identifier;
    emit selectedActionIdChanged();
}

void ActionPreferences::loadPinnedActions()
{
    if (const std::optional<QStringList> stored = storedList(m_settings, PlainSettings::pinnedActions)) {
        m_pinnedActions = *stored;
        return;
    }
    const QStringList defaults = defaultPinnedActions(preferredTranslationLanguage(m_languages));
    setPinnedActions(defaults);
    setOrderedActions(defaults);
    savePinnedActions();
    saveOrderedActions();
}

void ActionPreferences::savePinnedActions()
{
    m_settings.setStringList(PlainSettings::pinnedActions, m_pinnedActions);
}

void ActionPreferences::loadOrderedActions()
{
    if (const std::optional<QStringList> stored = storedList(m_settings, PlainSettings::actionOrder)) {
        m_orderedActions = *stored;
        return;
    }
    setOrderedActions({});
    saveOrderedActions();
}

void ActionPreferences::saveOrderedActions()
{
    m_settings.setStringList(PlainSettings::actionOrder, m_orderedActions);
}

void ActionPreferences::setPinnedActions(const QStringList& list)
{
    m_pinnedActions = list;
    emit pinnedActionsChanged();
}

void ActionPreferences::setOrderedActions(const QStringList& list)
{
    m_orderedActions = list;
    emit orderedActionsChanged();
}

void ActionPreferences::togglePin(const QString& identifier)
{
    if (m_pinnedActions.contains(identifier)) {
        QStringList pinned = m_pinnedActions;
        pinned.removeAll(identifier);
        setPinnedActions(pinned);
        savePinnedActions();
        return;
    }
    setPinnedActions(m_pinnedActions + QStringList{identifier});
    savePinnedActions();
    QStringList order = m_orderedActions;
    order.removeAll(identifier);
    order.prepend(identifier);
    setOrderedActions(order);
    saveOrderedActions();
}

void ActionPreferences::moveUp(const QString& identifier)
{
    const qsizetype index = m_orderedActions.indexOf(identifier);
    if (index > 0)
        exchange(index, index - 1);
}

void ActionPreferences::moveDown(const QString& identifier)
{
    const qsizetype index = m_orderedActions.indexOf(identifier);
    if (index >= 0 && index < m_orderedActions.size() - 1)
        exchange(index, index + 1);
}

void ActionPreferences::exchange(qsizetype index, qsizetype other)
{
    QStringList order = m_orderedActions;
    order.swapItemsAt(index, other);
    setOrderedActions(order);
    saveOrderedActions();
}

void ActionPreferences::sortedActions(const QList<PerformAction>& actions)
{
    QStringList identifiers;
    for (const PerformAction& action : actions)
        identifiers.append(action.actionMeta().identifier);

    const QSet<QString> known(m_orderedActions.cbegin(), m_orderedActions.cend());
    QStringList order = m_orderedActions;
    for (const QString& identifier : identifiers) {
        if (!known.contains(identifier))
            order.append(identifier);
    }
    const QSet<QString> existing(identifiers.cbegin(), identifiers.cend());
    order.removeIf([&existing](const QString& identifier) { return !existing.contains(identifier); });

    if (order == m_orderedActions)
        return;
    setOrderedActions(order);
    saveOrderedActions();
}

QList<PerformAction> ActionPreferences::filteredActions(const QList<PerformAction>& actions) const
{
    if (m_searchQuery.isEmpty())
        return actions;
    QList<PerformAction> matching;
    for (const PerformAction& action : actions) {
        if (action.actionMeta().title.contains(m_searchQuery, Qt::CaseInsensitive))
            matching.append(action);
    }
    return matching;
}
