#pragma once

#include <QEasingCurve>
#include <QPointer>
#include <QWidget>

#include <functional>

class QAbstractAnimation;

// The ease-in-out timing curve: slow at both ends.
QEasingCurve easeInOut();

// Pages laid over each other, the current one filling the stage. A change of page can slide: forward,
// the page shown leaves at the leading (left) edge while the new one comes in from the trailing edge;
// backward the other way round.
class PageStage : public QWidget {
    Q_OBJECT
public:
    explicit PageStage(QWidget* parent = nullptr);

    QWidget* currentPage() const { return m_current; }
    bool isSliding() const { return !m_slide.isNull(); }

    // Shows `page` (taken over) at once in place of the current one.
    void showPage(QWidget* page);
    // Slides from the current page to `page` (taken over) in `durationMs`; `finished` runs once the
    // old page is off the stage. A slide still running is first brought to its end.
    void slideTo(QWidget* page, bool forward, int durationMs, std::function<void()> finished = {});

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void adopt(QWidget* page);

    QPointer<QWidget> m_current;
    QPointer<QAbstractAnimation> m_slide;
};
