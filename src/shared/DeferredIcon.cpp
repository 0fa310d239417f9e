#include "shared/DeferredIcon.h"

#include <QIconEngine>
#include <QPainter>

#include <memory>

namespace {

class DeferredIconEngine final : public QIconEngine {
public:
    explicit DeferredIconEngine(std::function<QIcon()> draw)
        : m_drawing(std::make_shared<Drawing>(Drawing{std::move(draw), {}}))
    {
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, 1.0, mode, state);
    }

    // `size` is in device pixels here; the drawn icon scales it by `scale` itself, and picks its
    // drawing made for that ratio.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        if (scale <= 1.0)
            return pixmap(size, mode, state);
        return icon().pixmap(QSizeF(QSizeF(size) / scale).toSize(), scale, mode, state);
    }

    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }

    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }

    // Asked as menus add their actions: answering it must not draw.
    bool isNull() override { return false; }

    QString key() const override { return QStringLiteral("deferred"); }

    // Copies share the drawing, so that it is made once however often the icon is copied.
    QIconEngine* clone() const override { return new DeferredIconEngine(*this); }

private:
    struct Drawing {
        std::function<QIcon()> draw;
        QIcon icon;
    };

    const QIcon& icon()
    {
        if (m_drawing->draw) {
            m_drawing->icon = m_drawing->draw();
            m_drawing->draw = nullptr;
        }
        return m_drawing->icon;
    }

    std::shared_ptr<Drawing> m_drawing;
};

} // namespace

QIcon deferredIcon(std::function<QIcon()> draw)
{
    return QIcon(new DeferredIconEngine(std::move(draw)));
}
