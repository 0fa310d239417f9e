#pragma once

#include "capture/Accessibility.h"
#include "capture/SelectionCapture.h"
#include "fakes/FakeAccessibilityBackend.h"
#include "fakes/FakeAppIdentity.h"
#include "fakes/FakeClipboard.h"
#include "fakes/FakeJournal.h"
#include "fakes/FakeKeySynthesizer.h"
#include "fakes/FakeSelectionReader.h"

#include <QList>

#include <chrono>
#include <functional>

// The selection capture over fakes. select() sets what both reading routes find; the capture keeps
// the waits it is asked for instead of waiting, and runs `whileWaiting`, when set, in their place.
class FakeSelectionServices {
public:
    explicit FakeSelectionServices(SettingsStore& settings)
        : capture(accessibility, identity, reader, settings, [this](std::chrono::milliseconds wait) {
            waits.append(wait);
            if (whileWaiting)
                whileWaiting();
        })
    {
    }
    FakeSelectionServices(const FakeSelectionServices&) = delete;
    FakeSelectionServices& operator=(const FakeSelectionServices&) = delete;

    void select(const QString& text)
    {
        reader.routeA = {false, text};
        reader.routeB = {false, text};
    }

    FakeJournal journal;
    FakeAccessibilityBackend backend;
    FakeKeySynthesizer keys{journal};
    FakeClipboard clipboard{journal};
    FakeAppIdentity identity;
    Accessibility accessibility{backend, keys, clipboard, identity};
    FakeSelectionReader reader;
    QList<std::chrono::milliseconds> waits;
    std::function<void()> whileWaiting; // on the capture's thread
    SelectionCapture capture;
};
