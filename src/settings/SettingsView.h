#pragma once

#include "settings/SettingsServices.h"

#include <QWidget>

#include <functional>

class ModernTabView;

// Builders of the pages that live in their own files; a page left out shows empty.
struct SettingsPages {
    std::function<QWidget*()> actions;
    std::function<QWidget*()> excludedApps;
};

// The content of the settings window, 420 by 720 points (less high on a shorter screen): the General,
// Actions and Excluded Apps pages, each scrolling itself, above a tab strip along the bottom edge. A page is built anew
// each time its tab is chosen and its usage event is recorded when it comes on screen. The login item is read once,
// here.
class SettingsView : public QWidget {
    Q_OBJECT
public:
    explicit SettingsView(SettingsServices services, SettingsPages pages = {}, QWidget* parent = nullptr);

    ModernTabView* tabView() const { return m_tabView; }
    int selectedTab() const { return m_selectedTab; }
    bool launchAtLogin() const { return m_launchAtLogin; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The page for the selected tab: 0 General, 1 Actions, any other Excluded Apps.
    QWidget* makePage();
    void adoptColorScheme();

    SettingsServices m_services;
    SettingsPages m_pages;
    int m_selectedTab = 0;
    bool m_launchAtLogin;
    ModernTabView* m_tabView;
};
