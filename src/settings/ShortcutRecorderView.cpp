/*
 * Ties a ShortcutRecorder to a Binding. The binding's value seeds the control, and each finished
 * recording either writes the new chord back or, when the control was cleared, restores the
 * binding's shortcut on the next event-loop turn.
 */
#include "settings/ShortcutRecorderView.h"

#include "settings/ShortcutRecorder.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QTimer>

ShortcutRecorderView::ShortcutRecorderView(Binding<Shortcut> shortcut, QWidget* parent)
    : QWidget(parent)
    , m_shortcut(std::move(shortcut))
    , m_recorder(new ShortcutRecorder(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_recorder); // its text centred
    connect(m_recorder, &ShortcutRecorder::recordingEnded, this, &ShortcutRecorderView::recordingEnded);
    updateView();
}

void ShortcutRecorderView::updateView()
{
    m_recorder->setShortcut(m_shortcut.get());
}

void ShortcutRecorderView::recordingEnded()
{
    // When the control was cleared, it has already shown its empty value; the restore is queued so
    // it runs after this slot returns.
    if (const std::optional<Shortcut> recorded = m_recorder->shortcut()) {
        m_shortcut.set(*recorded);
        return;
    }
    // Cleared: the binding keeps its shortcut, which the control shows again on its next update.
    QTimer::singleShot(0, this, &ShortcutRecorderView::updateView);
}
