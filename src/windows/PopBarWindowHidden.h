#pragma once

#include <QObject>

class SettingsStore;

// The bar's hidden flag, and the `showOnSelection` setting as the bar's view and the global event
// monitor observe it. The setting is held here and refreshed by the store's change signals, so that
// the handler of every pointer move reads a plain flag. GUI thread only.
class PopBarWindowHidden : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool showOnSelection READ showOnSelection WRITE setShowOnSelection NOTIFY showOnSelectionChanged)
    Q_PROPERTY(bool isHidden READ isHidden WRITE setIsHidden NOTIFY isHiddenChanged)
public:
    explicit PopBarWindowHidden(SettingsStore& settings, QObject* parent = nullptr);

    bool showOnSelection() const { return m_showOnSelection; }
    void setShowOnSelection(bool show);

    bool isHidden() const { return m_isHidden; }
    void setIsHidden(bool hidden);

signals:
    void showOnSelectionChanged(bool show);
    void isHiddenChanged(bool hidden);

private:
    SettingsStore& m_settings;
    bool m_showOnSelection;
    bool m_isHidden = true;
};
