#pragma once

#include <QAbstractButton>
#include <QRegion>

// The bar's compact face for a one-word selection: one small round "sparkles" button.
class CompactButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit CompactButton(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    // What it paints, in its own coordinates: the circle, without the room for its shadow.
    QRegion paintedShape() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};
