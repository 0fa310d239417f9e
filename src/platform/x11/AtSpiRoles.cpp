#include "platform/x11/AtSpiRoles.h"

#include <QHash>

#include <atspi/atspi-constants.h>

QString systemRoleName(int atspiRole, bool multiLine)
{
    if (atspiRole == ATSPI_ROLE_TEXT)
        return multiLine ? QStringLiteral("AXTextArea") : QStringLiteral("AXTextField");
    static const QHash<int, QString> roles{
        // the text roles the selection gesture looks for
        {ATSPI_ROLE_ENTRY, QStringLiteral("AXTextField")},
        {ATSPI_ROLE_PASSWORD_TEXT, QStringLiteral("AXTextField")},
        {ATSPI_ROLE_EDITBAR, QStringLiteral("AXTextField")},
        {ATSPI_ROLE_TERMINAL, QStringLiteral("AXTextArea")},
        {ATSPI_ROLE_DOCUMENT_TEXT, QStringLiteral("AXTextView")},
        {ATSPI_ROLE_LABEL, QStringLiteral("AXStaticText")},
        {ATSPI_ROLE_STATIC, QStringLiteral("AXStaticText")},
        {ATSPI_ROLE_PARAGRAPH, QStringLiteral("AXStaticText")},
        {ATSPI_ROLE_HEADING, QStringLiteral("AXStaticText")},
        {ATSPI_ROLE_CAPTION, QStringLiteral("AXStaticText")},
        {ATSPI_ROLE_BLOCK_QUOTE, QStringLiteral("AXStaticText")},
        {ATSPI_ROLE_PANEL, QStringLiteral("AXGroup")},
        {ATSPI_ROLE_FILLER, QStringLiteral("AXGroup")},
        {ATSPI_ROLE_SECTION, QStringLiteral("AXGroup")},
        {ATSPI_ROLE_GROUPING, QStringLiteral("AXGroup")},
        {ATSPI_ROLE_FORM, QStringLiteral("AXGroup")},
        {ATSPI_ROLE_ARTICLE, QStringLiteral("AXGroup")},
        // the others, for what they are
        {ATSPI_ROLE_DOCUMENT_WEB, QStringLiteral("AXWebArea")},
        {ATSPI_ROLE_DOCUMENT_FRAME, QStringLiteral("AXWebArea")},
        {ATSPI_ROLE_PUSH_BUTTON, QStringLiteral("AXButton")},
        {ATSPI_ROLE_TOGGLE_BUTTON, QStringLiteral("AXButton")},
        {ATSPI_ROLE_CHECK_BOX, QStringLiteral("AXCheckBox")},
        {ATSPI_ROLE_RADIO_BUTTON, QStringLiteral("AXRadioButton")},
        {ATSPI_ROLE_COMBO_BOX, QStringLiteral("AXComboBox")},
        {ATSPI_ROLE_SLIDER, QStringLiteral("AXSlider")},
        {ATSPI_ROLE_LINK, QStringLiteral("AXLink")},
        {ATSPI_ROLE_IMAGE, QStringLiteral("AXImage")},
        {ATSPI_ROLE_LIST, QStringLiteral("AXList")},
        {ATSPI_ROLE_LIST_BOX, QStringLiteral("AXList")},
        {ATSPI_ROLE_TABLE, QStringLiteral("AXTable")},
        {ATSPI_ROLE_TABLE_CELL, QStringLiteral("AXCell")},
        {ATSPI_ROLE_SCROLL_PANE, QStringLiteral("AXScrollArea")},
        {ATSPI_ROLE_SCROLL_BAR, QStringLiteral("AXScrollBar")},
        {ATSPI_ROLE_MENU_BAR, QStringLiteral("AXMenuBar")},
        {ATSPI_ROLE_MENU, QStringLiteral("AXMenu")},
        {ATSPI_ROLE_MENU_ITEM, QStringLiteral("AXMenuItem")},
        {ATSPI_ROLE_TOOL_BAR, QStringLiteral("AXToolbar")},
        {ATSPI_ROLE_FRAME, QStringLiteral("AXWindow")},
        {ATSPI_ROLE_WINDOW, QStringLiteral("AXWindow")},
        {ATSPI_ROLE_DIALOG, QStringLiteral("AXWindow")},
        {ATSPI_ROLE_APPLICATION, QStringLiteral("AXApplication")},
    };
    return roles.value(atspiRole, QStringLiteral("AXUnknown"));
}
