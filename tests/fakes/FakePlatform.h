/*
 * Holds one public fake per platform facility, so a test can script each one and inspect it
 * afterwards, and services() builds the application's PlatformServices from these same members.
 * The key synthesizer and the clipboard write to the one journal, so a test can read their steps
 * in the order they happened. Web pages are the exception: each request makes a fresh FakeWebPage
 * that the test does not hold.
 */
#pragma once

#include "app/PlatformServices.h"
#include "fakes/FakeAccessibilityBackend.h"
#include "fakes/FakeAnalyticsClient.h"
#include "fakes/FakeAppIdentity.h"
#include "fakes/FakeAppRegistry.h"
#include "fakes/FakeClipboard.h"
#include "fakes/FakeClock.h"
#include "fakes/FakeCompositor.h"
#include "fakes/FakeGlobalInputMonitor.h"
#include "fakes/FakeHotKeyBackend.h"
#include "fakes/FakeInputShape.h"
#include "fakes/FakeJournal.h"
#include "fakes/FakeKeySynthesizer.h"
#include "fakes/FakeLocationProvider.h"
#include "fakes/FakeLoginItemService.h"
#include "fakes/FakeNoteStore.h"
#include "fakes/FakeNotificationCenter.h"
#include "fakes/FakePreferredLanguages.h"
#include "fakes/FakeRunningApplications.h"
#include "fakes/FakeScreenInfo.h"
#include "fakes/FakeSelectionReader.h"
#include "fakes/FakeSharePicker.h"
#include "fakes/FakeUrlOpener.h"
#include "fakes/FakeWebPage.h"
#include "fakes/FakeWebPageWindows.h"

// Every platform facility as a fake, for building the application's services in a test. The screen
// is a fake 1440 by 900 one; select() sets what both selection-reading routes find.
class FakePlatform {
public:
    FakePlatform() = default;
    // The key synthesizer and clipboard are built on this object's own journal, so copying is not
    // offered.
    FakePlatform(const FakePlatform&) = delete;
    FakePlatform& operator=(const FakePlatform&) = delete;

    PlatformServices services()
    {
        // Designated initializers must follow PlatformServices' field order; the journal is not
        // one of its fields.
        return {
            .clock = clock,
            .screens = screens,
            .compositor = compositor,
            .inputShape = inputShape,
            .analytics = analytics,
            .notifications = notifications,
            .webPageWindows = webPageWindows,
            .makeWebPage = [] { return std::make_unique<FakeWebPage>(); },
            .accessibility = accessibility,
            .keys = keys,
            .clipboard = clipboard,
            .appIdentity = identity,
            .selectionReader = reader,
            .globalInput = input,
            .hotKeys = hotKeys,
            .urlOpener = opener,
            .sharePicker = sharePicker,
            .notes = notes,
            .loginItems = loginItems,
            .runningApplications = runningApplications,
            .appRegistry = appRegistry,
            .languages = languages,
            .location = location,
        };
    }

    void select(const QString& text)
    {
        // Both routes are set so the capture finds the same text whichever route it takes.
        reader.routeA = {false, text};
        reader.routeB = {false, text};
    }

    FakeClock clock;
    FakeScreenInfo screens;
    FakeCompositor compositor;
    FakeInputShape inputShape;
    FakeAnalyticsClient analytics;
    FakeNotificationCenter notifications;
    FakeWebPageWindows webPageWindows;
    FakeAccessibilityBackend accessibility;
    // Declared before keys and clipboard because members are built in declaration order, and both
    // are built on it; moved below them, they would get an unbuilt journal.
    FakeJournal journal;
    FakeKeySynthesizer keys{journal};
    FakeClipboard clipboard{journal};
    FakeAppIdentity identity;
    FakeSelectionReader reader;
    FakeGlobalInputMonitor input;
    FakeHotKeyBackend hotKeys;
    FakeUrlOpener opener;
    FakeSharePicker sharePicker;
    FakeNoteStore notes;
    FakeLoginItemService loginItems;
    FakeRunningApplications runningApplications;
    FakeAppRegistry appRegistry;
    FakePreferredLanguages languages;
    FakeLocationProvider location;
};
