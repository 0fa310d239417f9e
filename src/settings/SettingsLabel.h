#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QLabel;
class QWidget;

// A label of the settings pages: its text at a pixel size and weight, in a colour of its own.
QLabel* settingsLabel(const QString& text, int pixelSize, QFont::Weight weight, const QColor& color,
                      QWidget* parent = nullptr);
