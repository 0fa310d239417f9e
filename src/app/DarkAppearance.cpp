/*
 * Switches the whole application to a dark look. It selects the Fusion style, builds one palette
 * whose colour groups all share the colours set below except the greyed disabled text, and
 * installs it application-wide. It then tells ColorTheme to use its dark scheme.
 */
#include "app/DarkAppearance.h"

#include "shared/ColorTheme.h"

#include <QApplication>
#include <QPalette>
#include <QStyleFactory>

void applyDarkAppearance()
{
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));

    const QColor window(30, 30, 30);
    const QColor base(42, 42, 42);
    const QColor button(53, 53, 53);
    const QColor text(Qt::white);
    const QColor muted(128, 128, 128);
    // Starts from a default palette, so any role not set below keeps its default light value.
    QPalette palette;
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, base);
    // Alternate rows use the window colour: 30 against the base's 42 per channel, a faint stripe.
    palette.setColor(QPalette::AlternateBase, window);
    palette.setColor(QPalette::ToolTipBase, base);
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::PlaceholderText, muted);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, button);
    palette.setColor(QPalette::ButtonText, text);
    // Bevels and frames: without these Fusion draws them in the light theme's white.
    palette.setColor(QPalette::Light, QColor(72, 72, 72));
    palette.setColor(QPalette::Midlight, QColor(62, 62, 62));
    palette.setColor(QPalette::Mid, QColor(40, 40, 40));
    palette.setColor(QPalette::Dark, QColor(22, 22, 22));
    palette.setColor(QPalette::Shadow, QColor(0, 0, 0));
    palette.setColor(QPalette::BrightText, ColorTheme::red());
    // lighter(150) makes the accent half again as bright, so links stand out from the highlight,
    // which uses the plain accent.
    palette.setColor(QPalette::Link, ColorTheme::accent().lighter(150));
    palette.setColor(QPalette::Highlight, ColorTheme::accent());
    palette.setColor(QPalette::HighlightedText, text);
    // setColor without a group sets every group, so this loop must come after those calls; it then
    // overrides only the disabled group of the three text roles with the muted grey.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, muted);
    QApplication::setPalette(palette);

    ColorTheme::setColorScheme(ColorTheme::Scheme::Dark);
}
