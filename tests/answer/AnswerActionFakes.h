#pragma once

#include "capture/Accessibility.h"
#include "fakes/FakeAccessibilityBackend.h"
#include "fakes/FakeAppIdentity.h"
#include "fakes/FakeClipboard.h"
#include "fakes/FakeJournal.h"
#include "fakes/FakeKeySynthesizer.h"
#include "fakes/FakeNoteStore.h"
#include "fakes/FakeSharePicker.h"

// The collaborators of the answer actions as fakes, writing what they do into one journal.
struct AnswerActionFakes {
    FakeJournal journal;
    FakeClipboard clipboard{journal};
    FakeSharePicker picker;
    FakeNoteStore notes;
    FakeAccessibilityBackend backend;
    FakeKeySynthesizer keys{journal};
    FakeAppIdentity identity;
    Accessibility accessibility{backend, keys, clipboard, identity};
};
