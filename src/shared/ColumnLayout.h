#pragma once

#include <QMargins>

class QVBoxLayout;
class QWidget;

// A vertical layout for `widget` with the given spacing and margins.
QVBoxLayout* columnLayout(QWidget* widget, int spacing, QMargins margins);
