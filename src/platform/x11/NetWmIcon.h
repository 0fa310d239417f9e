#pragma once

#include <QImage>
#include <QList>

// The images of a _NET_WM_ICON value: for each size, its width, its height, then width × height
// ARGB pixels, one item each. A value that ends early keeps the images before it.
QList<QImage> netWmIconImages(const QList<quint32>& items);
