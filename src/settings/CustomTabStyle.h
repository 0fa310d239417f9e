#pragma once

#include <QAbstractButton>
#include <QPainter>
#include <QPointer>
#include <QVariantAnimation>

// One button of the settings tab strip: a symbol over a title, 72 points high, sharing the strip's
// width with the others. The selected one is white (black in the light scheme) on a 30% wash of the
// accent and 1.05 times larger; the others are gray. The symbol bounces when the selection changes.
class CustomTabStyle : public QAbstractButton {
    Q_OBJECT
public:
    CustomTabStyle(const QString& title, const QString& systemImage, bool isSelected, QWidget* parent = nullptr);

    bool isSelected() const { return m_isSelected; }
    // Springs to the new look; the symbol bounces.
    void setSelected(bool selected);

    // The wash of the selected look, under the button and scaled with it, so reaching past its edges:
    // the strip draws it, in its own coordinates.
    void paintFill(QPainter& painter) const;

    // The button's scale (1.05 selected) and the symbol's bounce, as they are at this moment.
    qreal scale() const;
    qreal symbolScale() const { return m_symbolScale; }

    QSize sizeHint() const override { return {72, 72}; }

    // The looks at rest.
    static QColor foreground(bool selected);
    static QColor background(bool selected);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_systemImage;
    bool m_isSelected;
    void bounce();

    qreal m_selectedness; // 0 unselected .. 1 selected, overshooting a little while it springs
    QPointer<QVariantAnimation> m_spring;
    qreal m_symbolScale = 1;
    QPointer<QVariantAnimation> m_bounce;
};
