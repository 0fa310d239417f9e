#pragma once

#include "platform/AccessibilityBackend.h"
#include "platform/AppIdentity.h"

#include <QCoreApplication>
#include <QMutex>
#include <QString>

#include <optional>

class AppIdentity;
class Clipboard;
class KeySynthesizer;

// The system's direct uses of the accessibility interface and of synthesised keyboard input: the
// trust test and its alert, two probes that feed the selection gesture, and putting text into the
// application the last selection came from.
class Accessibility {
    Q_DECLARE_TR_FUNCTIONS(Accessibility)
public:
    Accessibility(AccessibilityBackend& backend, KeySynthesizer& keys, Clipboard& clipboard, AppIdentity& identity);

    bool isProcessTrusted();
    // Whether whoever started us says we run confined ("APP_SANDBOX_CONTAINER_ID" set, to any
    // value): no updater of our own then, and a selection is read only by copying it.
    static bool isSandboxed();

    // The one alert of the system; modal, GUI thread.
    void showAccessibilityPermissionAlert();

    // Probes for the selection gesture, asked on the capture thread (they wait on other programs,
    // each at most about 100 ms): never on the GUI thread.
    bool focusedElementSupportsSelectedText();
    PointerLook elementUnderMouse();
    // None when the bus was too slow to tell: a busy desktop is no reason to refuse a selection.
    std::optional<bool> isTextElementUnderMouse();

    // Put `text` into the window the last selection was captured from, after bringing it back to the
    // front; true when it went in. Nothing is inserted when the window cannot have the focus, and no
    // key is pressed while the user holds one. A line break is never typed, and never pasted into a
    // terminal, where it would run the line: such a text is refused, as is a paste whose clipboard
    // cannot be used (nothing is typed in its place). Control characters other than tab and line
    // feed are dropped. They block for their key holds: call them from a worker thread.
    bool typeText(const QString& text);
    bool pasteText(const QString& text);

    // Whether the window of the last selection is a terminal (AppIdentity::isTerminal). Worker threads.
    bool insertionTargetIsTerminal();

    // The capture records where its selection came from; insertion goes there.
    void setInsertionTarget(const FrontmostApplication& source);
    FrontmostApplication insertionTarget() const;

private:
    bool bringBackInsertionTarget(FrontmostApplication& target);
    bool paste(const QString& text, const FrontmostApplication& target);
    bool pasteThroughClipboard(const QString& text, bool terminal);
    bool pasteThroughSelection(const QString& text);
    // Whether no key is held, after waiting a little for the user to let go.
    bool keysReleased();
    bool typeCharacters(const QString& text);

    AccessibilityBackend& m_backend;
    KeySynthesizer& m_keys;
    Clipboard& m_clipboard;
    AppIdentity& m_identity;

    mutable QMutex m_targetMutex;
    FrontmostApplication m_insertionTarget;
    QMutex m_insertionMutex; // one insertion at a time
};
