#include "setrenderer.h"

#include "error.h"
#include "icowriter.h"
#include "pathtext.h"
#include "pngwriter.h"
#include "rendercache.h"
#include "sourcechoice.h"
#include "stagetimer.h"
#include "temporaryfiles.h"

#include <QThread>

#include <algorithm>
#include <climits>

int SetRenderer::defaultWorkers()
{
    // idealThreadCount follows the cores this process may run on.
    return std::max(2, QThread::idealThreadCount());
}

SetRenderer::SetRenderer(const QString &outputFolder, const GenRecList &targets, bool windowsIcon, const Image &icon,
                         const Image &launch, const RenderOptions &options, RenderCache &cache, int workers)
    : m_outputFolder(outputFolder)
    , m_targets(targets)
    , m_icon(icon)
    , m_launch(launch)
    , m_options(options)
    , m_cache(cache)
    , m_firstFailure(INT_MAX)
{
    for (std::size_t i = 0; i < targets.size(); ++i)
        m_jobs.push_back({Job::Kind::Target, int(i), nullptr});
    if (windowsIcon)
        m_jobs.push_back({Job::Kind::Icon, -1, nullptr});
    m_results.resize(m_jobs.size());

    // A source's colour reduction is shared by all its targets and is the longest single step:
    // started first, the larger source first, it keeps the other workers from waiting on it.
    if (options.format == Format256Colors) {
        std::vector<const Image *> sources;
        for (const GenRec &target : targets) {
            const Image *source = &sourceFor(target.ID, icon, launch);
            if (!source->isNull() && std::find(sources.begin(), sources.end(), source) == sources.end())
                sources.push_back(source);
        }
        std::sort(sources.begin(), sources.end(),
                  [](const Image *a, const Image *b) { return a->byteCount() > b->byteCount(); });
        for (const Image *source : sources)
            m_preparation.push_back({Job::Kind::ColourStep, -1, source});
    }

    // The icon's frames are fitted one per job, so the icon job itself only encodes them.
    // Fitting is refused for a bad filter only when it runs, so a bad filter fails in a target
    // job first, as it would one target after another.
    if (windowsIcon && !icon.isNull()) {
        for (auto side = IcoSizes.rbegin(); side != IcoSizes.rend(); ++side)
            m_preparation.push_back({Job::Kind::IcoFrame, *side, &icon});
    }

    // The jobs are handed out the largest first, so the set does not wait at its end for a
    // large job begun last; they are still published in list order. A target that repeats an
    // earlier one (same source, size and treatment) is served that one's file from the cache,
    // so it goes last rather than wait for the first while it is being made.
    const auto cost = [&](std::size_t job) {
        if (m_jobs[job].kind == Job::Kind::Icon)
            return 512.0 * 512.0 + 256.0 * 256.0; // what it encodes as PNG; the rest is small
        const GenRec &t = targets[job];
        for (std::size_t earlier = 0; earlier < job; ++earlier) {
            const GenRec &e = targets[earlier];
            if (e.Width == t.Width && e.Height == t.Height && isAppStoreTarget(e.ID) == isAppStoreTarget(t.ID)
                && &sourceFor(e.ID, icon, launch) == &sourceFor(t.ID, icon, launch))
                return 0.0;
        }
        return double(t.Width) * double(t.Height);
    };
    m_order.resize(m_jobs.size());
    for (std::size_t i = 0; i < m_order.size(); ++i)
        m_order[i] = int(i);
    std::vector<double> costs(m_jobs.size());
    for (std::size_t i = 0; i < costs.size(); ++i)
        costs[i] = cost(i);
    std::stable_sort(m_order.begin(), m_order.end(),
                     [&](int a, int b) { return costs[std::size_t(a)] > costs[std::size_t(b)]; });

    const int threads = std::min(std::max(1, workers), int(m_jobs.size() + m_preparation.size()));
    for (int i = 0; i < threads; ++i)
        m_workers.emplace_back([this] { work(); });
}

SetRenderer::~SetRenderer()
{
    m_stop = true;
    for (std::jthread &worker : m_workers)
        worker.join();
    // The staged files of the jobs not published go with m_results, their temporary files too.
    // Those published before a failure are kept as durable as a whole run's; the run's own
    // error is what the user is told.
    if (m_folderUnsynced)
        syncFolder(m_outputFolder);
}

void SetRenderer::work()
{
    const int preparation = int(m_preparation.size());
    const int total = preparation + jobCount();
    for (int next = m_next++; next < total && !m_stop; next = m_next++) {
        if (next < preparation) {
            const Job &step = m_preparation[std::size_t(next)];
            try {
                if (step.kind == Job::Kind::ColourStep)
                    m_cache.colourStep(*step.source, m_options.format);
                else
                    m_cache.fitted(*step.source, {step.target, step.target}, m_options.filter);
            } catch (...) {
                // The jobs that need the step meet the same error, each at its turn.
            }
            continue;
        }
        const int job = m_order[std::size_t(next - preparation)];
        run(m_jobs[std::size_t(job)], std::size_t(job));
    }
}

void SetRenderer::run(const Job &job, std::size_t slot)
{
    Result result;
    result.finished = true;
    // Jobs after a failed one are never published.
    if (int(slot) <= m_firstFailure) {
        try {
            if (job.kind == Job::Kind::Icon) {
                const QByteArray bytes = encodeIco(m_icon, m_options.filter, &m_cache);
                const StageTimer timer(&m_cache.times().write);
                result.file.emplace(GenFileName(m_outputFolder, MainIconID), bytes);
            } else {
                const GenRec &target = m_targets[std::size_t(job.target)];
                const QByteArray bytes =
                    renderTargetPng(sourceFor(target.ID, m_icon, m_launch), target, m_options, &m_cache);
                const StageTimer timer(&m_cache.times().write);
                result.file.emplace(GenFileName(m_outputFolder, target.ID), bytes);
            }
        } catch (...) {
            result.error = std::current_exception();
            int first = m_firstFailure;
            while (int(slot) < first && !m_firstFailure.compare_exchange_weak(first, int(slot))) {
            }
        }
    }
    const std::lock_guard lock(m_mutex);
    m_results[slot] = std::move(result);
    m_finished.notify_all();
}

bool SetRenderer::waitFor(int job, std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    return m_finished.wait_for(lock, timeout, [&] { return m_results[std::size_t(job)].finished; });
}

QString SetRenderer::publish(int job)
{
    if (job != m_published || job >= jobCount())
        throw Error(QStringLiteral("Render job %1 published out of order").arg(job));
    Result result;
    {
        std::unique_lock lock(m_mutex);
        m_finished.wait(lock, [&] { return m_results[std::size_t(job)].finished; });
        result = std::move(m_results[std::size_t(job)]);
    }
    ++m_published;
    if (result.error)
        std::rethrow_exception(result.error);
    if (!result.file)
        throw Error(QStringLiteral("Render job %1 was dropped after an earlier one failed").arg(job));
    // The data were synced on the workers; the folder is synced once, after the last file.
    result.file->publish(FolderSync::Later);
    m_folderUnsynced = true;
    if (m_published == jobCount()) {
        m_folderUnsynced = false;
        syncFolderOrThrow(m_outputFolder, result.file->path());
    }
    return result.file->path();
}
