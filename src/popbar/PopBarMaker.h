#pragma once

class QWidget;
struct SelectedTextContext;

// Builds the pop-up bar for a captured selection: the pinned actions of the catalogue, no click
// handler, the text-input mode off. The bar's own folder provides it; start-up installs it.
class PopBarMaker {
public:
    virtual ~PopBarMaker() = default;
    virtual QWidget* makePopBar(const SelectedTextContext& context) = 0;
};
