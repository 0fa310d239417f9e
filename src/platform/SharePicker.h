#pragma once

#include <QPoint>
#include <QString>

#include <functional>

class QWidget;

// Offers a text to the ways of sharing it that the desktop has. GUI thread; returns at once.
class SharePicker {
public:
    virtual ~SharePicker() = default;
    // Shows the choices at `position` in `anchor`'s coordinates; `finished` runs once, after the user
    // has chosen and the choice has run, or has dismissed the choices.
    virtual void share(const QString& text, QWidget* anchor, QPoint position, std::function<void()> finished) = 0;
};
