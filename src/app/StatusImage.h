#pragma once

#include <QImage>
#include <QString>

// The tray's image, 18 by 18 points: the image at `assetPath` drawn into the whole square, or, when
// that asset is missing, the "sparkles" symbol fitted and centred.
QImage statusImage(const QString& assetPath, qreal devicePixelRatio);
