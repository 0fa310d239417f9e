/*
 * Maps AT-SPI's numeric roles to the program's AccessibleRole and sorts them into text classes.
 * accessibleRole takes an element's role plus two flags its caller has already read from the
 * element. With `text` set it chooses among the text roles, falling back to group or static text
 * by groupsText; otherwise a fixed table decides, with unknown for any role it lacks. bearsText,
 * groupsText, holdsCopyableText and isTerminalRole are plain membership tests on the same
 * numbering, which AtSpiSession combines to decide whether an element counts as text, may be
 * copied, or is a terminal.
 */
#include "platform/x11/AtSpiRoles.h"

#include <QHash>

namespace {
// AT-SPI's role numbers (part of its D-Bus protocol).
enum Role : int {
    // Only the roles the functions below test are named; any other number reaches their default
    // branches.
    CheckBox = 7,
    ComboBox = 11,
    Dialog = 16,
    Filler = 20,
    Frame = 23,
    Image = 27,
    Label = 29,
    List = 31,
    ListItem = 32,
    Menu = 33,
    MenuBar = 34,
    MenuItem = 35,
    Panel = 39,
    PushButton = 43,
    RadioButton = 44,
    ScrollBar = 48,
    ScrollPane = 49,
    Slider = 51,
    Table = 55,
    TableCell = 56,
    Terminal = 60,
    Text = 61,
    ToggleButton = 62,
    ToolBar = 63,
    Window = 69,
    Paragraph = 73,
    Application = 75,
    Editbar = 77,
    Entry = 79,
    Caption = 81,
    DocumentFrame = 82,
    Heading = 83,
    Section = 85,
    Form = 87,
    Link = 88,
    DocumentText = 94,
    DocumentWeb = 95,
    ListBox = 98,
    Grouping = 99,
    BlockQuote = 105,
    Article = 109,
    Static = 116,
};
} // namespace

AccessibleRole accessibleRole(int atspiRole, bool multiLine, bool text)
{
    // With `text` set the answer is always a text role or group: role 61 (Text) gives textArea
    // when multiLine is set, else textField; role 95 (DocumentWeb) reaches the default and, since
    // groupsText holds for it, gives group.
    if (text) {
        switch (atspiRole) {
        case Text:
            return multiLine ? AccessibleRole::textArea : AccessibleRole::textField;
        case Entry:
        case Editbar:
            return AccessibleRole::textField;
        case DocumentText:
            return AccessibleRole::textView;
        default:
            return groupsText(atspiRole) ? AccessibleRole::group : AccessibleRole::staticText;
        }
    }
    // Built once, on the first call that gets this far. The text roles (Text, Entry, DocumentText
    // and the rest) are not in it, so with `text` false they come out as unknown, while
    // DocumentWeb gives webArea.
    static const QHash<int, AccessibleRole> roles{
        {Terminal, AccessibleRole::terminal},
        {DocumentWeb, AccessibleRole::webArea},
        {DocumentFrame, AccessibleRole::webArea},
        {PushButton, AccessibleRole::button},
        {ToggleButton, AccessibleRole::button},
        {CheckBox, AccessibleRole::checkBox},
        {RadioButton, AccessibleRole::radioButton},
        {ComboBox, AccessibleRole::comboBox},
        {Slider, AccessibleRole::slider},
        {Link, AccessibleRole::link},
        {Image, AccessibleRole::image},
        {List, AccessibleRole::list},
        {ListBox, AccessibleRole::list},
        {Table, AccessibleRole::table},
        {TableCell, AccessibleRole::cell},
        {ScrollPane, AccessibleRole::scrollArea},
        {ScrollBar, AccessibleRole::scrollBar},
        {MenuBar, AccessibleRole::menuBar},
        {Menu, AccessibleRole::menu},
        {MenuItem, AccessibleRole::menuItem},
        {ToolBar, AccessibleRole::toolbar},
        {Frame, AccessibleRole::window},
        {Window, AccessibleRole::window},
        {Dialog, AccessibleRole::window},
        {Application, AccessibleRole::application},
    };
    return roles.value(atspiRole, AccessibleRole::unknown);
}

bool bearsText(int atspiRole)
{
    switch (atspiRole) {
    case Text:
    case Entry:
    case Editbar:
    case DocumentText:
    case Paragraph:
    case Heading:
    case Label:
    case Static:
    case Caption:
    case ListItem:
    case TableCell:
        return true;
    default:
        return false;
    }
}

// Shares no role with bearsText, so the order in which isTextAt asks the two does not change its
// answer.
bool groupsText(int atspiRole)
{
    switch (atspiRole) {
    case Panel:
    case Filler:
    case Section:
    case Grouping:
    case Form:
    case Article:
    case BlockQuote:
    case DocumentWeb:
    case DocumentFrame:
        return true;
    default:
        return false;
    }
}

// Unlike bearsText, this takes whole documents and block quotes, and leaves out list items and
// table cells.
bool holdsCopyableText(int atspiRole)
{
    switch (atspiRole) {
    case Text:
    case Entry:
    case Editbar:
    case DocumentText:
    case DocumentWeb:
    case DocumentFrame:
    case Paragraph:
    case Heading:
    case Label:
    case Static:
    case Caption:
    case BlockQuote:
        return true;
    default:
        return false;
    }
}

bool isTerminalRole(int atspiRole)
{
    return atspiRole == Terminal;
}
