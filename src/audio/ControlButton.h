#pragma once

#include <QAbstractButton>

class QVariantAnimation;

// One player button: a symbol on a rounded square, accent-filled when primary, that shrinks a little
// while it is held down.
class ControlButton : public QAbstractButton {
    Q_OBJECT
public:
    ControlButton(const QString& iconName, bool isPrimary, QWidget* parent = nullptr);

    const QString& iconName() const { return m_iconName; }
    void setIconName(const QString& name);
    bool isPrimary() const { return m_isPrimary; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void animateScale(qreal target);

    QString m_iconName;
    bool m_isPrimary;
    qreal m_scale = 1.0;
    QVariantAnimation* m_scaleAnimation;
};
