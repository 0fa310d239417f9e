#include "capture/Accessibility.h"

#include "platform/AppIdentity.h"
#include "platform/Clipboard.h"
#include "platform/KeySynthesizer.h"
#include "platform/KeyboardVocabulary.h"
#include "platform/Log.h"
#include "platform/TerminalEmulators.h"
#include "shared/InsertableText.h"

#include <QMessageBox>
#include <QPushButton>

using namespace std::chrono_literals;

namespace {
constexpr auto kCharacterHold = 5ms;
constexpr auto kPasteHold = 50ms;
// How long the pasted text stays on the clipboard when no program fetches it.
constexpr auto kFetchLimit = 2s;
// Keys the user holds when a key is due are waited for this long; then nothing more is inserted.
constexpr auto kKeysHeldLimit = 1s;

bool isTextRole(AccessibleRole role)
{
    using enum AccessibleRole;
    return role == textArea || role == textField || role == staticText || role == group || role == textView;
}
} // namespace

Accessibility::Accessibility(AccessibilityBackend& backend, KeySynthesizer& keys, Clipboard& clipboard,
                             AppIdentity& identity)
    : m_backend(backend)
    , m_keys(keys)
    , m_clipboard(clipboard)
    , m_identity(identity)
{
}

bool Accessibility::isProcessTrusted()
{
    return m_backend.isProcessTrusted();
}

bool Accessibility::isSandboxed()
{
    return qEnvironmentVariableIsSet("APP_SANDBOX_CONTAINER_ID");
}

void Accessibility::showAccessibilityPermissionAlert()
{
    QMessageBox alert;
    alert.setIcon(QMessageBox::Information);
    //: Alert title when input cannot be watched or synthesised
    alert.setText(tr("An X11 Session Is Required"));
    //: Instructions for getting an X11 session and the accessibility bus
    alert.setInformativeText(tr("QuillmothAI watches your selections and types text through the X server's RECORD "
                                "and XTEST extensions, which this session does not offer.\n"
                                "\n"
                                "To get them:\n"
                                "1. Log out\n"
                                "2. On the login screen, choose an X11 (Xorg) session instead of Wayland\n"
                                "3. Log in again and start QuillmothAI\n"
                                "\n"
                                "To read selected text directly, QuillmothAI also uses the accessibility bus: turn on "
                                "your desktop's assistive technologies. Click \"Show How\" for the details."));
    //: Button that shows how to get an X11 session and the accessibility bus
    QPushButton* open = alert.addButton(tr("Show How"), QMessageBox::AcceptRole);
    //: Cancel button
    alert.addButton(tr("Cancel"), QMessageBox::RejectRole);
    alert.setDefaultButton(open);
    alert.exec();
    if (alert.clickedButton() == open)
        m_backend.promptForTrust();
}

bool Accessibility::focusedElementSupportsSelectedText()
{
    const std::optional<AccessibleElement> focused = m_backend.focusedElement();
    return focused && focused->offersSelectedText;
}

PointerLook Accessibility::elementUnderMouse()
{
    return m_backend.elementUnderPointer();
}

std::optional<bool> Accessibility::isTextElementUnderMouse()
{
    const PointerLook look = elementUnderMouse();
    if (look.element && isTextRole(look.element->role))
        return true;
    if (look.late)
        return std::nullopt;
    return false;
}

bool Accessibility::typeText(const QString& text)
{
    const QString characters = insertableText(text);
    if (characters.contains(u'\n')) {
        // Return does what each program makes of it: a shell runs the line, a chat sends it.
        logWarning(QStringLiteral("A line break cannot be typed; nothing inserted"));
        return false;
    }
    QMutexLocker lock(&m_insertionMutex);
    FrontmostApplication target;
    if (!bringBackInsertionTarget(target))
        return false;
    const bool typed = typeCharacters(characters);
    m_keys.finish();
    return typed;
}

bool Accessibility::pasteText(const QString& text)
{
    QMutexLocker lock(&m_insertionMutex);
    FrontmostApplication target;
    if (!bringBackInsertionTarget(target))
        return false;
    const bool pasted = paste(insertableText(text), target);
    m_keys.finish();
    return pasted;
}

bool Accessibility::insertionTargetIsTerminal()
{
    return m_identity.isTerminal(insertionTarget());
}

bool Accessibility::paste(const QString& text, const FrontmostApplication& target)
{
    if (!m_identity.isTerminal(target))
        return pasteThroughClipboard(text, false);
    // A shell without bracketed paste runs each pasted line at once.
    if (text.contains(u'\n')) {
        logWarning(QStringLiteral("A line break pasted into a terminal would run the line; nothing inserted"));
        return false;
    }
    if (TerminalEmulators::hasClipboardChords(target.applicationId))
        return pasteThroughClipboard(text, true);
    return pasteThroughSelection(text);
}

bool Accessibility::pasteThroughClipboard(const QString& text, bool terminal)
{
    const std::lock_guard borrowing(m_clipboard.borrowing());
    const std::optional<ClipboardSnapshot> saved = m_clipboard.save();
    if (!saved) {
        logWarning(QStringLiteral("Couldn't save the clipboard; nothing inserted"));
        return false;
    }
    if (!m_clipboard.offerText(text)) {
        logWarning(QStringLiteral("Couldn't put the text on the clipboard; nothing inserted"));
        return false;
    }
    bool fetched = false;
    if (keysReleased()) {
        m_keys.pressChord(KeyCode::V, ModifierFlag::Command | (terminal ? ModifierFlag::Shift : 0), kPasteHold);
        // Restoring at once would hand the target the old contents: X programs fetch on request.
        fetched = m_clipboard.waitUntilFetched(kFetchLimit);
    }
    m_clipboard.restore(*saved);
    return fetched;
}

// Terminals of the xterm family, and those no table knows, have no paste chord for the clipboard:
// they take the text as a paste of the selection, with Shift+Insert.
bool Accessibility::pasteThroughSelection(const QString& text)
{
    const std::lock_guard borrowing(m_clipboard.borrowing());
    const std::optional<ClipboardSnapshot> saved = m_clipboard.save(ClipboardKind::selection);
    if (!saved)
        logWarning(QStringLiteral("Couldn't save the selection; it is not put back after the paste"));
    if (!m_clipboard.offerText(text, ClipboardKind::selection)) {
        logWarning(QStringLiteral("Couldn't put the text on the selection; nothing inserted"));
        return false;
    }
    bool fetched = false;
    if (keysReleased()) {
        m_keys.pressChord(KeyCode::Insert, ModifierFlag::Shift, kPasteHold);
        fetched = m_clipboard.waitUntilFetched(kFetchLimit);
    }
    if (saved)
        m_clipboard.restore(*saved, ClipboardKind::selection);
    return fetched;
}

void Accessibility::setInsertionTarget(const FrontmostApplication& source)
{
    QMutexLocker lock(&m_targetMutex);
    m_insertionTarget = source;
}

FrontmostApplication Accessibility::insertionTarget() const
{
    QMutexLocker lock(&m_targetMutex);
    return m_insertionTarget;
}

bool Accessibility::bringBackInsertionTarget(FrontmostApplication& target)
{
    target = insertionTarget();
    if (target.window != 0 && m_keys.activateWindow(target.window))
        return true;
    logWarning(QStringLiteral("Couldn't give the focus back to the window of the selection; nothing inserted"));
    return false;
}

bool Accessibility::keysReleased()
{
    if (m_keys.waitUntilNoKeyIsHeld(kKeysHeldLimit))
        return true;
    // At quit the keys are stopped on purpose: nothing to report.
    if (!m_keys.stopped())
        logWarning(QStringLiteral("Keys are held down; nothing more is inserted"));
    return false;
}

bool Accessibility::typeCharacters(const QString& text)
{
    const QList<uint> characters = text.toUcs4();
    for (const uint character : characters) {
        if (!keysReleased())
            return false;
        m_keys.typeCharacter(char32_t(character), kCharacterHold);
    }
    return true;
}
