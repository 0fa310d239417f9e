/*
 * Builds the settings window's content: a tab view whose selection lives in m_selectedTab and
 * whose pages come from makePage. makePage re-reads the colour scheme, builds the General page
 * itself or calls the supplied builders for the others, and attaches a one-shot watcher that logs
 * the page's usage event when it is first shown. The login item's state is read once and kept in
 * m_launchAtLogin, which the General page reads and writes through a binding, so the value
 * outlives page rebuilds.
 */
#include "settings/SettingsView.h"

#include "events/EventManager.h"
#include "platform/LoginItemService.h"
#include "settings/GeneralSettingsView.h"
#include "settings/ModernTabView.h"
#include "shared/ColorTheme.h"
#include "shared/LiquidGlass.h"

#include <QEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// Runs once, the first time the watched widget is shown.
class OnFirstShow : public QObject {
public:
    // Parented to the watched widget, so it is destroyed along with the widget if the widget is
    // never shown.
    OnFirstShow(QWidget* widget, std::function<void()> action)
        : QObject(widget)
        , m_action(std::move(action))
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            // It unhooks itself and is queued for deletion before the action runs, so it fires
            // only once; returning false lets the widget handle its show as usual.
            watched->removeEventFilter(this);
            deleteLater();
            m_action();
        }
        return false;
    }

private:
    std::function<void()> m_action;
};

} // namespace

SettingsView::SettingsView(SettingsServices services, SettingsPages pages, QWidget* parent)
    : QWidget(parent)
    , m_services(std::move(services))
    , m_pages(std::move(pages))
    , m_launchAtLogin(m_services.loginItems.isEnabled())
{
    // A window fitted to a shorter screen keeps the tab strip on it: the page above shrinks and scrolls.
    setFixedWidth(420);
    setMaximumHeight(720);
    resize(420, 720);
    adoptColorScheme();

    const QList<ModernTabView::Tab> tabs{
        //: General settings tab title
        {tr("General"), QStringLiteral("gear")},
        //: Actions settings tab title
        {tr("Actions"), QStringLiteral("a.square.fill")},
        //: Excluded apps settings tab title
        {tr("Excluded Apps"), QStringLiteral("apple.terminal")},
    };
    m_tabView = new ModernTabView(
        {[this] { return m_selectedTab; }, [this](const int& tab) { m_selectedTab = tab; }}, tabs,
        [this] { return makePage(); }, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_tabView);
}

QWidget* SettingsView::makePage()
{
    adoptColorScheme();
    QWidget* page = nullptr;
    QString event;
    if (m_selectedTab == 0) {
        page = new GeneralSettingsView(
            {[this] { return m_launchAtLogin; }, [this](const bool& on) { m_launchAtLogin = on; }}, m_services);
        event = QStringLiteral("settings_general_view");
    } else if (m_selectedTab == 1) {
        page = m_pages.actions ? m_pages.actions() : new QWidget;
        event = QStringLiteral("settings_actions_view");
    } else {
        page = m_pages.excludedApps ? m_pages.excludedApps() : new QWidget;
        event = QStringLiteral("settings_excluded_apps_view");
    }
    EventManager& events = m_services.eventManager;
    // The event name is copied into the lambda, but the manager is captured by reference and must
    // outlive the page.
    new OnFirstShow(page, [&events, event] { events.logFeatureUsage(event); });
    return page;
}

void SettingsView::adoptColorScheme()
{
    // The window's own scheme becomes the one every view reads.
    const bool dark = palette().color(QPalette::Window).lightness() < 128;
    ColorTheme::setColorScheme(dark ? ColorTheme::Scheme::Dark : ColorTheme::Scheme::Light);
}

void SettingsView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    LiquidGlassModifier{10}.paint(painter, QRectF(rect()), false);
}
