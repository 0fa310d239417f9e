#pragma once

#include <QImage>
#include <QString>

// An action icon drawn in white, centred in a square of `side` points, for `devicePixelRatio`.
QImage iconImage(const QString& iconText, qreal iconSize, qreal side, qreal devicePixelRatio);

// A system symbol drawn in white at `pointSize`, centred in a square of `side` points.
QImage symbolImage(const QString& name, qreal pointSize, qreal side, qreal devicePixelRatio);
