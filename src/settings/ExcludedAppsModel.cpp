/*
 * Holds the Excluded Apps page's list in memory, read from the settings once at construction. The
 * whole list is written back after each addition or removal, and a usage event is recorded each
 * time. Both setSelectedApp and addSelectedApp add through append, and changed tells the view to
 * rebuild. A row's name and icon come from the installed-application registry first, then from the
 * running applications, then from a drawn placeholder.
 */
#include "settings/ExcludedAppsModel.h"

#include "events/EventManager.h"
#include "platform/AppRegistry.h"
#include "shared/ColorTheme.h"
#include "shared/ExcludedApps.h"
#include "shared/Symbols.h"

#include <QPixmap>

#include <algorithm>
#include <optional>

namespace {
// Names compare by code point once canonically decomposed: no locale, no letter-case rules.
QList<uint> sortKey(const QString& name)
{
    // "é" becomes e plus a combining accent, so "éclair" sorts before "fig". Capitals come before
    // every lowercase letter, so "Zoom" precedes "apple".
    return name.normalized(QString::NormalizationForm_D).toUcs4();
}

std::optional<RunningApplication> runningWithId(RunningApplications& running, const QString& identifier)
{
    // The first running application with that identity is the one used.
    for (const RunningApplication& application : running.runningApplications()) {
        if (application.id == identifier)
            return application;
    }
    return std::nullopt;
}
} // namespace

ExcludedAppsModel::ExcludedAppsModel(SettingsStore& settings, EventManager& eventManager, RunningApplications& running,
                                     AppRegistry& registry, QObject* parent)
    : QObject(parent)
    , m_settings(settings)
    , m_eventManager(eventManager)
    , m_running(running)
    , m_registry(registry)
    , m_excludedApps(ExcludedApps::read(settings))
{
}

void ExcludedAppsModel::setSelectedApp(const QString& identifier)
{
    // Choosing the same identity again does nothing and emits nothing.
    if (identifier == m_selectedApp)
        return;
    m_selectedApp = identifier;
    // append clears the choice when it adds, so after a successful add selectedApp is empty. When
    // it refuses, the choice stays, and changed is emitted in both cases.
    append(identifier);
    emit changed();
}

void ExcludedAppsModel::addSelectedApp(const QString& newValue)
{
    if (append(newValue))
        emit changed();
}

bool ExcludedAppsModel::append(const QString& identifier)
{
    // An identity already present is not added a second time, and the empty text is never stored.
    if (identifier.isEmpty() || m_excludedApps.contains(identifier))
        return false;
    m_excludedApps.append(identifier);
    // The whole list is written, not just the new entry.
    ExcludedApps::write(m_settings, m_excludedApps);
    m_eventManager.logFeatureUsage(QStringLiteral("app_excluded"));
    m_selectedApp.clear();
    return true;
}

void ExcludedAppsModel::removeApp(const QString& identifier)
{
    // indexOf finds the first match, so only that one entry is removed.
    const qsizetype at = m_excludedApps.indexOf(identifier);
    if (at < 0)
        return;
    m_excludedApps.removeAt(at);
    ExcludedApps::write(m_settings, m_excludedApps);
    m_eventManager.logFeatureUsage(QStringLiteral("app_exclusion_removed"));
    emit changed();
}

QList<RunningApplication> ExcludedAppsModel::runningApplications() const
{
    QList<std::pair<QList<uint>, RunningApplication>> keyed;
    for (const RunningApplication& application : m_running.runningApplications()) {
        // Entries missing any of identity, icon or name are left out of the picker.
        if (application.id.isEmpty() || application.icon.isNull() || application.localizedName.isEmpty())
            continue;
        keyed.append({sortKey(application.localizedName), application});
    }
    // QList<uint> compares element by element, so a prefix sorts first ("Mail" before "Mailbox").
    // stable_sort keeps the desktop's order for equal keys.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QList<RunningApplication> offered;
    for (const auto& [key, application] : keyed)
        offered.append(application);
    return offered;
}

QIcon ExcludedAppsModel::appIcon(const QString& identifier) const
{
    // The registry is asked first, so an installed application's name and icon win over the
    // running one's.
    if (const std::optional<InstalledApplication> installed = m_registry.application(identifier))
        return installed->icon;
    if (const std::optional<RunningApplication> running = runningWithId(m_running, identifier))
        return running->icon;
    return unknownAppIcon();
}

QString ExcludedAppsModel::appName(const QString& identifier) const
{
    if (const std::optional<InstalledApplication> installed = m_registry.application(identifier))
        return installed->name;
    if (const std::optional<RunningApplication> running = runningWithId(m_running, identifier))
        return running->localizedName;
    return QStringLiteral("Unknown");
}

QIcon ExcludedAppsModel::unknownAppIcon()
{
    const QColor textColor = ColorTheme::isDark() ? QColor(Qt::white) : QColor(Qt::black);
    QIcon icon;
    // Renderings at ratios 1 and 2 are both added to the one icon.
    for (const qreal ratio : {1.0, 2.0})
        icon.addPixmap(
            QPixmap::fromImage(Symbols::render(QStringLiteral("questionmark.app"), QSizeF(32, 32), textColor, ratio)));
    return icon;
}
