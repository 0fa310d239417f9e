#pragma once

class QWidget;

// A pop-up paints its glass `inset` inside its edges, with corners of `radius`, and the close button's
// circle over the glass's top-left corner. Under a compositor only these show, and the panel hosting
// `view` takes clicks only there, so that the margin around the glass lets them through; without one
// the panel fills the margin with its own surface and keeps it. Called whenever the view is resized.
void shapePanelToPopup(QWidget& view, const QWidget& closeButton, int inset, double radius);
