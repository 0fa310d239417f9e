#pragma once

#include <QColor>
#include <QWidget>

// A named symbol in one colour, centred in a box of its own (at least the symbol's size).
class SymbolBox : public QWidget {
    Q_OBJECT
public:
    SymbolBox(const QString& name, int size, const QColor& color, QWidget* parent = nullptr);

    const QString& name() const { return m_name; }
    const QColor& color() const { return m_color; }
    void setSymbol(const QString& name, const QColor& color);
    // Fixes the box's width, the height staying that of the symbol.
    void setBoxWidth(int width);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_name;
    int m_size;
    QColor m_color;
    int m_boxWidth;
};
