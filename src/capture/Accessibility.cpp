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
    //: Alert title for accessibility permission
    alert.setText(tr("Accessibility Permission Required"));
    //: Instructions for enabling accessibility permissions
    alert.setInformativeText(tr("QuillmothAI needs Accessibility permissions to function properly.\n"
                                "\n"
                                "To enable permissions:\n"
                                "1. Click \"Open System Settings\" below\n"
                                "2. In Privacy & Security > Accessibility\n"
                                "3. Look for QuillmothAI in the list. If it's not there, add it.\n"
                                "4. Toggle the switch to enable permissions\n"
                                "\n"
                                "After enabling, return to QuillmothAI to continue."));
    //: Button to open system settings
    QPushButton* open = alert.addButton(tr("Open System Settings"), QMessageBox::AcceptRole);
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
    typeCharacters(text);
    m_keys.finish();
}

void Accessibility::pasteText(const QString& text)
{
    QMutexLocker lock(&m_insertionMutex);
    FrontmostApplication target;
    if (!bringBackInsertionTarget(target))
        return;
    if (!pasteThroughClipboard(target, text))
        typeCharacters(text);
    m_keys.finish();
}

bool Accessibility::pasteThroughClipboard(const FrontmostApplication& target, const QString& text)
{
    const bool terminal = TerminalEmulators::isTerminal(target.bundleID);
    if (terminal && !TerminalEmulators::hasClipboardChords(target.bundleID))
        return false; // no paste chord there that is safe to press
    const std::optional<ClipboardSnapshot> saved = m_clipboard.save();
    if (!saved) {
        logLine(QStringLiteral("Couldn't save the clipboard; typing the text instead"));
        return false;
    }
    if (!m_clipboard.offerText(text)) {
        logLine(QStringLiteral("Couldn't put the text on the clipboard; typing it instead"));
        return false;
    }
    m_keys.pressChord(KeyCode::V, ModifierFlag::Command | (terminal ? ModifierFlag::Shift : 0), kPasteHold);
    // Restoring at once would hand the target the old contents: X programs fetch on request.
    m_clipboard.waitUntilFetched(kFetchLimit);
    m_clipboard.restore(*saved);
    return true;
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

void Accessibility::typeCharacters(const QString& text)
{
    for (const char32_t character : text.toUcs4()) {
        if (character == U'\n')
            m_keys.pressShiftReturn();
        else
            m_keys.typeCharacter(character, kCharacterHold);
    }
}
