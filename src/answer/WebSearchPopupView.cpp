/*
 * Builds a column with a header and a fixed-size page area, places a close button over the glass
 * card's corner, and follows loading through the page's start and finish signals. The page loads
 * only on first show. setLoading keeps m_isLoading, the indicator's visibility and
 * isLoadingChanged in step. Each resize clips the page area to rounded corners and reshapes the
 * panel. Painting draws the glass card inset by the outer padding.
 */
#include "answer/WebSearchPopupView.h"

#include "answer/ActivityIndicator.h"
#include "answer/PopupPanelShape.h"
#include "platform/UrlOpener.h"
#include "shared/CloseButtonStyle.h"
#include "shared/ColorTheme.h"
#include "shared/LiquidGlass.h"
#include "shared/LiquidGlassButtonStyle.h"
#include "shared/Symbols.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {
// The gap between the widget's edge and the glass card; paintEvent, the close button's position
// and the panel shape all use it.
constexpr int kOuterPadding = 5;
constexpr qreal kGlassRadius = 10;
constexpr int kColumnWidth = 540;
constexpr int kPageHeight = 320;
constexpr qreal kPageRadius = 8;

// Read when each label is built, so the header and failure texts take the theme that is current at
// construction.
QColor foreground()
{
    return ColorTheme::isDark() ? QColor(Qt::white) : QColor(Qt::black);
}

// Masks are pixel regions, so the rounded path is flattened to a polygon; the corners are not
// antialiased.
QRegion roundedRegion(const QRect& rect, qreal radius)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(rect), radius, radius);
    return QRegion(path.toFillPolygon().toPolygon());
}
} // namespace

WebSearchPopupView::WebSearchPopupView(QUrl url, bool isLoading, std::unique_ptr<WebPage> page, UrlOpener& opener,
                                       std::function<void()> closePanel, QWidget* parent)
    : QWidget(parent)
    , m_url(std::move(url))
    , m_isLoading(isLoading)
    , m_page(std::move(page))
{
    setAttribute(Qt::WA_TranslucentBackground);

    auto* column = new QVBoxLayout(this);
    column->setSpacing(12);
    // With a padding of 5 the margins are 21 left and right, 15 at the top and 21 at the bottom.
    column->setContentsMargins(kOuterPadding + 16, kOuterPadding + 10, kOuterPadding + 16, kOuterPadding + 16);
    column->addWidget(makeHeader(opener));
    column->addWidget(makePageArea());

    // Only the red circle shows: the button has no visible symbol.
    auto* close = new CloseButton(this);
    close->resize(close->sizeHint());
    // The circle overlaps the top-left corner of the glass by 4 points.
    const int circleCentre = kOuterPadding - 4 + CloseButtonStyle::size / 2;
    // Subtracting the button's own centre puts the circle's centre, not its top-left corner, on
    // that point.
    close->move(QPoint(circleCentre, circleCentre) - close->rect().center());
    connect(close, &QAbstractButton::clicked, this, [closePanel = std::move(closePanel)] { closePanel(); });
    m_closeButton = close;

    if (m_page) {
        connect(m_page.get(), &WebPage::loadStarted, this, [this] { setLoading(true); });
        connect(m_page.get(), &WebPage::loadFinished, this, [this] { setLoading(false); });
    } else {
        // If the caller passed isLoading true, this hides the indicator and emits
        // isLoadingChanged(false); if it passed false, nothing changes.
        setLoading(false); // nothing will ever load
    }
}

WebSearchPopupView::~WebSearchPopupView() = default;

QString WebSearchPopupView::hostText(const QUrl& url)
{
    // For a URL with a host, only the host is shown; an address with none, such as about:blank, is
    // shown in full.
    return url.host().isEmpty() ? url.toString() : url.host();
}

QWidget* WebSearchPopupView::loadingIndicator() const
{
    return m_indicator;
}

QWidget* WebSearchPopupView::makeHeader(UrlOpener& opener)
{
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(4, 0, 4, 0);
    row->setSpacing(8);

    // Visibility starts from the isLoading value given to the constructor, before any page signal
    // arrives.
    m_indicator = new ActivityIndicator(14);
    QPalette palette = m_indicator->palette();
    palette.setColor(QPalette::WindowText, foreground());
    m_indicator->setPalette(palette);
    m_indicator->setVisible(m_isLoading);
    row->addWidget(m_indicator);

    auto* symbol = new QLabel;
    symbol->setPixmap(Symbols::icon(QStringLiteral("magnifyingglass"), foreground()).pixmap(14, 14));
    row->addWidget(symbol);

    auto* host = new QLabel(hostText(m_url));
    QFont font = host->font();
    font.setPixelSize(14);
    font.setWeight(QFont::DemiBold);
    host->setFont(font);
    host->setStyleSheet(QStringLiteral("color: %1;").arg(foreground().name()));
    host->setTextFormat(Qt::PlainText);
    host->setMinimumWidth(0);
    // An Ignored horizontal policy with zero minimum width lets a long host shrink rather than
    // widen the fixed 540-point column; stretch 1 gives it the space the buttons leave.
    host->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(host, 1);

    auto* open = new LiquidGlassButton(false, QStringLiteral("arrow.up.right.square"), 14);
    open->setFixedSize(30, 24);
    open->setToolTip(tr("Open in Browser"));
    // The search the pop-up was opened with, not the page the user may have gone on to.
    connect(open, &QAbstractButton::clicked, this, [this, &opener] { opener.openUrl(m_url); });
    row->addWidget(open);
    m_openButton = open;
    return header;
}

QWidget* WebSearchPopupView::makePageArea()
{
    m_pageArea = new QWidget;
    // A fixed 540×320 size makes the area independent of the page's content; resizeEvent masks
    // exactly this rect.
    m_pageArea->setFixedSize(kColumnWidth, kPageHeight);
    auto* fill = new QVBoxLayout(m_pageArea);
    fill->setContentsMargins(0, 0, 0, 0);
    if (m_page) {
        fill->addWidget(m_page->view());
        return m_pageArea;
    }
    auto* failure = new QLabel(
        tr("The web view could not start.\nOpen the search in your browser with the button above."));
    // The object name lets the label be found by name.
    failure->setObjectName(QStringLiteral("pageFailure"));
    failure->setAlignment(Qt::AlignCenter);
    failure->setWordWrap(true);
    QFont font = failure->font();
    font.setPixelSize(13);
    failure->setFont(font);
    failure->setStyleSheet(QStringLiteral("color: %1;").arg(foreground().name()));
    fill->addWidget(failure);
    return m_pageArea;
}

void WebSearchPopupView::setLoading(bool isLoading)
{
    // Repeated states are ignored, so a loadStarted arriving after showEvent has already set
    // loading emits nothing a second time.
    if (m_isLoading == isLoading)
        return;
    m_isLoading = isLoading;
    m_indicator->setVisible(isLoading);
    emit isLoadingChanged(isLoading);
}

void WebSearchPopupView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Loaded once: following links inside the page is the user's to do, and is never undone.
    if (m_loaded || !m_page)
        return;
    m_loaded = true;
    // Set before load so the indicator shows at once instead of waiting for the page's
    // loadStarted.
    setLoading(true);
    m_page->load(m_url);
}

void WebSearchPopupView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Clips the page view to corners of radius 8 inside the area.
    m_pageArea->setMask(roundedRegion(m_pageArea->rect(), kPageRadius));
    // Redone on every resize because the panel shape depends on the widget's size and the close
    // button's place.
    shapePanelToPopup(*this, *m_closeButton, kOuterPadding, kGlassRadius);
}

void WebSearchPopupView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // A 600×400 widget gives a 590×390 glass rectangle at (5, 5).
    const QRectF glass = QRectF(rect()).adjusted(kOuterPadding, kOuterPadding, -kOuterPadding, -kOuterPadding);
    // Tells the glass painter whether the widget is translucent, which the constructor set.
    LiquidGlassModifier{kGlassRadius}.paint(painter, glass, testAttribute(Qt::WA_TranslucentBackground));
}
