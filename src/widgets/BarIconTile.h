#pragma once

#include <QAbstractButton>
#include <QImage>

class GlowEffect;
class QVariantAnimation;

// The one look of every icon of the bar: a 40-point square with a white icon that brightens, glows
// and grows while in its hovered look. The owner decides when the look is hovered.
class BarIconTile : public QAbstractButton {
    Q_OBJECT
public:
    explicit BarIconTile(const QString& iconText, qreal iconSize = 20, QWidget* parent = nullptr);

    bool hoveredLook() const { return m_hoveredLook; }
    void setHoveredLook(bool hovered);
    // A turn of the icon about its centre, in degrees (the more button's chevron).
    void setTurn(qreal degrees);
    // The hovered look follows the pointer on its own (the more and submit buttons).
    void setLookFollowsPointer(bool follows) { m_lookFollowsPointer = follows; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QImage turnedIcon(qreal devicePixelRatio) const;

    QString m_iconText;
    qreal m_iconSize;
    qreal m_turn = 0;
    bool m_hoveredLook = false;
    bool m_lookFollowsPointer = false;
    qreal m_progress = 0; // 0 idle look, 1 hovered look
    QVariantAnimation* m_lookAnimation;
    QImage m_iconCache;
    qreal m_cachedTurn = 0;
    GlowEffect* m_glow;
};
