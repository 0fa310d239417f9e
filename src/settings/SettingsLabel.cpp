/*
 * Creates a label whose font size, weight and text colour are set on the label alone.
 */
#include "settings/SettingsLabel.h"

#include <QLabel>

QLabel* settingsLabel(const QString& text, int pixelSize, QFont::Weight weight, const QColor& color, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    // Starting from the label's own font leaves every property other than pixel size and weight as
    // inherited.
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}
