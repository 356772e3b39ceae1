/*
 * Shows one image scaled to fit the widget, keeping its aspect ratio, centred on a background
 * colour, and maps widget positions back to image pixels. The scaled pixmap is cached; a new
 * image, background or size drops it, and paintEvent rebuilds it at device-pixel resolution. Mouse
 * presses and moves are passed on as signals with widget positions.
 */
#include "imageview.h"

#include "qimageconversion.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

QString imageLoadMessage(const QString &path, const QString &reason)
{
    return QStringLiteral("The image \"%1\" cannot be loaded. %2").arg(path, reason);
}

ImageView::ImageView(QWidget *parent) : QWidget(parent)
{
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::ArrowCursor);
    clear();
}

void ImageView::setBackground(const QColor &color)
{
    m_background = color;
    invalidateCache();
}

void ImageView::setImage(const QImage &image)
{
    m_image = image;
    invalidateCache();
}

void ImageView::clear()
{
    // A cleared view holds one pixel of the current background colour rather than a null image, so
    // it still fills the whole view.
    m_image = QImage(1, 1, QImage::Format_ARGB32);
    m_image.fill(m_background);
    invalidateCache();
}

std::optional<LoadResult> ImageView::loadFromFile(const QString &path)
{
    LoadResult loaded = loadImage(path);
    // A failed load is returned as it came; nullopt means the image is now shown.
    if (!loaded)
        return loaded;
    setImage(toQImage(*loaded.image));
    return std::nullopt;
}

QRectF ImageView::fittedRect() const
{
    if (m_image.isNull() || width() <= 0 || height() <= 0)
        return {};
    // The smaller ratio lets the whole image fit. For example, a 400x200 image in a 200x200 view
    // gets scale 0.5 and a 200x100 rectangle at y = 50.
    const double scale = std::min(double(width()) / m_image.width(), double(height()) / m_image.height());
    const double w = m_image.width() * scale;
    const double h = m_image.height() * scale;
    return QRectF((width() - w) / 2.0, (height() - h) / 2.0, w, h);
}

int ImageView::xScr2Bmp(int x) const
{
    const QRectF r = fittedRect();
    if (r.isEmpty())
        return -1;
    // The pixel centre is mapped and then floored. In the example above, x = 10 gives floor(10.5 *
    // 400 / 200) = 21. Positions outside the image give values below 0 or past its width, and -1
    // is returned when nothing is shown.
    return int(std::floor((x + 0.5 - r.left()) * m_image.width() / r.width()));
}

int ImageView::yScr2Bmp(int y) const
{
    const QRectF r = fittedRect();
    if (r.isEmpty())
        return -1;
    return int(std::floor((y + 0.5 - r.top()) * m_image.height() / r.height()));
}

QPoint ImageView::scr2Bmp(const QPoint &position) const
{
    return QPoint(xScr2Bmp(position.x()), yScr2Bmp(position.y()));
}

QSize ImageView::sizeHint() const
{
    return QSize(230, 230);
}

void ImageView::invalidateCache()
{
    m_scaled = QPixmap();
    update();
}

void ImageView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_background);
    const QRectF target = fittedRect();
    if (target.isEmpty())
        return;
    const qreal ratio = devicePixelRatioF();
    const QSize pixels(std::max(1, int(std::lround(target.width() * ratio))),
                       std::max(1, int(std::lround(target.height() * ratio))));
    // The pixmap is rescaled only when the cache was dropped or the target's size in device pixels
    // changed.
    if (m_scaled.isNull() || m_scaled.size() != pixels) {
        // A cleared view's single pixel is stretched over the whole view; smoothing it would
        // only blend it with nothing.
        const Qt::TransformationMode mode =
            m_image.width() > 1 || m_image.height() > 1 ? Qt::SmoothTransformation : Qt::FastTransformation;
        m_scaled = QPixmap::fromImage(m_image.scaled(pixels, Qt::IgnoreAspectRatio, mode));
        // With its ratio set, the pixmap draws at the target's logical size.
        m_scaled.setDevicePixelRatio(ratio);
    }
    painter.drawPixmap(target.topLeft(), m_scaled);
}

void ImageView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    invalidateCache();
}

void ImageView::mousePressEvent(QMouseEvent *event)
{
    emit mousePressed(event->button(), event->position().toPoint());
    QWidget::mousePressEvent(event);
}

void ImageView::mouseMoveEvent(QMouseEvent *event)
{
    emit mouseMoved(event->position().toPoint());
    QWidget::mouseMoveEvent(event);
}
