#pragma once

#include "answer/AnswerActionFakes.h"
#include "answer/DedicatedWindows.h"
#include "answer/PopupView.h"
#include "fakes/FakeUrlOpener.h"
#include "fakes/ScriptedAnswerStreamer.h"

// Services for pop-ups in tests and benchmarks: the given streamer, settings and opener, speech that
// never comes, and usage events and closing that do nothing. Tests replace what they watch.
inline PopupServices quietPopupServices(AnswerStreamer& streamer, SettingsStore& settings, UrlOpener& opener)
{
    return PopupServices{
        .streamer = streamer,
        .settings = settings,
        .logFeatureUsage = [](const QString&) {},
        .speechAudio = [](const QString&, std::function<void(SpeechAudio)>) {},
        .closePanel = [] {},
        .player = AudioPlayerServices{.urlOpener = opener},
    };
}

// The answer actions act on `answerActions`' fakes.
inline DedicatedWindowServices quietDedicatedWindowServices(WindowManager& windows, SettingsStore& settings,
                                                            const ScreenInfo& screens, AnswerStreamer& streamer,
                                                            UrlOpener& opener, const QString& temporaryDirectory,
                                                            AnswerActionFakes& answerActions)
{
    const PopupServices popup = quietPopupServices(streamer, settings, opener);
    return DedicatedWindowServices{
        .windows = windows,
        .settings = settings,
        .screens = screens,
        .streamer = streamer,
        .logFeatureUsage = popup.logFeatureUsage,
        .speechAudio = popup.speechAudio,
        .player = popup.player,
        .temporaryDirectory = [temporaryDirectory] { return temporaryDirectory; },
        .aboutView = [] { return new QWidget; },
        .clipboard = answerActions.clipboard,
        .sharePicker = answerActions.picker,
        .notes = answerActions.notes,
        .accessibility = answerActions.accessibility,
        .reportFailure = [](const QString&) {},
    };
}

// Dedicated windows on a scripted streamer, for the tests that show pop-ups on a real screen.
struct QuietDedicatedWindows {
    QuietDedicatedWindows(WindowManager& manager, SettingsStore& settings, const ScreenInfo& screens,
                          const QString& temporaryDirectory)
        : windows(quietDedicatedWindowServices(manager, settings, screens, streamer, opener, temporaryDirectory,
                                               answerActions))
    {
    }

    ScriptedAnswerStreamer streamer;
    FakeUrlOpener opener;
    AnswerActionFakes answerActions;
    DedicatedWindows windows;
};
