#pragma once

#include "capture/Accessibility.h"
#include "capture/SelectionCapture.h"
#include "fakes/FakeAccessibilityBackend.h"
#include "fakes/FakeAppIdentity.h"
#include "fakes/FakeClipboard.h"
#include "fakes/FakeKeySynthesizer.h"
#include "fakes/FakeSelectionReader.h"

// The selection capture over fakes, installed as the shared Accessibility and SelectionCapture
// while this object lives. select() sets what both reading routes find.
class FakeSelectionServices {
public:
    explicit FakeSelectionServices(SettingsStore& settings)
        : capture(accessibility, identity, reader, settings, [](std::chrono::milliseconds) {})
    {
        Accessibility::setShared(&accessibility);
        SelectionCapture::setShared(&capture);
    }
    ~FakeSelectionServices()
    {
        SelectionCapture::setShared(nullptr);
        Accessibility::setShared(nullptr);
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
    Accessibility accessibility{backend, keys, clipboard};
    FakeAppIdentity identity;
    FakeSelectionReader reader;
    SelectionCapture capture;
};
