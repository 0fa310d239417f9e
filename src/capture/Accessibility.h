#pragma once

#include "platform/AccessibilityBackend.h"
#include "platform/AppIdentity.h"

#include <QCoreApplication>
#include <QMutex>
#include <QString>

#include <optional>

class Clipboard;
class KeySynthesizer;

// The system's direct uses of the accessibility interface and of synthesised keyboard input: the
// trust test and its alert, two probes that feed the selection gesture, and putting text into the
// application the last selection came from.
class Accessibility {
    Q_DECLARE_TR_FUNCTIONS(Accessibility)
public:
    Accessibility(AccessibilityBackend& backend, KeySynthesizer& keys, Clipboard& clipboard);

    // The application's accessibility, while the application's services exist.
    static Accessibility& shared();

    bool isProcessTrusted();
    static bool isSandboxed();

    // The one alert of the system; modal, GUI thread.
    void showAccessibilityPermissionAlert();

    // Probes for the selection gesture, asked on the capture thread (they wait on other programs,
    // each at most about 100 ms): never on the GUI thread.
    bool focusedElementSupportsSelectedText();
    std::optional<AccessibleElement> elementUnderMouse();
    bool isTextElementUnderMouse();

    // Put `text` into the window the last selection was captured from, after bringing it back to the
    // front; nothing is inserted when it cannot have the focus, and no key is pressed while the user
    // holds one. They block for their key holds: call them from a worker thread.
    void typeText(const QString& text);
    void pasteText(const QString& text);

    // The capture records where its selection came from; insertion goes there.
    void setInsertionTarget(const FrontmostApplication& source);
    FrontmostApplication insertionTarget() const;

private:
    bool bringBackInsertionTarget(FrontmostApplication& target);
    bool pasteThroughClipboard(const QString& text, bool terminal);
    void pasteThroughSelection(const QString& text);
    // Whether no key is held, after waiting a little for the user to let go.
    bool keysReleased();
    void typeCharacters(const QString& text);

    AccessibilityBackend& m_backend;
    KeySynthesizer& m_keys;
    Clipboard& m_clipboard;

    mutable QMutex m_targetMutex;
    FrontmostApplication m_insertionTarget;
    QMutex m_insertionMutex; // one insertion at a time
};
