#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QSizeF>
#include <QString>

// Our own drawings of the named symbols the views use, one SVG each under resources/symbols/. They are
// drawn in black, with white where a shape is cut out, and take a colour when rendered. A name
// without a drawing is drawn as "circle". GUI thread only.
namespace Symbols {

bool exists(const QString& name);

// The symbol in `color`, filling `size` points at `devicePixelRatio`: fitted and centred when
// `keepAspect`, stretched otherwise.
QImage render(const QString& name, const QSizeF& size, const QColor& color, qreal devicePixelRatio,
              bool keepAspect = true);

// For menus and buttons.
QIcon icon(const QString& name, const QColor& color);

} // namespace Symbols
