#pragma once

#include "actions/PerformAction.h"

#include <QList>
#include <QObject>
#include <QStringList>

#include <optional>

class PreferredLanguages;
class SettingsStore;

// The user's choice of bar actions: the pinned identifiers and the order of all actions, both stored
// as lists of identifiers ("pinnedActions", "actionOrder"), plus the search text and selection of the
// settings Actions page. Every change of a list is stored at once, and a list changed in the settings
// file from outside is read again. A stored value that is not a list of identifiers is logged and left
// as it is; the defaults stand in for it. GUI thread only.
class ActionPreferences : public QObject {
    Q_OBJECT
public:
    // Loads both lists; a first start builds the default pinned list and stores it under both keys.
    ActionPreferences(SettingsStore& settings, const PreferredLanguages& languages, QObject* parent = nullptr);

    QStringList pinnedActions() const { return m_pinnedActions; }
    QStringList orderedActions() const { return m_orderedActions; }

    QString searchQuery() const { return m_searchQuery; }
    void setSearchQuery(const QString& query);
    std::optional<QString> selectedActionId() const { return m_selectedActionId; }
    void setSelectedActionId(const std::optional<QString>& identifier);

    // Unpins a pinned action (the order stays); pins another one and moves it to the front of the order.
    void togglePin(const QString& identifier);
    // Exchange the identifier's first occurrence with its neighbour in the whole order.
    void moveUp(const QString& identifier);
    void moveDown(const QString& identifier);
    // Brings the order in line with `actions`: identifiers it lacks are appended in list order, those of
    // no action in the list are dropped. Stores the order only when it changed.
    void sortedActions(const QList<PerformAction>& actions);
    // The actions whose title contains the search text, ignoring case; all of them for an empty text.
    QList<PerformAction> filteredActions(const QList<PerformAction>& actions) const;

signals:
    void pinnedActionsChanged();
    void orderedActionsChanged();
    void searchQueryChanged();
    void selectedActionIdChanged();

private:
    QStringList defaultActions() const;
    void loadPinnedActions();
    void savePinnedActions();
    void loadOrderedActions();
    void saveOrderedActions();
    void setPinnedActions(const QStringList& list);
    void setOrderedActions(const QStringList& list);
    void exchange(qsizetype index, qsizetype other);

    SettingsStore& m_settings;
    const PreferredLanguages& m_languages;
    QStringList m_pinnedActions;
    QStringList m_orderedActions;
    QString m_searchQuery;
    std::optional<QString> m_selectedActionId;
};
