#pragma once

#include "capture/SelectedTextContext.h"
#include "popbar/PopBarMaker.h"

#include <QLabel>

// Makes a label holding the selected text in place of the bar, and keeps every context it got.
class FakePopBarMaker final : public PopBarMaker {
public:
    QWidget* makePopBar(const SelectedTextContext& context) override
    {
        contexts.push_back(context);
        auto* bar = new QLabel(context.Text);
        bar->setFixedSize(300, 40);
        return bar;
    }

    std::vector<SelectedTextContext> contexts;
};
