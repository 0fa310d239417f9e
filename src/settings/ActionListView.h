#pragma once

#include <QList>
#include <QWidget>

class ActionListModel;
class ActionPreferences;
class ActionRow;
class CircleSymbolButton;
class EventManager;
class PluginManager;
class QLineEdit;
class QStackedWidget;
class SlidingColumn;

// The Actions page of the settings window: every catalogue action in the user's order, a search field
// that narrows the list by title, and per action the buttons to pin it to the bar and move it in the
// order. Each time it is shown, the stored order is brought in line with the catalogue.
class ActionListView : public QWidget {
    Q_OBJECT
public:
    ActionListView(const PluginManager& pluginMgr, ActionPreferences& preferences, EventManager& eventManager,
                   QWidget* parent = nullptr);

    ActionListModel& model() const { return *m_model; }
    QLineEdit* searchField() const { return m_searchField; }
    CircleSymbolButton* clearButton() const { return m_clearButton; }
    QList<ActionRow*> rows() const; // in display order
    bool showsEmptyState() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* makeHeader();
    QWidget* makeSearchSection();
    QWidget* makeEmptyState();
    void refresh(bool animated);
    void showSearchText();

    ActionListModel* m_model;
    QLineEdit* m_searchField = nullptr;
    CircleSymbolButton* m_clearButton = nullptr;
    QStackedWidget* m_results = nullptr;
    SlidingColumn* m_column = nullptr;
    QWidget* m_emptyState = nullptr;
};
