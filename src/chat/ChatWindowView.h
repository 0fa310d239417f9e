#pragma once

#include <QWidget>

class PinnedModel;
class QToolButton;

// The chat window: a pin button above the conversation view it hosts. The button shows and changes
// `pinnedModel`.
class ChatWindowView : public QWidget {
    Q_OBJECT
public:
    // Takes over `content`.
    ChatWindowView(QWidget* content, PinnedModel& pinnedModel);

    QWidget* content() const { return m_content; }
    QToolButton* pinButton() const { return m_pinButton; }

private:
    void showPinned(bool pinned);

    QWidget* m_content;
    QToolButton* m_pinButton;
};
