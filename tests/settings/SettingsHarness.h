#pragma once

#include "capture/Accessibility.h"
#include "events/EventManager.h"
#include "fakes/FakeAccessibilityBackend.h"
#include "fakes/FakeAnalyticsClient.h"
#include "fakes/FakeAppIdentity.h"
#include "fakes/FakeClipboard.h"
#include "fakes/FakeJournal.h"
#include "fakes/FakeKeySynthesizer.h"
#include "fakes/FakeLoginItemService.h"
#include "fakes/FakeNotificationCenter.h"
#include "fakes/FakeWebPageWindows.h"
#include "settings/CustomTabStyle.h"
#include "settings/GeneralSettingsView.h"
#include "settings/ModernTabView.h"
#include "settings/SettingToggle.h"
#include "settings/SettingsView.h"
#include "settings/ToggleSwitch.h"
#include "shared/PauseModel.h"
#include "shared/SettingsStore.h"
#include "support/QtPrinters.h"
#include "support/TempHome.h"

#include <QAbstractAnimation>
#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

// A settings window over fakes and a settings file of its own. The file may be written before the
// store reads it; the window is opened on demand.
class SettingsHarness {
public:
    explicit SettingsHarness(const QByteArray& settingsFile = {})
    {
        if (!settingsFile.isNull()) {
            QFile file(settingsPath());
            file.open(QIODevice::WriteOnly);
            file.write(settingsFile);
        }
        settings = std::make_unique<SettingsStore>(settingsPath());
    }

    ~SettingsHarness()
    {
        view.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QString settingsPath() const { return home.path(QStringLiteral("settings.json")); }

    SettingsServices services() { return {*settings, pauseModel, events, loginItems, accessibility}; }

    SettingsView& open(SettingsPages pages = {})
    {
        view = std::make_unique<SettingsView>(services(), std::move(pages));
        view->show();
        settle();
        return *view;
    }

    GeneralSettingsView* generalPage() const { return qobject_cast<GeneralSettingsView*>(view->tabView()->page()); }

    // Runs the queued turns of the event loop and lets running animations end.
    void settle() const
    {
        QCoreApplication::processEvents();
        if (view) {
            // Animations delete themselves, and what they faded, when they end: watched all at once.
            QList<QPointer<QAbstractAnimation>> animations;
            for (QAbstractAnimation* animation : view->findChildren<QAbstractAnimation*>())
                animations.append(animation);
            for (const QPointer<QAbstractAnimation>& animation : animations)
                EXPECT_TRUE(QTest::qWaitFor(
                    [animation] { return !animation || animation->state() == QAbstractAnimation::Stopped; }));
        }
        QCoreApplication::processEvents();
    }

    void clickTab(int index) const
    {
        QTest::mouseClick(view->tabView()->tabButton(index), Qt::LeftButton);
        settle();
    }

    // The "feature" of every usage event recorded so far.
    QStringList features() const
    {
        QStringList names;
        for (const FakeAnalyticsClient::Event& event : analytics.events)
            names.append(event.properties.value(QStringLiteral("feature")));
        return names;
    }

    TempHome home;
    std::unique_ptr<SettingsStore> settings;
    FakeAnalyticsClient analytics;
    FakeNotificationCenter notifications;
    FakeWebPageWindows webPages;
    EventManager events{analytics, notifications, webPages};
    PauseModel pauseModel;
    FakeLoginItemService loginItems;
    FakeJournal journal;
    FakeAccessibilityBackend accessibilityBackend;
    FakeKeySynthesizer keys{journal};
    FakeClipboard clipboard{journal};
    FakeAppIdentity identity;
    Accessibility accessibility{accessibilityBackend, keys, clipboard, identity};
    std::unique_ptr<SettingsView> view;
};

// Chooses the row showing `text` the way a user does: opens the list and clicks the row.
inline void chooseRow(QComboBox* picker, const QString& text)
{
    const int row = picker->findText(text);
    ASSERT_GE(row, 0) << text.toStdString();
    picker->showPopup();
    QAbstractItemView* list = picker->view();
    const QModelIndex index = picker->model()->index(row, 0);
    list->scrollTo(index);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
    QCoreApplication::processEvents();
}
