#include "thumbnailloader.h"

#include "qimageconversion.h"
#include "thumbnaildecoder.h"

#include <algorithm>

int ThumbnailLoader::defaultWorkers()
{
    return std::clamp(QThread::idealThreadCount() / 2, 1, 4);
}

ThumbnailLoader::ThumbnailLoader(int workers, QObject *parent) : QObject(parent)
{
    m_pool.setMaxThreadCount(std::max(1, workers));
    m_pool.setExpiryTimeout(5000);
}

ThumbnailLoader::~ThumbnailLoader()
{
    m_queue.clear();
    m_pool.clear();
    // The running decodes post to this object; it has to outlive them.
    m_pool.waitForDone();
}

void ThumbnailLoader::request(const std::vector<Request> &wanted, int boxPixels)
{
    m_boxPixels = boxPixels;
    m_queue.clear();
    for (const Request &r : wanted) {
        if (std::find(m_running.begin(), m_running.end(), r.index) == m_running.end())
            m_queue.push_back(r);
    }
    startMore();
}

void ThumbnailLoader::reset()
{
    ++m_generation;
    m_queue.clear();
    m_running.clear();
    m_pool.clear();
}

void ThumbnailLoader::startMore()
{
    // m_running holds this generation's decodes only; after a reset the pool may still be
    // finishing older ones, and new decodes wait in the pool's queue behind them.
    while (!m_queue.empty() && int(m_running.size()) < m_pool.maxThreadCount()) {
        const Request next = m_queue.front();
        m_queue.pop_front();
        m_running.push_back(next.index);
        const quint64 generation = m_generation;
        const ImageSize box{m_boxPixels, m_boxPixels};
        m_pool.start([this, generation, next, box] {
            QImage thumbnail;
            QSize fullSize;
            if (const std::optional<Thumbnail> decoded = decodeThumbnail(next.path, box)) {
                // Painting wants premultiplied pixels; converting here keeps that off the UI thread.
                thumbnail = toQImage(decoded->image).convertToFormat(QImage::Format_ARGB32_Premultiplied);
                fullSize = QSize(decoded->fullSize.width, decoded->fullSize.height);
            }
            QMetaObject::invokeMethod(
                this, [this, generation, index = next.index, thumbnail, fullSize] {
                    finished(generation, index, thumbnail, fullSize);
                },
                Qt::QueuedConnection);
        });
    }
}

void ThumbnailLoader::finished(quint64 generation, int index, const QImage &thumbnail, const QSize &fullSize)
{
    if (generation != m_generation)
        return;
    m_running.erase(std::remove(m_running.begin(), m_running.end(), index), m_running.end());
    emit decoded(index, thumbnail, fullSize);
    startMore();
}
