#include "rendercache.h"

#include "colourreduction.h"
#include "pngwriter.h"
#include "resamplefilter.h"
#include "resampler.h"
#include "stagetimer.h"

#include <optional>

namespace {

// A shared pointer to an image the caller owns: the source itself, for steps that change
// nothing.
std::shared_ptr<const Image> unowned(const Image &image)
{
    return std::shared_ptr<const Image>(std::shared_ptr<const Image>(), &image);
}

// One result asked for by a thread: either another thread computes it already (only `future`
// is set, and get() waits for it), or this thread must (`promise` is set too).
template<typename T>
struct Claim
{
    std::shared_future<T> future;
    std::optional<std::promise<T>> promise;

    // Computes the value when this thread holds the promise, then gives it; an error of the
    // computation goes to every thread that waits for it, and to this one.
    template<typename Compute>
    T get(Compute &&compute)
    {
        if (promise) {
            try {
                promise->set_value(compute());
            } catch (...) {
                promise->set_exception(std::current_exception());
            }
        }
        return future.get();
    }
};

// Finds the entry that `matches`, or claims a new one, which `add` puts in the list with the
// future that all askers share. Called with the cache's lock held.
template<typename T, typename List, typename Matches, typename Add>
Claim<T> claim(List &list, Matches &&matches, Add &&add)
{
    Claim<T> c;
    for (const auto &entry : list) {
        if (matches(entry))
            return {entry.future(), std::nullopt};
    }
    c.promise.emplace();
    c.future = c.promise->get_future().share();
    add(c.future);
    return c;
}

} // namespace

std::shared_ptr<const Image> RenderCache::colourStep(const Image &source, int format)
{
    if (format != Format256Colors)
        return unowned(source);
    const SourceKey key = SourceKey::of(source);
    Claim<std::shared_ptr<const Image>> c;
    {
        const std::lock_guard lock(m_mutex);
        c = claim<std::shared_ptr<const Image>>(
            m_reduced, [&](const Reduced &r) { return r.source == key; },
            [&](const SharedImage &future) {
                if (m_reduced.size() == MaxReduced)
                    m_reduced.pop_front();
                m_reduced.push_back({key, future});
            });
    }
    return c.get([&] {
        StageTimer timer(&m_times.reduce);
        return std::make_shared<const Image>(reduceTo256Colours(source));
    });
}

std::shared_ptr<const Image> RenderCache::fitted(const Image &source, ImageSize box, int filter)
{
    resampleFilterKernel(filter); // refused even where nothing needs resampling
    const ImageSize size = fittedSize(source.size(), box);
    if (size == source.size())
        return unowned(source);
    const SourceKey key = SourceKey::of(source);
    Claim<std::shared_ptr<const Image>> c;
    {
        const std::lock_guard lock(m_mutex);
        c = claim<std::shared_ptr<const Image>>(
            m_fitted, [&](const Fitted &f) { return f.source == key && f.size == size && f.filter == filter; },
            [&](const SharedImage &future) {
                // Sized before it is made, so the budget holds while several are computed.
                const std::size_t bytes = std::size_t(size.width) * std::size_t(size.height) * 4;
                m_fittedBytes += bytes;
                while (m_fittedBytes > MaxFittedBytes && !m_fitted.empty()) {
                    m_fittedBytes -= m_fitted.front().bytes;
                    m_fitted.pop_front();
                }
                m_fitted.push_back({key, size, filter, future, bytes});
            });
    }
    return c.get([&] {
        StageTimer timer(&m_times.resample);
        return std::make_shared<const Image>(resample(source, size, filter));
    });
}

QByteArray RenderCache::encoded(const TargetKey &key, const std::function<QByteArray()> &encode)
{
    Claim<QByteArray> c;
    {
        const std::lock_guard lock(m_mutex);
        c = claim<QByteArray>(
            m_encoded, [&](const Encoded &e) { return e.key == key; },
            // The files of a run are a few megabytes together; kept whole.
            [&](const std::shared_future<QByteArray> &future) { m_encoded.push_back({key, future}); });
    }
    return c.get(encode);
}

void RenderCache::clear()
{
    const std::lock_guard lock(m_mutex);
    m_reduced.clear();
    m_fitted.clear();
    m_fittedBytes = 0;
    m_encoded.clear();
    m_times.reduce = 0.0;
    m_times.resample = 0.0;
    m_times.encode = 0.0;
    m_times.write = 0.0;
}
