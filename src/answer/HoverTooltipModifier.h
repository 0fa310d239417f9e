#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class CancellableWorkItem;
class QLabel;
class QWidget;

// Shows a short title in a small popover below a view once the pointer has rested on it for 0.6 s.
// Leaving the view hides it; re-entering starts a new wait. Owned by the view it decorates.
class HoverTooltipModifier : public QObject {
    Q_OBJECT
public:
    static constexpr int defaultDelayMs = 600;

    HoverTooltipModifier(const QString& title, QWidget* view, int delayMs = defaultDelayMs);
    ~HoverTooltipModifier() override;

    QString title() const { return m_title; }
    bool shouldPopover() const { return m_shouldPopover; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void hoverChanged(bool inside);
    void disappeared();
    void setShouldPopover(bool shown);

    QString m_title;
    QWidget* m_view;
    int m_delayMs;
    bool m_shouldPopover = false;
    std::shared_ptr<CancellableWorkItem> m_hoverWorkItem;
    QPointer<QLabel> m_popover;
};
