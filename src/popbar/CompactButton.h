#pragma once

#include <QAbstractButton>

// The bar's compact face for a one-word selection: one small round "sparkles" button.
class CompactButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit CompactButton(QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};
