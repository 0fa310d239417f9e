#pragma once

#include <QAbstractButton>

// The red circular button of the bar's loading row; a click runs the action given by the bar.
class StopButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit StopButton(std::function<void()> action, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};
