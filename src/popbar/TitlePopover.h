#pragma once

#include <QWidget>

// The small popover with an action's title that a bar button shows while the pointer rests on it.
// It never takes the focus, and only its owner closes it.
class TitlePopover : public QWidget {
    Q_OBJECT
public:
    explicit TitlePopover(const QString& title, QWidget* anchor);

    // Shows it under the anchor, or over it when there is no room below on the anchor's screen.
    void showByAnchor();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_title;
    QWidget* m_anchor;
    bool m_arrowOnTop = true;
};
