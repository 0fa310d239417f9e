// A separate process for the restart test. "FILE ID…" prints, as one JSON object, the list a fresh
// Excluded Apps page reads from the settings FILE and the IDs a capture refuses when each is focused.
#include "capture/Accessibility.h"
#include "capture/SelectionCapture.h"
#include "events/EventManager.h"
#include "fakes/FakeAccessibilityBackend.h"
#include "fakes/FakeAnalyticsClient.h"
#include "fakes/FakeAppIdentity.h"
#include "fakes/FakeAppRegistry.h"
#include "fakes/FakeClipboard.h"
#include "fakes/FakeKeySynthesizer.h"
#include "fakes/FakeNotificationCenter.h"
#include "fakes/FakeRunningApplications.h"
#include "fakes/FakeSelectionReader.h"
#include "fakes/FakeWebPageWindows.h"
#include "settings/ExcludedAppsModel.h"
#include "shared/SettingsStore.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // Without a settings path the probe exits with 2 and prints nothing.
    if (argc < 2)
        return 2;
    SettingsStore settings(QString::fromLocal8Bit(argv[1]));

    FakeAnalyticsClient analytics;
    FakeNotificationCenter notifications;
    FakeWebPageWindows webPages;
    EventManager events(analytics, notifications, webPages);
    FakeRunningApplications running;
    FakeAppRegistry registry;
    // A fresh model that reads the list from the file, as a restarted page would.
    const ExcludedAppsModel page(settings, events, running, registry);

    FakeJournal journal;
    FakeAccessibilityBackend backend;
    FakeKeySynthesizer keys{journal};
    FakeClipboard clipboard{journal};
    FakeAppIdentity identity;
    Accessibility accessibility(backend, keys, clipboard, identity);
    FakeSelectionReader reader;
    // The last argument ignores the delay it is given, so captures don't pause.
    SelectionCapture capture(accessibility, identity, reader, settings, [](std::chrono::milliseconds) {});
    QJsonArray refused;
    // Each further argument becomes the frontmost application in turn; an identifier is listed as
    // refused when the capture's result tests false.
    for (int i = 2; i < argc; ++i) {
        identity.frontmost.applicationId = QString::fromUtf8(argv[i]);
        if (!capture.captureHere(std::nullopt))
            refused.append(identity.frontmost.applicationId);
    }

    QJsonObject out;
    out.insert(QStringLiteral("excludedApps"), QJsonArray::fromStringList(page.excludedApps()));
    out.insert(QStringLiteral("refused"), refused);
    // One compact JSON line on standard output, which the restart test parses: the list that was
    // read and the refused identifiers.
    std::fputs(QJsonDocument(out).toJson(QJsonDocument::Compact).constData(), stdout);
    return 0;
}
