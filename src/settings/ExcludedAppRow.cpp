/*
 * Builds one row of the excluded list as a rounded panel. The row holds the application's icon
 * clipped to a rounded 32-point square, its name, a stretch, and the trash button at the right
 * end. The identifier given at construction is kept unchanged for callers to ask for.
 */
#include "settings/ExcludedAppRow.h"

#include "settings/SettingsLabel.h"
#include "settings/SettingsPageColors.h"
#include "settings/TrashButton.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace {
// The icon filling a `side`-point square with rounded corners.
QPixmap roundedIcon(const QIcon& icon, int side, qreal radius, qreal ratio)
{
    // The icon is asked for at the device ratio and drawn into side × ratio pixels. A 32-point
    // icon on a ratio-2 screen fills 64×64 pixels.
    const QPixmap source = icon.pixmap(QSize(side, side), ratio);
    QPixmap rounded(QSize(side, side) * ratio);
    rounded.setDevicePixelRatio(ratio);
    rounded.fill(Qt::transparent);
    QPainter painter(&rounded);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(0, 0, side, side), radius, radius);
    painter.setClipPath(clip);
    // The whole source is scaled into the rounded square, so an icon returned at another size
    // still fills it.
    painter.drawPixmap(QRectF(0, 0, side, side), source, QRectF(source.rect()));
    return rounded;
}
} // namespace

ExcludedAppRow::ExcludedAppRow(const QString& identifier, const QIcon& icon, const QString& name, QWidget* parent)
    : RoundedPanel(0.1, parent)
    , m_identifier(identifier)
    , m_name(settingsLabel(name, 15, QFont::Medium, SettingsPageColors::text()))
    , m_trash(new TrashButton)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(12);

    auto* image = new QLabel;
    image->setFixedSize(32, 32);
    image->setPixmap(roundedIcon(icon, 32, 6, devicePixelRatioF()));
    layout->addWidget(image);

    layout->addWidget(m_name);
    // The stretch pushes the trash button to the right edge, whatever the name's length.
    layout->addStretch();
    layout->addWidget(m_trash);
}

QString ExcludedAppRow::name() const
{
    // The name is read back from the label; it is not kept separately.
    return m_name->text();
}
