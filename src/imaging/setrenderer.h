#pragma once

#include "atomicfile.h"
#include "image.h"
#include "renderer.h"
#include "targetlist.h"

#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

class RenderCache;

// Renders a whole image set on a pool of worker threads and hands the files back in the
// list's order. The jobs are the targets in list order, then the Windows icon when asked for.
// Each worker renders a job and stages its file (written whole and synced under a temporary
// name, so the syncs run side by side); only publish(), called job by job in order, puts a
// file in place, and the last one syncs the output folder once for all. So a failure of
// one job leaves the files of the jobs before it, and no file of a job after it ever appears,
// however far the workers got. Every file has the bytes a single-threaded render gives.
//
// The inputs are taken by reference and must outlive the renderer; nothing else is shared
// with the workers. publish() and the destructor belong to the thread that created it.
class SetRenderer
{
public:
    // At least 2, at most the number of cores the process may use.
    static int defaultWorkers();

    SetRenderer(const QString &outputFolder, const GenRecList &targets, bool windowsIcon, const Image &icon,
                const Image &launch, const RenderOptions &options, RenderCache &cache,
                int workers = defaultWorkers());
    // Hands out no more jobs and waits for those running; files never published are dropped.
    ~SetRenderer();
    SetRenderer(const SetRenderer &) = delete;
    SetRenderer &operator=(const SetRenderer &) = delete;

    // The targets, then the icon when asked for.
    int jobCount() const { return int(m_jobs.size()); }
    // Waits at most `timeout` for the job; true when it is finished (rendered or failed).
    bool waitFor(int job, std::chrono::milliseconds timeout);
    // Waits for the job, puts its file in place and returns its path; throws the job's error
    // (Error beginning "Cannot create file" when it could not be written). Jobs are
    // published in order, each once.
    QString publish(int job);

private:
    struct Job
    {
        enum class Kind { ColourStep, IcoFrame, Target, Icon } kind;
        int target = -1; // the index in the list for a target, the frame's side for a frame
        const Image *source = nullptr; // for a colour step or a frame
    };
    struct Result
    {
        bool finished = false;
        std::optional<StagedFile> file;
        std::exception_ptr error;
    };

    void work();
    void run(const Job &job, std::size_t slot);

    const QString m_outputFolder;
    const GenRecList &m_targets;
    const Image &m_icon;
    const Image &m_launch;
    const RenderOptions m_options;
    RenderCache &m_cache;

    std::vector<Job> m_jobs; // the published jobs, in order
    std::vector<int> m_order; // the order in which the jobs are handed out
    std::vector<Job> m_preparation; // shared steps handed out first, the longest first
    std::atomic<int> m_next{0}; // the next job handed out, counting the preparation first
    std::atomic<int> m_firstFailure; // jobs after it are never published, so never rendered
    std::atomic<bool> m_stop{false};
    int m_published = 0;
    bool m_folderUnsynced = false; // a file was published since the output folder was last synced

    std::mutex m_mutex;
    std::condition_variable m_finished;
    std::vector<Result> m_results; // guarded by m_mutex
    std::vector<std::jthread> m_workers; // last: they start when everything above is ready
};
