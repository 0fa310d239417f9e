#pragma once

#include <QAbstractButton>

// A row's remove button: the "trash" symbol in white on a red circle, 28 points across.
class TrashButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit TrashButton(QWidget* parent = nullptr);

    QSize sizeHint() const override { return {28, 28}; }

protected:
    void paintEvent(QPaintEvent* event) override;
};
