/*
 * Fills the tray menu and routes its items to the pause model, the updater, the URL opener and the
 * callbacks in Actions. The constructor fills the menu once, then refills it on every aboutToShow;
 * each filling starts with clear() and rebuilds all items from the current state. Item slots take
 * this object as their context, so their connections end when it is destroyed. The Check for
 * Updates item carries its own view model, which keeps the item's enabled state following the
 * updater.
 */
#include "app/MenuItemView.h"

#include "app/CheckForUpdatesViewModel.h"
#include "app/FeedbackPage.h"
#include "capture/Accessibility.h"
#include "platform/Log.h"
#include "platform/Updater.h"
#include "platform/UrlOpener.h"
#include "shared/ColorTheme.h"
#include "shared/PauseModel.h"
#include "shared/Symbols.h"

#include <QMenu>
#include <QPalette>

namespace {
QIcon symbol(const QString& name, const QMenu& menu)
{
    // Icons are tinted with the menu's own window-text colour, so they follow whatever palette is
    // in effect.
    return Symbols::icon(name, menu.palette().color(QPalette::WindowText));
}
} // namespace

MenuItemView::MenuItemView(QMenu& menu, PauseModel& pause, Updater& updater, UrlOpener& openURL, Actions actions,
                           QObject* parent)
    : QObject(parent)
    , m_menu(menu)
    , m_pause(pause)
    , m_updater(updater)
    , m_openURL(openURL)
    , m_actions(std::move(actions))
{
    // Filled when it opens, never while one of its items runs: clearing the menu deletes its items.
    connect(&m_menu, &QMenu::aboutToShow, this, &MenuItemView::render);
    render();
}

void MenuItemView::render()
{
    // clear() also deletes each previous Check for Updates view model, since each one is parented
    // to its item.
    m_menu.clear();

    m_menu.addAction(symbol(QStringLiteral("gearshape"), m_menu), tr("Settings"), this, &MenuItemView::openSettings);
    // In a sandbox the update item is left out entirely, not merely disabled.
    if (!Accessibility::isSandboxed())
        addCheckForUpdates();
    // Exactly one of Pause or Resume appears, chosen from the state read now; its action sets a
    // fixed value, which stays right only because the menu is rebuilt before each opening.
    if (m_pause.pause()) {
        m_menu.addAction(symbol(QStringLiteral("play.fill"), m_menu), tr("Resume"), this,
                         [this] { m_pause.setPause(false); });
    } else {
        m_menu.addAction(symbol(QStringLiteral("pause.fill"), m_menu), tr("Pause"), this,
                         [this] { m_pause.setPause(true); });
    }
    m_menu.addSeparator();
    m_menu.addAction(symbol(QStringLiteral("envelope"), m_menu), tr("Feedback"), this,
                     [this] { m_openURL.openUrl(feedbackPageURL()); });
    m_menu.addAction(symbol(QStringLiteral("info.circle"), m_menu), tr("About"), this, &MenuItemView::showAbout);
    m_menu.addSeparator();
    // Quit alone is tinted with the theme's red instead of the menu's text colour.
    m_menu.addAction(Symbols::icon(QStringLiteral("power"), ColorTheme::red()), tr("Quit"), this, &MenuItemView::quit);
}

void MenuItemView::openSettings()
{
    logDebug(QStringLiteral("Open Settings"));
    m_actions.openSettings();
}

// Flips whatever the state is at call time, unlike the menu items, which set the value fixed when
// the menu was filled.
void MenuItemView::togglePause()
{
    m_pause.setPause(!m_pause.pause());
}

void MenuItemView::showAbout()
{
    m_actions.showAbout();
}

void MenuItemView::quit()
{
    logDebug(QStringLiteral("Exit Application"));
    m_actions.terminate();
}

void MenuItemView::addCheckForUpdates()
{
    QAction* item = m_menu.addAction(symbol(QStringLiteral("arrow.2.circlepath.circle.fill"), m_menu),
                                     tr("Check for Updates"), this, [this] {
                                         logDebug(QStringLiteral("Check Updates"));
                                         m_updater.checkForUpdates();
                                     });
    // The model lives as long as the item: a new one comes with each filling of the menu.
    auto* model = new CheckForUpdatesViewModel(m_updater, item);
    // Seeded here, because the model emits only on changes, never its starting value.
    item->setEnabled(model->canCheckForUpdates());
    connect(model, &CheckForUpdatesViewModel::canCheckForUpdatesChanged, item, &QAction::setEnabled);
}
