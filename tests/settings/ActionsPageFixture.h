/*
 * Each test gets fresh fakes and a file path; only launch builds the real objects, and it runs
 * once from the constructor and again wherever a test wants a restart. A restart rebuilds store,
 * preferences and plugins over whatever the file now holds, while the fakes, the recorded events
 * and the file itself carry over. Pages come from openPage over the current objects and are owned
 * by the test. The readers turn either the file or the page's rows into string lists that tests
 * compare.
 */
#pragma once

#include "actions/ActionPreferences.h"
#include "actions/PluginManager.h"
#include "events/EventManager.h"
#include "fakes/FakeActionBehaviours.h"
#include "fakes/FakeAnalyticsClient.h"
#include "fakes/FakeNotificationCenter.h"
#include "fakes/FakePreferredLanguages.h"
#include "fakes/FakeWebPageWindows.h"
#include "settings/ActionListView.h"
#include "settings/ActionRow.h"
#include "shared/SettingsStore.h"
#include "support/TempHome.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <memory>

// An Actions page over a settings file in a temporary home, with the real catalogue and preferences and
// an analytics client that records the page's events. `launch` plays a start of the program.
class ActionsPageFixture : public ::testing::Test {
protected:
    ActionsPageFixture() { launch(); }

    void launch()
    {
        // Plugins are released before preferences, and both before the store is replaced, since
        // each was constructed over the objects below it.
        plugins.reset();
        preferences.reset();
        store = std::make_unique<SettingsStore>(file);
        preferences = std::make_unique<ActionPreferences>(*store, languages);
        plugins = std::make_unique<PluginManager>(*preferences, *store, behaviours);
    }

    std::unique_ptr<ActionListView> openPage()
    {
        auto page = std::make_unique<ActionListView>(*plugins, *preferences, events);
        // The page is shown so visibility checks on its buttons can hold, and its size is fixed so
        // row geometry is the same in every test.
        page->resize(420, 648);
        page->show();
        return page;
    }

    void writeFile(const QJsonObject& contents) const
    {
        QFile out(file);
        // Truncate drops the old contents, so the file holds only the given object.
        out.open(QIODevice::WriteOnly | QIODevice::Truncate);
        out.write(QJsonDocument(contents).toJson());
    }

    QByteArray fileBytes() const
    {
        QFile in(file);
        in.open(QIODevice::ReadOnly);
        return in.readAll();
    }

    // A missing key or a value that is not an array gives an empty list; non-text entries become
    // empty strings.
    QStringList storedList(const char* key) const
    {
        QStringList list;
        for (const QJsonValue& value :
             QJsonDocument::fromJson(fileBytes()).object().value(QLatin1String(key)).toArray())
            list.append(value.toString());
        return list;
    }

    // The "feature" of every event recorded so far.
    QStringList features() const
    {
        // Every recorded event counts here, with no filter on the event's name.
        QStringList names;
        for (const FakeAnalyticsClient::Event& event : analytics.events)
            names.append(event.properties.value(QStringLiteral("feature")));
        return names;
    }

    static QStringList identifiers(const ActionListView& page)
    {
        QStringList list;
        for (const ActionRow* row : page.rows())
            list.append(row->identifier());
        return list;
    }

    static QStringList titles(const ActionListView& page)
    {
        QStringList list;
        for (const ActionRow* row : page.rows())
            list.append(row->action().actionMeta().title);
        return list;
    }

    // Members are built in declaration order: the home before the path taken from it, and the
    // fakes before events, which is built over them. Store, preferences and plugins stay empty
    // until the constructor's launch.
    TempHome home;
    QString file = home.path(QStringLiteral("settings.json"));
    FakePreferredLanguages languages{{QStringLiteral("en-US")}};
    FakeActionBehaviours behaviours;
    FakeAnalyticsClient analytics;
    FakeNotificationCenter notifications;
    FakeWebPageWindows webPages;
    EventManager events{analytics, notifications, webPages};
    std::unique_ptr<SettingsStore> store;
    std::unique_ptr<ActionPreferences> preferences;
    std::unique_ptr<PluginManager> plugins;
};
