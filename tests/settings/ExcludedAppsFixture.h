/*
 * Builds the Excluded Apps page over a store shared with the test, then reads back what the page
 * did. It reports the stored list as a fresh store would read it, the usage events by feature, the
 * rows, the picker entries, and whether the empty state or the list title exists. Tests fill the
 * running and installed fakes before makePage, since the page is handed them when it is made. The
 * helpers find page parts by type and object name.
 */
#pragma once

#include "events/EventManager.h"
#include "fakes/FakeAnalyticsClient.h"
#include "fakes/FakeAppRegistry.h"
#include "fakes/FakeNotificationCenter.h"
#include "fakes/FakeRunningApplications.h"
#include "fakes/FakeWebPageWindows.h"
#include "settings/ApplicationActionListView.h"
#include "settings/ExcludedAppRow.h"
#include "shared/SettingsKeys.h"
#include "shared/SettingsStore.h"
#include "support/TempHome.h"

#include <QComboBox>
#include <QLabel>
#include <QPixmap>

#include <gtest/gtest.h>

#include <memory>

// The Excluded Apps page over a settings file of its own, with fake running and installed applications.
class ExcludedAppsFixture : public ::testing::Test {
protected:
    static QIcon tile(const QColor& color)
    {
        // A 64 by 64 solid tile, so tests can tell icons apart by the colour of one pixel.
        QPixmap pixmap(64, 64);
        pixmap.fill(color);
        return QIcon(pixmap);
    }

    std::unique_ptr<ApplicationActionListView> makePage()
    {
        auto page = std::make_unique<ApplicationActionListView>(settings, events, running, registry);
        // Shown at a fixed size, since choose checks that the picker's menu becomes visible.
        page->resize(420, 672);
        page->show();
        return page;
    }

    // What the settings file holds now, read as a restarted program would.
    QJsonValue storedList() const { return SettingsStore(file).value(PlainSettings::ExcludedApps); }

    QStringList features() const
    {
        QStringList names;
        for (const FakeAnalyticsClient::Event& event : analytics.events) {
            // Events under any name other than "feature_usage" are left out.
            if (event.name == QLatin1String("feature_usage"))
                names.append(event.properties.value(QStringLiteral("feature")));
        }
        return names;
    }

    // The rows as the page shows them: "identifier=name".
    static QStringList rows(const ApplicationActionListView& page)
    {
        QStringList shown;
        for (const ExcludedAppRow* row : page.findChildren<ExcludedAppRow*>())
            shown.append(row->identifier() + u'=' + row->name());
        return shown;
    }

    static ExcludedAppRow* row(const ApplicationActionListView& page, int index)
    {
        // QList::value gives a null pointer past the end, so a missing row reaches clickTrash's
        // null check rather than failing here.
        return page.findChildren<ExcludedAppRow*>().value(index);
    }

    static bool showsEmptyState(const ApplicationActionListView& page)
    {
        // Checks for the label's presence by object name, not its visibility, so the label is
        // counted as shown whenever it exists.
        return page.findChild<QLabel*>(QStringLiteral("emptyStateSymbol")) != nullptr;
    }

    static bool showsListTitle(const ApplicationActionListView& page)
    {
        return page.findChild<QLabel*>(QStringLiteral("listTitle")) != nullptr;
    }

    static QStringList pickerEntries(const ApplicationActionListView& page)
    {
        QStringList entries;
        for (int i = 0; i < page.picker()->count(); ++i)
            entries.append(page.picker()->itemText(i));
        return entries;
    }

    // Declaration order builds the home before the path taken from it, and the fakes before
    // events, which is built over them.
    TempHome home;
    QString file = home.path(QStringLiteral("settings.json"));
    SettingsStore settings{file};
    FakeAnalyticsClient analytics;
    FakeNotificationCenter notifications;
    FakeWebPageWindows webPages;
    EventManager events{analytics, notifications, webPages};
    FakeRunningApplications running;
    FakeAppRegistry registry;
};
