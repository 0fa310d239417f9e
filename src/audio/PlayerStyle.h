#pragma once

#include <QColor>
#include <QRectF>

class QLabel;
class QPainter;
class QWidget;

// Looks shared by the player row and the loading row.
namespace PlayerStyle {

constexpr int progressAreaHeight = 44;
constexpr int progressAreaMaxWidth = 420;
constexpr int timeLabelWidth = 45;

// The primary label colour of the present scheme at an opacity.
QColor primaryLabel(qreal opacity);

// A time label: 13-point medium text, centred in a fixed width, in the primary colour at an opacity.
QLabel* makeTimeLabel(const QString& text, qreal opacity, QWidget* parent);

// The thin translucent material in a rounded rectangle, with a faint white outline.
void paintMaterial(QPainter& painter, const QRectF& rect, qreal cornerRadius, qreal outlineOpacity);

} // namespace PlayerStyle
