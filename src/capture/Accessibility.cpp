#include "capture/Accessibility.h"

#include "platform/Clipboard.h"
#include "platform/Installed.h"
#include "platform/KeySynthesizer.h"
#include "platform/KeyboardVocabulary.h"
#include "platform/Log.h"
#include "platform/TerminalEmulators.h"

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

// X11 has no line break character to insert: "\r\n" and a lone "\r" arrive as "\n".
QString withLineFeeds(const QString& text)
{
    return QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
}

const QStringList& textRoles()
{
    static const QStringList roles{QStringLiteral("AXTextArea"), QStringLiteral("AXTextField"),
                                   QStringLiteral("AXStaticText"), QStringLiteral("AXGroup"),
                                   QStringLiteral("AXTextView")};
    return roles;
}
} // namespace

Accessibility::Accessibility(AccessibilityBackend& backend, KeySynthesizer& keys, Clipboard& clipboard)
    : m_backend(backend)
    , m_keys(keys)
    , m_clipboard(clipboard)
{
}

Accessibility& Accessibility::shared()
{
    return Installed<Accessibility>::get();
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

std::optional<AccessibleElement> Accessibility::elementUnderMouse()
{
    return m_backend.elementUnderPointer();
}

bool Accessibility::isTextElementUnderMouse()
{
    const std::optional<AccessibleElement> element = elementUnderMouse();
    return element && textRoles().contains(element->role);
}

void Accessibility::typeText(const QString& text)
{
    QMutexLocker lock(&m_insertionMutex);
    FrontmostApplication target;
    if (!bringBackInsertionTarget(target))
        return;
    typeCharacters(withLineFeeds(text));
    m_keys.finish();
}

void Accessibility::pasteText(const QString& text)
{
    QMutexLocker lock(&m_insertionMutex);
    FrontmostApplication target;
    if (!bringBackInsertionTarget(target))
        return;
    const QString lines = withLineFeeds(text);
    const bool terminal = TerminalEmulators::isTerminal(target.bundleID);
    if (terminal && !TerminalEmulators::hasClipboardChords(target.bundleID)) {
        pasteThroughSelection(lines);
    } else if (!pasteThroughClipboard(lines, terminal)) {
        if (terminal && lines.contains(u'\n'))
            logLine(QStringLiteral("A line break typed into a terminal would run the line; nothing inserted"));
        else
            typeCharacters(lines);
    }
    m_keys.finish();
}

bool Accessibility::pasteThroughClipboard(const QString& text, bool terminal)
{
    const std::lock_guard borrowing(m_clipboard.borrowing());
    const std::optional<ClipboardSnapshot> saved = m_clipboard.save();
    if (!saved) {
        logLine(QStringLiteral("Couldn't save the clipboard; typing the text instead"));
        return false;
    }
    if (!m_clipboard.offerText(text)) {
        logLine(QStringLiteral("Couldn't put the text on the clipboard; typing it instead"));
        return false;
    }
    if (keysReleased()) {
        m_keys.pressChord(KeyCode::V, ModifierFlag::Command | (terminal ? ModifierFlag::Shift : 0), kPasteHold);
        // Restoring at once would hand the target the old contents: X programs fetch on request.
        m_clipboard.waitUntilFetched(kFetchLimit);
    }
    m_clipboard.restore(*saved);
    return true;
}

// Terminals of the xterm family have no paste chord for the clipboard, and a line break typed
// into them runs the line: they take the text as a paste of the selection, with Shift+Insert.
void Accessibility::pasteThroughSelection(const QString& text)
{
    const std::lock_guard borrowing(m_clipboard.borrowing());
    const std::optional<ClipboardSnapshot> saved = m_clipboard.save(ClipboardKind::selection);
    if (!saved)
        logLine(QStringLiteral("Couldn't save the selection; it is not put back after the paste"));
    if (!m_clipboard.offerText(text, ClipboardKind::selection)) {
        logLine(QStringLiteral("Couldn't put the text on the selection; nothing inserted"));
        return;
    }
    if (keysReleased()) {
        m_keys.pressChord(KeyCode::Insert, ModifierFlag::Shift, kPasteHold);
        m_clipboard.waitUntilFetched(kFetchLimit);
    }
    if (saved)
        m_clipboard.restore(*saved, ClipboardKind::selection);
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
    logLine(QStringLiteral("Couldn't give the focus back to the window of the selection; nothing inserted"));
    return false;
}

bool Accessibility::keysReleased()
{
    if (m_keys.waitUntilNoKeyIsHeld(kKeysHeldLimit))
        return true;
    // At quit the keys are stopped on purpose: nothing to report.
    if (!m_keys.stopped())
        logLine(QStringLiteral("Keys are held down; nothing more is inserted"));
    return false;
}

void Accessibility::typeCharacters(const QString& text)
{
    const QList<uint> characters = text.toUcs4();
    for (qsizetype i = 0; i < characters.size(); ++i) {
        if (!keysReleased())
            return;
        const char32_t character = characters[i];
        if (character == U'\n')
            m_keys.pressShiftReturn();
        else
            m_keys.typeCharacter(character, kCharacterHold);
    }
}
