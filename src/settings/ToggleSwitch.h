#pragma once

#include <QAbstractButton>
#include <QColor>

// An on/off switch: a rounded track, filled with the tint when on, and a round knob.
class ToggleSwitch : public QAbstractButton {
    Q_OBJECT
public:
    explicit ToggleSwitch(const QColor& tint, QWidget* parent = nullptr);

    QSize sizeHint() const override { return {38, 22}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_tint;
};
