#pragma once

#include <QWidget>

// A box drawn as a rounded rectangle (radius 12) in the panel fill, outlined 1 point wide in the
// border colour at `borderOpacity`.
class RoundedPanel : public QWidget {
    Q_OBJECT
public:
    explicit RoundedPanel(qreal borderOpacity, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal m_borderOpacity;
};
