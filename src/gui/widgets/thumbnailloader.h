#pragma once

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <QThreadPool>

#include <deque>
#include <vector>

// Decodes the thumbnails of the strip away from its paint path: the strip names the slots it
// shows, a small pool of workers decodes them at thumbnail size, and each result comes back
// on the user-interface thread through decoded(). Only what is still wanted gets decoded, so
// scrolling fast through a large folder never builds up a backlog.
class ThumbnailLoader : public QObject
{
    Q_OBJECT

public:
    struct Request
    {
        int index = -1; // the slot, meaningful to the caller only
        QString path;
    };

    // A couple of workers keep up with scrolling; more would only compete with the window and
    // with a generation run for the disk and the cores.
    static int defaultWorkers();

    explicit ThumbnailLoader(int workers = defaultWorkers(), QObject *parent = nullptr);
    // Waits for the decodes that are running; their results are dropped.
    ~ThumbnailLoader() override;

    // The slots wanted now, the most wanted first, each decoded to fit a square of boxPixels.
    // Replaces every earlier request that has not started; one that has started still reports.
    void request(const std::vector<Request> &wanted, int boxPixels);
    // Forgets every request, and results on their way are dropped: the slots are gone.
    void reset();

    // True while a decode is queued or running.
    bool busy() const { return !m_queue.empty() || !m_running.empty(); }

signals:
    // The thumbnail of a slot (a null image when the file does not decode) and the size of
    // the whole image (invalid then).
    void decoded(int index, const QImage &thumbnail, const QSize &fullSize);

private:
    void startMore();
    void finished(quint64 generation, int index, const QImage &thumbnail, const QSize &fullSize);

    QThreadPool m_pool;
    std::deque<Request> m_queue;
    std::vector<int> m_running; // slots being decoded, at most the pool's thread count
    int m_boxPixels = 0;
    quint64 m_generation = 0; // raised by reset(), so late results of dropped slots are known
};
