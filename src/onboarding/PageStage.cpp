/*
 * Keeps one current page filling the stage and changes it either at once, with showPage, or by
 * sliding the old and new pages side by side, with slideTo. m_current and m_slide are QPointers,
 * so a deleted page or an animation that deleted itself reads as null. showPage, slideTo and
 * resizeEvent each first jump a running slide to its end. The slide's finished handler then hides
 * the old page before anything else changes.
 */
#include "onboarding/PageStage.h"

#include <QParallelAnimationGroup>
#include <QPropertyAnimation>

QEasingCurve easeInOut()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.42, 0), QPointF(0.58, 1), QPointF(1, 1));
    return curve;
}

PageStage::PageStage(QWidget* parent)
    : QWidget(parent)
{
}

void PageStage::adopt(QWidget* page)
{
    if (page->parentWidget() != this)
        page->setParent(this);
}

void PageStage::showPage(QWidget* page)
{
    // Setting the time to the total duration ends the slide: its finished handler hides the
    // leaving page, and the group deletes itself.
    if (m_slide)
        m_slide->setCurrentTime(m_slide->totalDuration());
    adopt(page);
    if (m_current && m_current != page)
        m_current->hide();
    m_current = page;
    // Fills the stage's current size; later sizes come from resizeEvent.
    page->setGeometry(rect());
    page->show();
}

void PageStage::slideTo(QWidget* page, bool forward, int durationMs, std::function<void()> finished)
{
    if (m_slide)
        m_slide->setCurrentTime(m_slide->totalDuration());
    QPointer<QWidget> leaving = m_current;
    // With no current page, or with the same page, there is nothing to slide from: the page is
    // shown at once and `finished` still runs.
    if (!leaving || leaving == page) {
        showPage(page);
        if (finished)
            finished();
        return;
    }

    adopt(page);
    m_current = page;
    // On a 500-wide stage, forward starts the new page at x 500 and moves the old one to -500;
    // backward uses the opposite signs.
    const int shift = forward ? width() : -width();
    page->setGeometry(rect().translated(shift, 0));
    page->show();
    page->raise();

    auto* group = new QParallelAnimationGroup(this);
    const auto move = [group, durationMs](QWidget* moving, QPoint from, QPoint to) {
        // Each animation is a child of the group, so it is deleted along with the group.
        auto* animation = new QPropertyAnimation(moving, "pos", group);
        animation->setDuration(durationMs);
        animation->setEasingCurve(easeInOut());
        animation->setStartValue(from);
        animation->setEndValue(to);
        group->addAnimation(animation);
    };
    move(leaving, QPoint(0, 0), QPoint(-shift, 0));
    move(page, QPoint(shift, 0), QPoint(0, 0));
    // `leaving` is a QPointer captured by value: a page deleted during the slide reads as null and
    // is not hidden.
    connect(group, &QAbstractAnimation::finished, this, [leaving, finished = std::move(finished)] {
        if (leaving)
            leaving->hide();
        if (finished)
            finished();
    });
    // Becomes null once the group deletes itself on stopping, and isSliding reads this.
    m_slide = group;
    group->start(QAbstractAnimation::DeleteWhenStopped);
}

void PageStage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A running slide is ended first, because its positions were set for the old width.
    if (m_slide)
        m_slide->setCurrentTime(m_slide->totalDuration());
    if (m_current)
        m_current->setGeometry(rect());
}
