/*
 * Builds a top-level window of a fixed starting size: a header row with a checkable pin button on
 * its right, and the hosted content below it. Toggling the button writes to the pin model, and the
 * model's changes come back through showPinned(), which updates the check state, the icon and the
 * tooltip.
 */
#include "chat/ChatWindowView.h"

#include "chat/PinnedModel.h"
#include "shared/Symbols.h"

#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr QSize kDefaultSize(420, 560);
constexpr int kPinSize = 16;
} // namespace

ChatWindowView::ChatWindowView(QWidget* content, PinnedModel& pinnedModel)
    : QWidget(nullptr, Qt::Window)
    , m_content(content)
    , m_pinButton(new QToolButton(this))
{
    setWindowTitle(tr("Chat"));
    resize(kDefaultSize);

    m_pinButton->setCheckable(true);
    m_pinButton->setAutoRaise(true);
    m_pinButton->setIconSize(QSize(kPinSize, kPinSize));
    // QAbstractButton emits toggled only when the state changes, so the setChecked() call in
    // showPinned() ends the round trip instead of looping.
    connect(m_pinButton, &QToolButton::toggled, &pinnedModel, &PinnedModel::setPinned);
    connect(&pinnedModel, &PinnedModel::pinnedChanged, this, &ChatWindowView::showPinned);
    showPinned(pinnedModel.pinned());

    auto* header = new QHBoxLayout;
    header->addStretch();
    header->addWidget(m_pinButton);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 8);
    layout->addLayout(header);
    // The stretch of 1 gives the content all the spare height, and adding it to the layout parents
    // it to this view.
    layout->addWidget(m_content, 1);
}

void ChatWindowView::showPinned(bool pinned)
{
    m_pinButton->setChecked(pinned);
    // The pin symbol is tinted with the palette's window text colour at the time it is set.
    m_pinButton->setIcon(Symbols::icon(pinned ? QStringLiteral("pin.fill") : QStringLiteral("pin"),
                                       palette().color(QPalette::WindowText)));
    m_pinButton->setToolTip(pinned ? tr("Unpin") : tr("Pin"));
}
