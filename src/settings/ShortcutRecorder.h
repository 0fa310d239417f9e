#pragma once

#include "shared/Shortcut.h"

#include <QKeySequenceEdit>

#include <optional>

class QLineEdit;

// The keyboard-shortcut recorder control. A press of one chord records it and ends the recording at
// once; Backspace or Delete alone clears it; Escape alone stops without a change. A chord that would
// take over typing (a plain letter) is not taken, and Tab alone moves the focus on. Its text uses the
// Linux names of the keys.
class ShortcutRecorder : public QKeySequenceEdit {
    Q_OBJECT
public:
    explicit ShortcutRecorder(QWidget* parent = nullptr);

    // The recorded shortcut, or none once cleared.
    std::optional<Shortcut> shortcut() const { return m_shortcut; }
    // Shows `shortcut` as the value; sends no signal.
    void setShortcut(const std::optional<Shortcut>& shortcut);

    QString text() const;

signals:
    // The user finished a recording: a chord was recorded or the control was cleared.
    void recordingEnded();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void finishRecording(const std::optional<Shortcut>& shortcut);
    void showText(const QString& text);
    void showValue();

    QLineEdit* m_lineEdit;
    std::optional<Shortcut> m_shortcut;
};
