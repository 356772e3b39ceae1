#pragma once

#include <QAbstractScrollArea>
#include <QColor>
#include <QImage>
#include <QString>

#include <deque>
#include <vector>

class ThumbnailLoader;

// The thumbnail strip: 160 x 160 thumbnails in as many columns as fit, the spare width spread
// between the columns, each with two captions below it (an info text, by default the image's
// "W x H", and a bottom text, by default the file name). Read-only: the user can only select one
// thumbnail and scroll vertically. Files are read only when their thumbnail comes into view, so
// appending many files is cheap; the decoding runs beside the window (ThumbnailLoader) and the
// thumbnail appears when it is ready, so painting and scrolling never wait for a file.
class ThumbnailStrip : public QAbstractScrollArea
{
    Q_OBJECT

public:
    static constexpr int ThumbnailSize = 160;

    explicit ThumbnailStrip(QWidget *parent = nullptr);
    ~ThumbnailStrip() override;

    void clear();
    // Adds a slot at the end that shows the file; returns its index.
    int appendImage(const QString &path);
    // Adds a slot for every image file of the folder (listThumbnailFiles: no hidden files, no
    // sub-folders), without reading any of them, and lays the strip out once at the end.
    void fillFromFolder(const QString &folder);
    int imageCount() const { return int(m_items.size()); }
    QString imageFileName(int index) const;

    QString imageInfoText(int index) const;
    void setImageInfoText(int index, const QString &text);
    QString imageBottomText(int index) const;
    void setImageBottomText(int index, const QString &text);

    // -1 when nothing is selected.
    int selectedIndex() const { return m_selected; }
    void setSelectedIndex(int index);

    // Between the two calls the strip is not redrawn, so a refill paints once.
    void lockUpdate();
    void unlockUpdate();

    // Background of the strip, of each thumbnail and of its border.
    void setColors(const QColor &background, const QColor &thumbnailBackground, const QColor &border);

    // Where the slot lies in the viewport, for tests and hit testing.
    QRect itemRect(int index) const;
    int indexAt(const QPoint &viewportPosition) const;

    // The decoded thumbnail of a slot; null until it has been shown and decoded.
    QImage thumbnail(int index) const;
    // True while thumbnails that came into view are still being decoded.
    bool decoding() const;

signals:
    void selectionChanged(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    struct Item
    {
        QString path;
        QString infoText;
        QString bottomText;
        bool infoTextSet = false;
        bool headerRead = false; // the image's size has been read for the default info text
        bool loaded = false;     // the thumbnail has been decoded (or failed to)
        QImage thumbnail;
    };

    void layoutItems();
    void readHeader(Item &item) const;
    int cellHeight() const;
    void refresh();
    // The slots that intersect the rectangle of the viewport, as a half-open range.
    std::pair<int, int> itemsIn(const QRect &viewportRect) const;
    void requestThumbnails(const std::pair<int, int> &visible);
    void thumbnailDecoded(int index, const QImage &image, const QSize &fullSize);
    void dropFarThumbnails();

    // Captions and thumbnails are filled in lazily, also from const accessors.
    mutable std::vector<Item> m_items;
    int m_selected = -1;
    int m_columns = 1;
    int m_gap = 0;
    int m_lockCount = 0;
    QColor m_background = Qt::white;
    QColor m_thumbnailBackground = Qt::white;
    QColor m_border = Qt::white;

    ThumbnailLoader *m_loader = nullptr;
    // Decoded thumbnails are kept within a budget; the ones decoded first, out of view, go
    // first and are decoded again when they come back into view.
    std::deque<int> m_decodedOrder;
    qint64 m_decodedBytes = 0;
};
