#pragma once

#include "settings/Binding.h"
#include "shared/Shortcut.h"

#include <QWidget>

class ShortcutRecorder;

// The shortcut recorder tied to a binding: a finished recording is written into the binding; a
// cleared control leaves the binding alone and shows its shortcut again.
class ShortcutRecorderView : public QWidget {
    Q_OBJECT
public:
    explicit ShortcutRecorderView(Binding<Shortcut> shortcut, QWidget* parent = nullptr);

    ShortcutRecorder* recorder() const { return m_recorder; }

    // Shows the binding's current shortcut in the control.
    void updateView();

private:
    void recordingEnded();

    Binding<Shortcut> m_shortcut;
    ShortcutRecorder* m_recorder;
};
