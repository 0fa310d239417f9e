#pragma once

#include <QList>
#include <QMargins>
#include <QPointer>
#include <QSet>
#include <QWidget>

class QParallelAnimationGroup;

// Stacks its rows from the top, each at its own height and the full width, and can slide the rows that
// stay to their new places when the order changes. Its minimum height is that of all its rows, so a
// scroll area around it scrolls.
class SlidingColumn : public QWidget {
    Q_OBJECT
public:
    SlidingColumn(const QMargins& margins, int spacing, QWidget* parent = nullptr);

    // The rows, children of this column, in display order. Rows shown before and still listed slide
    // when `animated`; the others are placed at once.
    void setRows(const QList<QWidget*>& rows, bool animated);
    QList<QWidget*> rows() const;

    static constexpr int slideMs = 200;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    // Puts every row in its place; the `sliding` ones glide there.
    void place(const QSet<QWidget*>& sliding);

    QMargins m_margins;
    int m_spacing;
    QList<QPointer<QWidget>> m_rows;
    QParallelAnimationGroup* m_slide;
};
