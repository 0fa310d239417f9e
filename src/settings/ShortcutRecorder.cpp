#include "settings/ShortcutRecorder.h"

#include "settings/ShortcutKeys.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>

namespace {

// The modifier that a modifier key itself adds to the state while it is down.
Qt::KeyboardModifiers modifierOfKey(int key)
{
    switch (key) {
    case Qt::Key_Shift:
        return Qt::ShiftModifier;
    case Qt::Key_Control:
        return Qt::ControlModifier;
    case Qt::Key_Alt:
        return Qt::AltModifier;
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
        return Qt::MetaModifier;
    default:
        return Qt::NoModifier;
    }
}

} // namespace

ShortcutRecorder::ShortcutRecorder(QWidget* parent)
    : QKeySequenceEdit(parent)
    , m_lineEdit(findChild<QLineEdit*>())
{
    m_lineEdit->setAlignment(Qt::AlignCenter);
    setMinimumWidth(120);
}

void ShortcutRecorder::setShortcut(const std::optional<Shortcut>& shortcut)
{
    m_shortcut = shortcut;
    showValue();
}

QString ShortcutRecorder::text() const
{
    return m_lineEdit->text();
}

void ShortcutRecorder::keyPressEvent(QKeyEvent* event)
{
    event->accept();
    const int key = event->key();
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (ShortcutKeys::isModifierKey(key)) {
        showText(ShortcutKeys::modifiersText(ShortcutKeys::modifierFlags(modifiers | modifierOfKey(key))));
        return;
    }
    if (modifiers == Qt::NoModifier && key == Qt::Key_Escape) {
        showValue();
        clearFocus();
        return;
    }
    if (modifiers == Qt::NoModifier && (key == Qt::Key_Backspace || key == Qt::Key_Delete)) {
        finishRecording(std::nullopt);
        return;
    }
    if (const std::optional<Shortcut> recorded = ShortcutKeys::recordedShortcut(key, modifiers)) {
        finishRecording(recorded);
        return;
    }
    // Tab alone cannot be a shortcut: it still moves on, so the control is no trap for the keyboard.
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab)
        focusNextPrevChild(key == Qt::Key_Tab);
}

void ShortcutRecorder::keyReleaseEvent(QKeyEvent* event)
{
    event->accept();
    if (!hasFocus())
        return;
    const Qt::KeyboardModifiers held = event->modifiers() & ~modifierOfKey(event->key()) & ~Qt::KeypadModifier;
    if (held == Qt::NoModifier)
        showValue();
    else
        showText(ShortcutKeys::modifiersText(ShortcutKeys::modifierFlags(held)));
}

void ShortcutRecorder::focusOutEvent(QFocusEvent* event)
{
    // A chord left half-pressed records nothing. The base writes its own text first.
    QKeySequenceEdit::focusOutEvent(event);
    showValue();
}

void ShortcutRecorder::finishRecording(const std::optional<Shortcut>& shortcut)
{
    m_shortcut = shortcut;
    showValue();
    clearFocus();
    emit recordingEnded();
}

void ShortcutRecorder::showValue()
{
    {
        // Keeps the base's key sequence in step, without announcing it: only a recording is news.
        const QSignalBlocker blocker(this);
        setKeySequence(m_shortcut ? ShortcutKeys::keySequence(*m_shortcut) : QKeySequence());
    }
    showText(m_shortcut ? ShortcutKeys::text(*m_shortcut) : QString());
}

void ShortcutRecorder::showText(const QString& text)
{
    // The line edit's own signals would clear the value when its text empties.
    const QSignalBlocker blocker(m_lineEdit);
    m_lineEdit->setText(text);
}
