#pragma once

#include <QWidget>

// An invisible slider from 0 to a maximum that lies over the waveform: pressing or dragging across
// it picks a value, and releasing it ends the edit.
class ScrubSlider : public QWidget {
    Q_OBJECT
public:
    explicit ScrubSlider(QWidget* parent = nullptr);

    void setMaximum(double maximum) { m_maximum = maximum; }
    double maximum() const { return m_maximum; }

signals:
    void valueEdited(double value);
    void editingChanged(bool editing);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    double valueAt(qreal x) const;

    double m_maximum = 0;
    bool m_editing = false;
};
