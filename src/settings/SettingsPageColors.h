#pragma once

#include <QColor>

// The colours of the settings pages, chosen by whether the shared colour scheme is dark.
namespace SettingsPageColors {
QColor pageBackground(); // "#1D1D1D" or white
QColor panelFill();      // the dark surface or "#F5F5F5"
QColor border();         // the accent or "#9D3DE4"
QColor text();           // white or black
} // namespace SettingsPageColors
