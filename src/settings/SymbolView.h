#pragma once

#include <QColor>
#include <QWidget>

// A named symbol drawn at a fixed size in one colour, as a label.
class SymbolView : public QWidget {
    Q_OBJECT
public:
    SymbolView(const QString& symbol, qreal size, const QColor& color, QWidget* parent = nullptr);

    QString symbol() const { return m_symbol; }
    QColor color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_symbol;
    qreal m_size;
    QColor m_color;
};
