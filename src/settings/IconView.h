#pragma once

#include <QColor>
#include <QWidget>

// The square symbol badge at the start of a settings row: the symbol in `color` on a pale wash of it.
class IconView : public QWidget {
    Q_OBJECT
public:
    IconView(const QString& icon, const QColor& color, QWidget* parent = nullptr);

    QSize sizeHint() const override { return {34, 34}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_icon;
    QColor m_color;
};
