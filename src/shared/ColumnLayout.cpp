#include "shared/ColumnLayout.h"

#include <QVBoxLayout>

// Passing widget to the constructor installs the layout on it, and the widget then owns it.
QVBoxLayout* columnLayout(QWidget* widget, int spacing, QMargins margins)
{
    auto* layout = new QVBoxLayout(widget);
    layout->setSpacing(spacing);
    layout->setContentsMargins(margins);
    return layout;
}
