/*
 * Builds the General settings page: a header, a warning about accessibility permission, and a
 * column of toggles, pickers and the shortcut recorder. Each control reads and writes its value
 * through getters and setters on the settings store, the pause model or the launch-at-login
 * binding. observeChanges subscribes to those values, logs usage events for some of them, and
 * calls updateView. updateView pulls every control back in line with the stored values. The
 * shortcut row shows only while the popup-on-selection setting is off, and it slides and fades
 * when the page is visible.
 */
#include "settings/GeneralSettingsView.h"

#include "capture/Accessibility.h"
#include "events/EventManager.h"
#include "platform/Log.h"
#include "platform/LoginItemService.h"
#include "settings/GeneralSettingsChoices.h"
#include "settings/IconView.h"
#include "settings/SettingToggle.h"
#include "settings/SettingsLabel.h"
#include "settings/ShortcutRecorderView.h"
#include "shared/ColorTheme.h"
#include "shared/PageScrollArea.h"
#include "shared/PauseModel.h"
#include "shared/SettingsKeys.h"
#include "shared/SettingsStore.h"
#include "shared/Symbols.h"

#include <QComboBox>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {

// 8 points separate the header, the warning and the settings column.
constexpr int kDefaultSpacing = 8;
constexpr int kStandardInset = 16;
// This gap separates setting rows; the shortcut row carries its own copy as a top margin.
constexpr int kSettingsSpacing = 25;
// The warning's symbol in the 13-point body font: a triangle 17 points wide and 15 high.
constexpr int kWarningSymbolSize = 18;

// The page's colours, chosen by the shared colour scheme when the page is built.
struct PageColors {
    QColor background;
    QColor headerSurface;
    QColor text;
    QColor secondaryText;
    QColor accent;
    QColor warning;
};

// The colours are read anew at each call. Built widgets keep the colours they were made with,
// while the background painted in paintEvent follows the current scheme.
PageColors pageColors()
{
    const bool dark = ColorTheme::isDark();
    PageColors colors;
    colors.background = dark ? colorFromHex(QStringLiteral("#1D1D1D")) : QColor(Qt::white);
    colors.headerSurface = dark ? ColorTheme::darkSurface() : colorFromHex(QStringLiteral("#F5F5F5"));
    colors.text = dark ? QColor(Qt::white) : QColor(Qt::black);
    colors.secondaryText = colors.text;
    // Secondary text is the primary text colour at 60% opacity.
    colors.secondaryText.setAlphaF(0.6f);
    colors.accent = dark ? ColorTheme::accent() : colorFromHex(QStringLiteral("#9D3DE4"));
    colors.warning = ColorTheme::red();
    return colors;
}

// A row of the settings column: children centred vertically, 12 points apart, inset 4 points at top
// and bottom.
QHBoxLayout* rowLayout(QWidget* row)
{
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->setSpacing(12);
    return layout;
}

// Fills a widget with a colour in a rounded rectangle, outlined when asked.
class RoundedSurface : public QWidget {
public:
    RoundedSurface(QColor fill, qreal radius, std::optional<QColor> outline, QWidget* parent)
        : QWidget(parent)
        , m_fill(std::move(fill))
        , m_radius(radius)
        , m_outline(std::move(outline))
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // An outline is stroked on the pixel centres inside the edge.
        const qreal inset = m_outline ? 0.5 : 0;
        QPainterPath shape;
        // Without the inset, half of the 1-point outline would fall outside rect() and be clipped
        // away.
        shape.addRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), m_radius, m_radius);
        painter.fillPath(shape, m_fill);
        if (m_outline) {
            painter.setPen(QPen(*m_outline, 1));
            painter.drawPath(shape);
        }
    }

private:
    QColor m_fill;
    qreal m_radius;
    std::optional<QColor> m_outline;
};

QLabel* symbolLabel(const QString& name, const QColor& color, int size, QWidget* parent)
{
    auto* label = new QLabel(parent);
    // parent is dereferenced for its device ratio, so it must not be null.
    const QImage image = Symbols::render(name, QSizeF(size, size), color, parent->devicePixelRatioF());
    label->setPixmap(QPixmap::fromImage(image));
    label->setFixedSize(size, size);
    return label;
}

} // namespace

GeneralSettingsView::GeneralSettingsView(Binding<bool> launchAtLogin, const SettingsServices& services, QWidget* parent)
    : QWidget(parent)
    , m_launchAtLoginValue(std::move(launchAtLogin))
    , m_services(services)
{
    // The 13-pixel font is set on the page, so children that do not set their own font inherit it.
    QFont body = font();
    body.setPixelSize(13);
    setFont(body);

    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kDefaultSpacing);
    // These builders create m_warning, the toggles, the combo boxes and the shortcut recorder.
    // updateView below dereferences all of them, so the builders must run first.
    layout->addWidget(makeHeader());
    layout->addWidget(makeWarning());
    layout->addWidget(makeSettings());
    // The trailing stretch keeps the blocks at the top when the page is taller than its content.
    layout->addStretch(1);
    // Above the tab strip of a window fitted to a short screen, the page scrolls.
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(pageScrollArea(content, this));

    // While the page is being built isVisible() is false, so this first call places the shortcut
    // row without animation.
    updateView();
    // Subscribing after the widgets exist matters because every callback ends in updateView.
    observeChanges();
}

QWidget* GeneralSettingsView::makeHeader()
{
    const PageColors colors = pageColors();
    // A radius of 0 and no outline make a plain filled band.
    auto* header = new RoundedSurface(colors.headerSurface, 0, std::nullopt, this);
    auto* layout = new QVBoxLayout(header);
    layout->setContentsMargins(20, 15, 20, 15);
    layout->setSpacing(4);
    //: General settings section title
    layout->addWidget(settingsLabel(tr("General Settings"), 22, QFont::DemiBold, colors.text, header));
    //: General settings description
    layout->addWidget(settingsLabel(tr("Configure your general preferences below..."), 11, QFont::Normal,
                                    colors.secondaryText, header));
    return header;
}

QWidget* GeneralSettingsView::makeWarning()
{
    const PageColors colors = pageColors();
    // m_warning is the outer widget that updateView shows and hides. The 15-point side margins
    // inset the tinted box from the page edges.
    m_warning = new QWidget(this);
    auto* outer = new QHBoxLayout(m_warning);
    outer->setContentsMargins(15, 0, 15, 0);

    QColor wash = colors.warning;
    // The box is the warning colour at 12% opacity, outlined at 35%.
    wash.setAlphaF(0.12f);
    QColor outline = colors.warning;
    outline.setAlphaF(0.35f);
    auto* row = new RoundedSurface(wash, 12, outline, m_warning);
    outer->addWidget(row);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(14, 10, 14, 10);
    layout->setSpacing(12);
    layout->addWidget(
        symbolLabel(QStringLiteral("exclamationmark.triangle.fill"), colors.warning, kWarningSymbolSize, row));
    //: Alert title for accessibility permission
    layout->addWidget(settingsLabel(tr("Accessibility Permission Required"), 13, QFont::DemiBold, colors.warning, row));
    layout->addStretch(1);

    //: Enable
    m_enable = new QPushButton(tr("Enable"), row);
    m_enable->setCursor(Qt::PointingHandCursor);
    // The button takes the warning colour by its name. Its text is white in both schemes.
    m_enable->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none;"
                                           " border-radius: 8px; padding: 6px 10px; }")
                                .arg(colors.warning.name()));
    layout->addWidget(m_enable);
    // The button only opens the permission prompt. The warning's visibility is read again only
    // when updateView runs.
    connect(m_enable, &QPushButton::clicked, this,
            [this] { m_services.accessibility.showAccessibilityPermissionAlert(); });
    return m_warning;
}

QWidget* GeneralSettingsView::makeSettings()
{
    const PageColors colors = pageColors();
    auto* settings = new QWidget(this);
    auto* layout = new QVBoxLayout(settings);
    // The column is inset 41 points on the left, top and right, and 16 at the bottom.
    layout->setContentsMargins(kStandardInset + 25, kStandardInset + 25, kStandardInset + 25, kStandardInset);
    layout->setSpacing(0);

    //: Launch at login setting
    m_launchAtLogin = new SettingToggle(
        QStringLiteral("power"), colors.accent, tr("Launch at login"), m_launchAtLoginValue,
        [this] { applyLaunchAtLogin(); }, settings);
    m_launchAtLogin->setContentsMargins(0, 0, 0, 2);
    layout->addWidget(m_launchAtLogin);
    layout->addSpacing(kSettingsSpacing);
    layout->addWidget(makeSearchEngineRow());
    layout->addSpacing(kSettingsSpacing);

    // The getters and setters below capture references to the pause model and the store, so both
    // must outlive the page's toggles.
    PauseModel& pauseModel = m_services.pauseModel;
    //: Pause/Resume setting
    m_pause = new SettingToggle(QStringLiteral("pause.fill"), colors.accent, tr("Pause/Resume"),
                                {[&pauseModel] { return pauseModel.pause(); },
                                 [&pauseModel](const bool& pause) { pauseModel.setPause(pause); }},
                                {}, settings);
    m_pause->setContentsMargins(0, 4, 0, 4);
    layout->addWidget(m_pause);
    layout->addSpacing(kSettingsSpacing);

    SettingsStore& store = m_services.settings;
    //: Show popup on selection setting
    m_showOnSelection = new SettingToggle(QStringLiteral("text.cursor"), colors.accent,
                                          tr("Show Popup on Text Selection"),
                                          {[&store] { return store.get(Keys::showOnSelection); },
                                           [&store](const bool& on) { store.set(Keys::showOnSelection, on); }},
                                          {}, settings);
    m_showOnSelection->setContentsMargins(0, 4, 0, 4);
    layout->addWidget(m_showOnSelection);
    // The shortcut row carries the gap above it, so that it opens and closes smoothly.
    layout->addWidget(makeShortcutRow());
    layout->addSpacing(kSettingsSpacing);
    layout->addWidget(makeVoiceRow());
    return settings;
}

QWidget* GeneralSettingsView::makeSearchEngineRow()
{
    const PageColors colors = pageColors();
    auto* row = new QWidget(this);
    QHBoxLayout* layout = rowLayout(row);
    layout->addWidget(new IconView(QStringLiteral("magnifyingglass"), colors.text, row));
    layout->addWidget(settingsLabel(tr("Search Engine"), 13, QFont::Normal, colors.text, row));
    layout->addStretch(1);

    m_searchEngine = new QComboBox(row);
    {
        // Signals stay blocked while the items are added, so filling the list emits no index
        // changes.
        const QSignalBlocker blocker(m_searchEngine);
        for (const SearchEngine& engine : searchEngines())
            m_searchEngine->addItem(engine.name, engine.urlTemplate);
    }
    layout->addWidget(m_searchEngine);
    SettingsStore& store = m_services.settings;
    // activated fires only on the user's choice, not on setCurrentIndex, so updateView's own
    // selection never writes back.
    connect(m_searchEngine, &QComboBox::activated, this, [this, &store](int index) {
        const QString chosen = m_searchEngine->itemData(index).toString();
        // Choosing the engine already stored writes nothing.
        if (chosen != store.get(Keys::SearchURL))
            store.set(Keys::SearchURL, chosen);
    });
    return row;
}

QWidget* GeneralSettingsView::makeShortcutRow()
{
    const PageColors colors = pageColors();
    m_shortcutContainer = new QWidget(this);
    auto* container = new QVBoxLayout(m_shortcutContainer);
    // The 25-point top margin sits inside the container, so hiding the row removes the gap with
    // it.
    container->setContentsMargins(0, kSettingsSpacing, 0, 0);
    auto* row = new QWidget(m_shortcutContainer);
    container->addWidget(row);

    QHBoxLayout* layout = rowLayout(row);
    layout->addWidget(new IconView(QStringLiteral("keyboard"), colors.text, row));
    //: Show popup shortcut setting
    layout->addWidget(settingsLabel(tr("Show Popup Shortcut"), 13, QFont::Normal, colors.text, row));
    SettingsStore& store = m_services.settings;
    m_shortcutRecorder = new ShortcutRecorderView(
        {[&store] { return store.get(Keys::showPopupShortcut); },
         [&store](const Shortcut& shortcut) { store.set(Keys::showPopupShortcut, shortcut); }},
        row);
    // A stretch of 1 gives the recorder the row's spare width.
    layout->addWidget(m_shortcutRecorder, 1);

    // The row starts hidden; updateView decides whether it shows.
    m_shortcutContainer->setVisible(false);
    return m_shortcutContainer;
}

QWidget* GeneralSettingsView::makeVoiceRow()
{
    const PageColors colors = pageColors();
    auto* row = new QWidget(this);
    QHBoxLayout* layout = rowLayout(row);
    layout->addWidget(new IconView(QStringLiteral("waveform"), colors.text, row));
    //: Voice
    layout->addWidget(settingsLabel(tr("Voice"), 13, QFont::Normal, colors.text, row));
    layout->addStretch(1);

    m_voice = new QComboBox(row);
    {
        const QSignalBlocker blocker(m_voice);
        for (const VoiceOption& voice : voiceOptions())
            m_voice->addItem(voiceRowText(voice), voice.id);
    }
    layout->addWidget(m_voice, 1);
    SettingsStore& store = m_services.settings;
    connect(m_voice, &QComboBox::activated, this, [this, &store](int index) {
        const QString chosen = m_voice->itemData(index).toString();
        if (chosen != store.get(Keys::OpenAIVoice))
            store.set(Keys::OpenAIVoice, chosen);
    });
    return row;
}

void GeneralSettingsView::observeChanges()
{
    EventManager& events = m_services.eventManager;
    SettingsStore& store = m_services.settings;
    // The events come from the values themselves, so a change made elsewhere while the page is
    // shown (pausing from the menu) is reported once as well.
    connect(&m_services.pauseModel, &PauseModel::pauseChanged, this, [this, &events](bool pause) {
        events.logFeatureUsage(pause ? QStringLiteral("settings_app_paused") : QStringLiteral("settings_app_resumed"));
        updateView();
    });
    store.observe<bool>(Keys::showOnSelection, this, [this, &events](bool on) {
        events.logFeatureUsage(on ? QStringLiteral("settings_show_on_selection_enabled")
                                  : QStringLiteral("settings_show_on_selection_disabled"));
        updateView();
    });
    store.observe<QString>(Keys::SearchURL, this, [this, &events](const QString&) {
        events.logFeatureUsage(QStringLiteral("settings_search_engine_changed"));
        updateView();
    });
    // Voice changes refresh the page but log no event.
    store.observe<QString>(Keys::OpenAIVoice, this, [this](const QString&) { updateView(); });
    // The window manager grabs a new shortcut itself, wherever it was changed.
    store.observe<Shortcut>(Keys::showPopupShortcut, this, [this](const Shortcut&) { updateView(); });
}

void GeneralSettingsView::updateView()
{
    // Permission is asked for at each call, and the warning is hidden while the process is
    // trusted.
    m_warning->setVisible(!m_services.accessibility.isProcessTrusted());
    m_launchAtLogin->updateView();
    m_pause->updateView();
    m_showOnSelection->updateView();
    m_shortcutRecorder->updateView();

    const SettingsStore& store = m_services.settings;
    {
        // A template or voice that none of the rows holds marks no row, and stays stored as it is.
        const QSignalBlocker searchBlocker(m_searchEngine);
        // The blockers keep these selections made from code from emitting index changes.
        m_searchEngine->setCurrentIndex(m_searchEngine->findData(store.get(Keys::SearchURL)));
        const QSignalBlocker voiceBlocker(m_voice);
        m_voice->setCurrentIndex(m_voice->findData(store.get(Keys::OpenAIVoice)));
    }
    // The row shows while the popup does not open on selection. It animates only when the page is
    // on screen.
    showShortcutRow(!store.get(Keys::showOnSelection), isVisible());
}

void GeneralSettingsView::applyLaunchAtLogin()
{
    // The requested state is read back from the binding that the toggle writes.
    const bool enable = m_launchAtLoginValue.get();
    LoginItemService& loginItems = m_services.loginItems;
    // Each call returns an error text on failure and nothing on success.
    const std::optional<QString> failure = enable ? loginItems.registerLoginItem() : loginItems.unregisterLoginItem();
    if (!failure) {
        m_services.eventManager.logFeatureUsage(enable ? QStringLiteral("settings_launch_at_login_enabled")
                                                       : QStringLiteral("settings_launch_at_login_disabled"));
        return;
    }
    logWarning((enable ? QStringLiteral("Failed to register for launch at login: ")
                       : QStringLiteral("Failed to unregister for launch at login: "))
               + *failure);
    // The switch shows what the desktop will do, not what was asked of it.
    m_launchAtLoginValue.set(loginItems.isEnabled());
    // Launch at login is not among the observed values, so the toggle is refreshed here by hand.
    m_launchAtLogin->updateView();
}

void GeneralSettingsView::showShortcutRow(bool shown, bool animated)
{
    // Asking for the current state again returns at once, so repeated updateView calls do not
    // restart the animation.
    if (shown == m_shortcutRowShown)
        return;
    m_shortcutRowShown = shown;
    // stop() deletes the running reveal without emitting finished, so the next two lines do what
    // its finished handler would have done.
    if (m_shortcutReveal)
        m_shortcutReveal->stop();
    m_shortcutContainer->setMaximumHeight(QWIDGETSIZE_MAX);
    // Setting a null effect deletes the previous fade. That also drops the old valueChanged
    // connection, which used the fade as its context.
    m_shortcutContainer->setGraphicsEffect(nullptr);
    if (!animated) {
        m_shortcutContainer->setVisible(shown);
        return;
    }

    // Slides open from the top while fading in, and back.
    const int fullHeight = m_shortcutContainer->sizeHint().height();
    auto* fade = new QGraphicsOpacityEffect(m_shortcutContainer);
    m_shortcutContainer->setGraphicsEffect(fade);
    // The row is made visible even when closing, so the collapse can be seen; the finished handler
    // hides it at the end.
    m_shortcutContainer->setVisible(true);
    m_shortcutReveal = new QVariantAnimation(this);
    m_shortcutReveal->setDuration(200);
    m_shortcutReveal->setEasingCurve(QEasingCurve::InOutQuad);
    m_shortcutReveal->setStartValue(shown ? 0.0 : 1.0);
    m_shortcutReveal->setEndValue(shown ? 1.0 : 0.0);
    connect(m_shortcutReveal, &QVariantAnimation::valueChanged, fade, [this, fade, fullHeight](const QVariant& value) {
        m_shortcutContainer->setMaximumHeight(qRound(fullHeight * value.toDouble()));
        fade->setOpacity(value.toDouble());
    });
    // When the reveal ends, the effect and the height cap are removed and the final visibility is
    // set.
    connect(m_shortcutReveal, &QVariantAnimation::finished, this, [this, shown] {
        m_shortcutContainer->setGraphicsEffect(nullptr);
        m_shortcutContainer->setMaximumHeight(QWIDGETSIZE_MAX);
        m_shortcutContainer->setVisible(shown);
    });
    m_shortcutReveal->start(QAbstractAnimation::DeleteWhenStopped);
}

void GeneralSettingsView::paintEvent(QPaintEvent*)
{
    // pageColors is read at each paint, so the background follows the current scheme.
    QPainter(this).fillRect(rect(), pageColors().background);
}
