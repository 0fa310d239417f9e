/*
 * Keeps the pinned and ordered identifier lists in memory, mirrored to the settings store, and
 * reloads either list when the store reports that its key changed. Each load reads the stored
 * value through storedList, which tells absent, unreadable and readable apart. A readable list is
 * taken as it is, an absent one is replaced by defaults that are then stored, and an unreadable
 * one is replaced by defaults in memory only. The setters emit a change signal only when the value
 * differs, and each user edit stores the affected list at once.
 */
#include "actions/ActionPreferences.h"

#include "actions/ActionIdentifiers.h"
#include "actions/LLMAction.h"
#include "actions/PreferredLanguage.h"
#include "platform/Log.h"
#include "shared/SettingsKeys.h"
#include "shared/SettingsStore.h"

#include <QJsonArray>
#include <QSet>

namespace {

// A stored list of identifiers. Anything but a list of texts cannot be read.
struct StoredList {
    enum class State { Absent, Unreadable, Readable };
    State state;
    QStringList list;
};

// Absent means the key is not in the store at all. A stored value that is not an array, or any
// element that is not text, makes the whole list unreadable, so ["a", 1] gives nothing rather than
// ["a"].
StoredList storedList(const SettingsStore& settings, const QString& key)
{
    if (!settings.contains(key))
        return {StoredList::State::Absent, {}};
    const QJsonValue stored = settings.value(key);
    if (!stored.isArray())
        return {StoredList::State::Unreadable, {}};
    QStringList list;
    for (const QJsonValue& element : stored.toArray()) {
        if (!element.isString())
            return {StoredList::State::Unreadable, {}};
        list.append(element.toString());
    }
    return {StoredList::State::Readable, list};
}

// The user may have edited the file by hand: what cannot be read is left for them to mend.
void logUnreadable(const QString& key)
{
    logWarning(QStringLiteral("Setting \"") + key
               + QStringLiteral("\" is not a list of action identifiers; using the defaults without storing them"));
}

// The translate entry is built from the language passed in, so it follows the preferred language
// at the time the defaults are made; every other entry is fixed.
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
    // Pins are loaded first because on a first start they also set and store the order, so
    // loadOrderedActions then finds a readable stored order.
    loadPinnedActions();
    loadOrderedActions();
    // The bar reads these lists at every showing, so an edit of the file from outside reaches it.
    connect(&m_settings, &SettingsStore::valueChanged, this, [this](const QString& name) {
        if (name == PlainSettings::pinnedActions)
            loadPinnedActions();
        else if (name == PlainSettings::actionOrder)
            loadOrderedActions();
    });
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

QStringList ActionPreferences::defaultActions() const
{
    return defaultPinnedActions(preferredTranslationLanguage(m_languages));
}

void ActionPreferences::loadPinnedActions()
{
    const StoredList stored = storedList(m_settings, PlainSettings::pinnedActions);
    if (stored.state == StoredList::State::Readable) {
        setPinnedActions(stored.list);
        return;
    }
    setPinnedActions(defaultActions());
    // An unreadable value is left in the store for the user to mend: nothing is written and the
    // order is not reset.
    if (stored.state == StoredList::State::Unreadable) {
        logUnreadable(PlainSettings::pinnedActions);
        return;
    }
    // Only when the key is absent are the defaults written, and the order is set to the same list
    // so the bar shows them in default order.
    setOrderedActions(m_pinnedActions);
    savePinnedActions();
    saveOrderedActions();
}

void ActionPreferences::savePinnedActions()
{
    m_settings.setStringList(PlainSettings::pinnedActions, m_pinnedActions);
}

void ActionPreferences::loadOrderedActions()
{
    const StoredList stored = storedList(m_settings, PlainSettings::actionOrder);
    if (stored.state == StoredList::State::Readable) {
        setOrderedActions(stored.list);
        return;
    }
    // Pinned actions shown from the defaults keep the defaults' order on the bar.
    const bool pinnedReadable = storedList(m_settings, PlainSettings::pinnedActions).state
        == StoredList::State::Readable;
    // With readable pins the order starts empty and sortedActions fills it later; for example,
    // stored pins ["a"] and no stored order give []. Otherwise the order is the default list.
    setOrderedActions(pinnedReadable ? QStringList() : defaultActions());
    if (stored.state == StoredList::State::Unreadable) {
        logUnreadable(PlainSettings::actionOrder);
        return;
    }
    saveOrderedActions();
}

void ActionPreferences::saveOrderedActions()
{
    m_settings.setStringList(PlainSettings::actionOrder, m_orderedActions);
}

void ActionPreferences::setPinnedActions(const QStringList& list)
{
    if (m_pinnedActions == list)
        return;
    m_pinnedActions = list;
    emit pinnedActionsChanged();
}

void ActionPreferences::setOrderedActions(const QStringList& list)
{
    if (m_orderedActions == list)
        return;
    m_orderedActions = list;
    emit orderedActionsChanged();
}

void ActionPreferences::togglePin(const QString& identifier)
{
    // Unpinning removes every occurrence of the identifier and leaves the order as it is.
    if (m_pinnedActions.contains(identifier)) {
        QStringList pinned = m_pinnedActions;
        pinned.removeAll(identifier);
        setPinnedActions(pinned);
        savePinnedActions();
        return;
    }
    setPinnedActions(m_pinnedActions + QStringList{identifier});
    savePinnedActions();
    // Pinning moves the identifier to the front of the order and drops its other occurrences, so
    // order [b, a, c] with a pinned becomes [a, b, c].
    QStringList order = m_orderedActions;
    order.removeAll(identifier);
    order.prepend(identifier);
    setOrderedActions(order);
    saveOrderedActions();
}

void ActionPreferences::moveUp(const QString& identifier)
{
    const qsizetype index = m_orderedActions.indexOf(identifier);
    // A missing identifier gives -1 and the first one gives 0; neither is moved.
    if (index > 0)
        exchange(index, index - 1);
}

void ActionPreferences::moveDown(const QString& identifier)
{
    const qsizetype index = m_orderedActions.indexOf(identifier);
    // Neither a missing identifier nor the last one moves.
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

    // Stored identifiers keep their place, new ones are appended, then the stale ones are dropped:
    // order [x, a] with actions [a, b] becomes [x, a, b] and then [a, b].
    const QSet<QString> known(m_orderedActions.cbegin(), m_orderedActions.cend());
    QStringList order = m_orderedActions;
    for (const QString& identifier : identifiers) {
        if (!known.contains(identifier))
            order.append(identifier);
    }
    const QSet<QString> existing(identifiers.cbegin(), identifiers.cend());
    order.removeIf([&existing](const QString& identifier) { return !existing.contains(identifier); });

    // The comparison avoids a store write and a change signal when nothing changed.
    if (order == m_orderedActions)
        return;
    setOrderedActions(order);
    saveOrderedActions();
}

QList<PerformAction> ActionPreferences::filteredActions(const QList<PerformAction>& actions) const
{
    // An empty query returns the given list itself.
    if (m_searchQuery.isEmpty())
        return actions;
    QList<PerformAction> matching;
    for (const PerformAction& action : actions) {
        if (action.actionMeta().title.contains(m_searchQuery, Qt::CaseInsensitive))
            matching.append(action);
    }
    return matching;
}
