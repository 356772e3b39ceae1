#pragma once

#include "imageloader.h"

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <optional>

// What a user is told about an image file that does not load: the file and why.
QString imageLoadMessage(const QString &path, const QString &reason);

// A source-image view: holds one RGBA image and draws it fitted into the widget (enlarged when
// smaller, reduced when larger, proportions kept, smooth scaling) on its background colour.
// A cleared view holds a 1 x 1 image of the background colour, so hasImage() is true exactly
// for an image wider than 1 pixel. Mouse moves and presses are reported with the position in
// the widget, so that they can be mapped into the image.
class ImageView : public QWidget
{
    Q_OBJECT

public:
    explicit ImageView(QWidget *parent = nullptr);

    void setBackground(const QColor &color);
    QColor background() const { return m_background; }

    void setImage(const QImage &image);
    const QImage &image() const { return m_image; }
    void clear();
    // Shows an image file, its format found by its extension and else by its content. A file
    // that does not decode leaves the view as it was and comes back with the reason; nothing
    // comes back when the image is shown.
    std::optional<LoadResult> loadFromFile(const QString &path);
    bool hasImage() const { return m_image.width() > 1; }

    // Widget coordinates to image coordinates through the fitted drawing: a position in the
    // margin beside the image maps outside the image (negative, or at or past its size).
    int xScr2Bmp(int x) const;
    int yScr2Bmp(int y) const;
    QPoint scr2Bmp(const QPoint &position) const;

    QSize sizeHint() const override;

signals:
    void mousePressed(Qt::MouseButton button, const QPoint &position);
    void mouseMoved(const QPoint &position);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    // Where the image lands in the widget, in widget coordinates.
    QRectF fittedRect() const;
    void invalidateCache();

    QColor m_background = Qt::white;
    QImage m_image;
    QPixmap m_scaled; // the fitted image at the widget's size, made on the next paint
};
