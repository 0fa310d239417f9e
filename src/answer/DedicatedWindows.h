#pragma once

#include "actions/LLMAction.h"
#include "answer/AnswerActions.h"
#include "answer/PopupView.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

class Accessibility;
class Clipboard;
class NoteStore;
class ScreenInfo;
class SharePicker;
class WindowController;
class WindowManager;

// What the dedicated windows need.
struct DedicatedWindowServices {
    WindowManager& windows;
    SettingsStore& settings;
    const ScreenInfo& screens;
    AnswerStreamer& streamer;
    std::function<void(const QString&)> logFeatureUsage;
    PopupSpeechController::SpeechAudioSource speechAudio;
    AudioPlayerServices player;
    std::function<QString()> temporaryDirectory;
    // The About pane; an empty page until the settings views provide it.
    std::function<QWidget*()> aboutView;
    // What the answer actions of each pop-up act with: copy, share, notes and replace.
    Clipboard& clipboard;
    SharePicker& sharePicker;
    NoteStore& notes;
    Accessibility& accessibility;
    // Tells the user, once the pop-up is gone, that the answer could not be inserted.
    std::function<void(const QString&)> reportFailure;
};

// The windows the window manager opens besides the bar and the onboarding window: the answer pop-up,
// the audio-player window and the About window. GUI thread only.
class DedicatedWindows {
public:
    explicit DedicatedWindows(DedicatedWindowServices services);
    ~DedicatedWindows();

    // The answer pop-up for `text`, with its answer actions, in a closable key panel by the pointer, in
    // place of the panel shown.
    void showPopup(const QString& text, const LLMAction& action, bool showReadAloudOnly, bool autoPlayReadAloud);

    // A player for speech audio in a closable panel that does not take the focus. The audio goes to
    // "selected-tmptts.mp3" in the temporary folder, removed again when the window goes.
    void showAudioPlayerWindow(const QByteArray& data);
    static void removeTemporarySpeechFile(const QString& path);

    // The About window: a titled window of 400 by 600 points, centred, which becomes the window
    // manager's current window in place of the panel shown before.
    void showAboutWindow();

private:
    PopupServices popupServices();
    AnswerActions::Services answerActionServices();

    DedicatedWindowServices m_services;
};
