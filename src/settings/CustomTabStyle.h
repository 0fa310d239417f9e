#pragma once

#include <QAbstractButton>
#include <QPointer>
#include <QVariantAnimation>

// One button of the settings tab strip: a symbol over a title, 72 points high, sharing the strip's
// width with the others. The selected one is white (black in the light scheme) on a 30% wash of the
// accent and slightly larger; the others are gray.
class CustomTabStyle : public QAbstractButton {
    Q_OBJECT
public:
    CustomTabStyle(const QString& title, const QString& systemImage, bool isSelected, QWidget* parent = nullptr);

    bool isSelected() const { return m_isSelected; }
    // Springs to the new look.
    void setSelected(bool selected);

    QSize sizeHint() const override { return {72, 72}; }

    // The looks at rest.
    static QColor foreground(bool selected);
    static QColor background(bool selected);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_systemImage;
    bool m_isSelected;
    qreal m_selectedness; // 0 unselected .. 1 selected, overshooting a little while it springs
    QPointer<QVariantAnimation> m_spring;
};
