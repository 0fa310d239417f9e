#pragma once

#include <QAbstractButton>
#include <QColor>

// A borderless button showing a symbol on a filled circle: the symbol's box plus the padding on every
// side gives the circle's diameter.
class CircleSymbolButton : public QAbstractButton {
    Q_OBJECT
public:
    CircleSymbolButton(qreal symbolSize, qreal padding, QWidget* parent = nullptr);

    void setLook(const QString& symbol, const QColor& symbolColor, const QColor& fill);
    QString symbol() const { return m_symbol; }
    QColor symbolColor() const { return m_symbolColor; }
    QColor fill() const { return m_fill; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal m_symbolSize;
    qreal m_padding;
    QString m_symbol;
    QColor m_symbolColor;
    QColor m_fill;
};
