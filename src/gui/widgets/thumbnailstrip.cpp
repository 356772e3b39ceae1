/*
 * Lays out the strip's slots in a grid, paints them and fetches their thumbnails lazily. Each
 * paint asks the loader for the slots in view plus one row on either side. thumbnailDecoded stores
 * each result and repaints its cell, and dropFarThumbnails keeps the decoded bytes within a budget
 * by freeing the oldest thumbnails that are out of view. layoutItems computes m_columns, m_gap and
 * the scroll range, which itemRect, itemsIn and paintEvent read, so they are only right after a
 * layout. refresh lays out and repaints unless lockUpdate holds the count above zero.
 */
#include "thumbnailstrip.h"

#include "imageloader.h"
#include "thumbnailfiles.h"
#include "thumbnailloader.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

#include <cmath>

namespace {

constexpr int Spacing = 8; // the least room between and around cells
constexpr int TextPadding = 4;
// Decoded thumbnails kept at most: a few hundred large ones, thousands of icon-sized ones.
constexpr qint64 DecodedBudgetBytes = 64 * 1024 * 1024;

QString dimensionsText(const QSize &size)
{
    return QStringLiteral("%1 x %2").arg(size.width()).arg(size.height());
}

} // namespace

ThumbnailStrip::ThumbnailStrip(QWidget *parent) : QAbstractScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFocusPolicy(Qt::StrongFocus);
    verticalScrollBar()->setSingleStep(24);
    viewport()->setAutoFillBackground(false);
    // Parented to the strip, so Qt destroys it with the strip.
    m_loader = new ThumbnailLoader(ThumbnailLoader::defaultWorkers(), this);
    // Results arrive on the user-interface thread, so thumbnailDecoded touches m_items without
    // locking.
    connect(m_loader, &ThumbnailLoader::decoded, this, &ThumbnailStrip::thumbnailDecoded);
}

ThumbnailStrip::~ThumbnailStrip() = default;

void ThumbnailStrip::clear()
{
    m_items.clear();
    m_selected = -1;
    // Without the reset, late results for the old slots would land on the same indices of the next
    // filling.
    m_loader->reset();
    m_decodedOrder.clear();
    m_decodedBytes = 0;
    refresh();
}

void ThumbnailStrip::fillFromFolder(const QString &folder)
{
    const QStringList files = listThumbnailFiles(folder);
    m_items.reserve(m_items.size() + size_t(files.size()));
    // One layout at the end, however many files the folder holds.
    lockUpdate();
    for (const QString &path : files)
        appendImage(path);
    unlockUpdate();
}

int ThumbnailStrip::appendImage(const QString &path)
{
    Item item;
    item.path = path;
    item.bottomText = QFileInfo(path).fileName();
    m_items.push_back(std::move(item));
    // No file is read here; the caption is the file name only until the info text is asked for or
    // the thumbnail decodes.
    refresh();
    return imageCount() - 1;
}

QString ThumbnailStrip::imageFileName(int index) const
{
    return index >= 0 && index < imageCount() ? m_items[size_t(index)].path : QString();
}

QString ThumbnailStrip::imageInfoText(int index) const
{
    if (index < 0 || index >= imageCount())
        return {};
    Item &item = m_items[size_t(index)];
    // Fills the default "W x H" text on first request; m_items is mutable, so this const accessor
    // may store it.
    readHeader(item);
    return item.infoText;
}

void ThumbnailStrip::setImageInfoText(int index, const QString &text)
{
    if (index < 0 || index >= imageCount())
        return;
    m_items[size_t(index)].infoText = text;
    m_items[size_t(index)].infoTextSet = true;
    refresh();
}

QString ThumbnailStrip::imageBottomText(int index) const
{
    return index >= 0 && index < imageCount() ? m_items[size_t(index)].bottomText : QString();
}

void ThumbnailStrip::setImageBottomText(int index, const QString &text)
{
    if (index < 0 || index >= imageCount())
        return;
    m_items[size_t(index)].bottomText = text;
    refresh();
}

void ThumbnailStrip::setSelectedIndex(int index)
{
    // An out-of-range index clears the selection rather than being rejected.
    if (index < -1 || index >= imageCount())
        index = -1;
    if (index == m_selected)
        return;
    m_selected = index;
    // Scrolling needs a valid layout, so it is skipped under the lock.
    if (index >= 0 && m_lockCount == 0) {
        const QRect r = itemRect(index);
        const int height = viewport()->height();
        // A slot that does not fit (as in a strip not laid out yet) shows its top.
        if (r.top() < 0 || r.height() + 2 * Spacing > height)
            verticalScrollBar()->setValue(verticalScrollBar()->value() + r.top() - Spacing);
        else if (r.bottom() > height)
            verticalScrollBar()->setValue(verticalScrollBar()->value() + r.bottom() - height + Spacing);
    }
    refresh();
    // Emitted only on a real change, including a clamp to -1.
    emit selectionChanged(index);
}

void ThumbnailStrip::lockUpdate()
{
    ++m_lockCount;
}

void ThumbnailStrip::unlockUpdate()
{
    // An unmatched unlock is ignored, and with nested locks only the outermost unlock refreshes.
    if (m_lockCount > 0 && --m_lockCount == 0)
        refresh();
}

void ThumbnailStrip::setColors(const QColor &background, const QColor &thumbnailBackground, const QColor &border)
{
    m_background = background;
    m_thumbnailBackground = thumbnailBackground;
    m_border = border;
    viewport()->update();
}

int ThumbnailStrip::cellHeight() const
{
    // With a font height of 16: 160 + 2 * (16 + 4) = 200.
    return ThumbnailSize + 2 * (fontMetrics().height() + TextPadding);
}

void ThumbnailStrip::layoutItems()
{
    const int available = viewport()->width();
    // For example, a 700-pixel viewport gives (700 - 8) / 168 = 4 columns, and a gap of max(8,
    // (700 - 640) / 5) = 12, so the cells start at x = 12, 184, 356 and 528.
    m_columns = std::max(1, (available - Spacing) / (ThumbnailSize + Spacing));
    // The spare width is spread evenly over the gaps, so the columns fill the whole width.
    m_gap = std::max(Spacing, (available - m_columns * ThumbnailSize) / (m_columns + 1));
    // Rounds up, so a partly filled last row still counts.
    const int rows = (imageCount() + m_columns - 1) / m_columns;
    const int contentHeight = rows > 0 ? rows * (cellHeight() + Spacing) + Spacing : 0;
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setRange(0, std::max(0, contentHeight - viewport()->height()));
}

void ThumbnailStrip::refresh()
{
    // unlockUpdate calls refresh again once the count drops to zero.
    if (m_lockCount > 0)
        return;
    layoutItems();
    viewport()->update();
}

QRect ThumbnailStrip::itemRect(int index) const
{
    if (index < 0 || index >= imageCount())
        return {};
    const int row = index / m_columns;
    const int column = index % m_columns;
    const int x = m_gap + column * (ThumbnailSize + m_gap);
    // The scroll value is subtracted, so the rectangle is in viewport coordinates and may lie
    // above or below the viewport.
    const int y = Spacing + row * (cellHeight() + Spacing) - verticalScrollBar()->value();
    return QRect(x, y, ThumbnailSize, cellHeight());
}

int ThumbnailStrip::indexAt(const QPoint &viewportPosition) const
{
    // Checks every slot in order; a point in a gap returns -1.
    for (int i = 0; i < imageCount(); ++i) {
        if (itemRect(i).contains(viewportPosition))
            return i;
    }
    return -1;
}

void ThumbnailStrip::readHeader(Item &item) const
{
    // An explicit text is never overwritten. headerRead is set before reading, so a file whose
    // header fails is not read again.
    if (item.headerRead || item.infoTextSet)
        return;
    item.headerRead = true;
    const std::optional<ImageSize> size = readImageSize(item.path);
    item.infoText = size ? dimensionsText(QSize(size->width, size->height)) : QString();
}

QImage ThumbnailStrip::thumbnail(int index) const
{
    return index >= 0 && index < imageCount() ? m_items[size_t(index)].thumbnail : QImage();
}

bool ThumbnailStrip::decoding() const
{
    return m_loader->busy();
}

std::pair<int, int> ThumbnailStrip::itemsIn(const QRect &viewportRect) const
{
    if (m_items.empty() || viewportRect.isEmpty())
        return {0, 0};
    const int rowHeight = cellHeight() + Spacing;
    const int offset = verticalScrollBar()->value() - Spacing;
    // Inverts the y formula of itemRect. For example, with a row height of 208, a scroll value of
    // 500 and rows 0 to 599, the offset is 492, giving rows 2 and 5 and slots 8 up to 24 with 4
    // columns.
    const int firstRow = std::max(0, (viewportRect.top() + offset) / rowHeight);
    const int lastRow = std::max(0, (viewportRect.bottom() + offset) / rowHeight);
    const int first = std::min(imageCount(), firstRow * m_columns);
    const int end = std::min(imageCount(), (lastRow + 1) * m_columns);
    return {first, end};
}

void ThumbnailStrip::requestThumbnails(const std::pair<int, int> &visible)
{
    // The visible slots first, then a row beyond each edge, so that scrolling by a row finds
    // its thumbnails ready.
    std::vector<ThumbnailLoader::Request> wanted;
    auto want = [&](int first, int end) {
        // Clamping makes the extra rows beyond either end of the strip add nothing.
        for (int i = std::max(0, first); i < std::min(imageCount(), end); ++i) {
            // Failed decodes are also marked loaded, so they are not asked for again.
            if (!m_items[size_t(i)].loaded)
                wanted.push_back({i, m_items[size_t(i)].path});
        }
    };
    want(visible.first, visible.second);
    // The order matters: the loader takes the first entries as the most wanted.
    want(visible.second, visible.second + m_columns);
    want(visible.first - m_columns, visible.first);
    // The box is in device pixels; at a ratio of 1.25 it is 200.
    m_loader->request(wanted, int(std::ceil(ThumbnailSize * devicePixelRatioF())));
}

void ThumbnailStrip::thumbnailDecoded(int index, const QImage &image, const QSize &fullSize)
{
    // A result for a slot that no longer exists is dropped.
    if (index < 0 || index >= imageCount())
        return;
    Item &item = m_items[size_t(index)];
    item.loaded = true;
    item.thumbnail = image;
    // Lets paintEvent use deviceIndependentSize: a 200-pixel thumbnail at 1.25 draws as 160
    // logical pixels.
    item.thumbnail.setDevicePixelRatio(devicePixelRatioF());
    // The decoder's size wins over an earlier header read, which knows fewer formats.
    if (!item.infoTextSet && (fullSize.isValid() || !item.headerRead)) {
        item.headerRead = true;
        item.infoText = fullSize.isValid() ? dimensionsText(fullSize) : QString();
    }
    // Null images cost nothing and are not tracked against the budget.
    if (!image.isNull()) {
        m_decodedBytes += image.sizeInBytes();
        m_decodedOrder.push_back(index);
        dropFarThumbnails();
    }
    // Under the lock nothing paints; the refresh on unlock repaints everything.
    if (m_lockCount == 0)
        viewport()->update(itemRect(index));
}

void ThumbnailStrip::dropFarThumbnails()
{
    const std::pair<int, int> visible = itemsIn(viewport()->rect());
    // Each kept thumbnail goes to the back once, so the walk ends even if all are in view.
    for (size_t kept = 0; m_decodedBytes > DecodedBudgetBytes && kept < m_decodedOrder.size();) {
        const int index = m_decodedOrder.front();
        m_decodedOrder.pop_front();
        Item &item = m_items[size_t(index)];
        // The same window that requestThumbnails asks for, so a kept thumbnail is not freed only
        // to be requested again.
        if (index >= visible.first - m_columns && index < visible.second + m_columns) {
            m_decodedOrder.push_back(index);
            ++kept;
            continue;
        }
        m_decodedBytes -= item.thumbnail.sizeInBytes();
        item.thumbnail = QImage();
        // The next paint will request it again if it comes back into view.
        item.loaded = false;
    }
}

void ThumbnailStrip::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    painter.fillRect(event->rect(), m_background);
    const QFontMetrics metrics = fontMetrics();
    // Limits the work to the rows of the damaged rectangle; cells in those rows outside it are
    // skipped below.
    const std::pair<int, int> painted = itemsIn(event->rect());
    for (int i = painted.first; i < painted.second; ++i) {
        const QRect cell = itemRect(i);
        if (!cell.intersects(event->rect()))
            continue;
        const Item &item = m_items[size_t(i)];
        const bool selected = i == m_selected;
        painter.fillRect(cell, selected ? palette().color(QPalette::Button).darker(108) : m_thumbnailBackground);
        if (selected) {
            painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
            painter.drawRect(cell.adjusted(1, 1, -1, -1));
        } else if (m_border != m_thumbnailBackground) {
            painter.setPen(m_border);
            painter.drawRect(cell.adjusted(0, 0, -1, -1));
        }
        const QRect box(cell.left(), cell.top(), ThumbnailSize, ThumbnailSize);
        if (!item.thumbnail.isNull()) {
            const QSizeF shown = item.thumbnail.deviceIndependentSize();
            // Centres the image: a 160 x 120 thumbnail sits 20 pixels below the top of the box.
            const QPointF at(box.left() + (box.width() - shown.width()) / 2.0,
                             box.top() + (box.height() - shown.height()) / 2.0);
            painter.drawImage(at, item.thumbnail);
        }
        const QRect infoRect(cell.left() + 2, box.bottom() + 1 + TextPadding / 2, cell.width() - 4,
                             metrics.height());
        painter.setPen(palette().color(QPalette::Dark).darker(130));
        painter.drawText(infoRect, Qt::AlignHCenter | Qt::AlignVCenter,
                         metrics.elidedText(item.infoText, Qt::ElideRight, infoRect.width()));
        const QRect bottomRect(infoRect.left(), infoRect.bottom() + 1 + TextPadding / 2, infoRect.width(),
                               metrics.height());
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(bottomRect, Qt::AlignHCenter | Qt::AlignVCenter,
                         metrics.elidedText(item.bottomText, Qt::ElideMiddle, bottomRect.width()));
    }
    // What is in view and not decoded yet is asked for now; it is drawn when it arrives.
    requestThumbnails(itemsIn(viewport()->rect()));
}

void ThumbnailStrip::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // Recomputes the columns and the scroll range for the new width and height.
    layoutItems();
}

void ThumbnailStrip::mousePressEvent(QMouseEvent *event)
{
    const int index = indexAt(event->position().toPoint());
    if (index >= 0)
        setSelectedIndex(index);
    // The base class still receives the press.
    QAbstractScrollArea::mousePressEvent(event);
}

void ThumbnailStrip::keyPressEvent(QKeyEvent *event)
{
    // No keyboard interaction: keys go on to the window (F1 and the like).
    event->ignore();
}
