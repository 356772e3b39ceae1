#pragma once

#include "image.h"

#include <QByteArray>

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>

// How long a run spent in each stage, in seconds, added up over every thread that worked.
struct RenderStageTimes
{
    std::atomic<double> reduce = 0.0; // colour reduction of the sources
    std::atomic<double> resample = 0.0; // fitting, blending and centring
    std::atomic<double> encode = 0.0; // PNG and ICO encoding, palettes included
    std::atomic<double> write = 0.0; // writing the files
};

// What one generation run would otherwise compute again and again. Every result depends
// only on its inputs, so a cached result is the same as a fresh one:
// - the reduction of a source to 256 colours, the same for every target of that source;
// - a source fitted into a box with a filter, which several targets and icon frames share
//   (Android and iOS icons of the same size, the ICO's frames);
// - the encoded file of a target, which targets of the same size and treatment share
//   (the four 3x launch images, for one).
// Entries are keyed on the source's content identity (Image::contentId), so a source that was
// reloaded or changed is never served a stale result. The window keeps one for a run and
// drops it after.
//
// Several threads may use one cache at once: each result is computed by the first thread that
// asks for it, and a thread that asks while it is being computed waits for it rather than
// computing it again. A computation that fails fails alike for every thread that asks.
class RenderCache
{
public:
    // The source after the output format's colour step: reduced to at most 256 colours for
    // format 1, the source itself (not owned) for every other format.
    std::shared_ptr<const Image> colourStep(const Image &source, int format);

    // The source fitted into `box` with the filter (0..11): the source itself (not owned) when
    // it already has the fitted size. A very long run may drop the oldest entries from the
    // cache; the result stays valid while it is held.
    std::shared_ptr<const Image> fitted(const Image &source, ImageSize box, int filter);

    // Everything that decides the bytes of a target's file.
    struct TargetKey
    {
        std::uint64_t sourceId = 0;
        ImageSize sourceSize;
        bool sourceAlpha = false;
        int width = 0;
        int height = 0;
        bool appStore = false;
        int background = 0;
        int format = 0;
        int filter = 0;
        int compression = 0;

        bool operator==(const TargetKey &) const = default;
    };
    // The bytes stored under the key, made by `encode` when the key is new.
    QByteArray encoded(const TargetKey &key, const std::function<QByteArray()> &encode);

    RenderStageTimes &times() { return m_times; }
    const RenderStageTimes &times() const { return m_times; }

    void clear();

private:
    struct SourceKey
    {
        std::uint64_t id;
        ImageSize size;
        bool hasAlpha;

        static SourceKey of(const Image &image) { return {image.contentId(), image.size(), image.hasAlpha()}; }
        bool operator==(const SourceKey &) const = default;
    };
    using SharedImage = std::shared_future<std::shared_ptr<const Image>>;
    struct Reduced
    {
        SourceKey source;
        SharedImage image;
        const SharedImage &future() const { return image; }
    };
    struct Fitted
    {
        SourceKey source;
        ImageSize size;
        int filter;
        SharedImage image;
        std::size_t bytes;
        const SharedImage &future() const { return image; }
    };
    struct Encoded
    {
        TargetKey key;
        std::shared_future<QByteArray> bytes;
        const std::shared_future<QByteArray> &future() const { return bytes; }
    };

    // A run has two sources (icon and launch image); a few more cost little.
    static constexpr std::size_t MaxReduced = 4;
    // A run fits about thirty sizes, mostly small; beyond this the oldest go.
    static constexpr std::size_t MaxFittedBytes = std::size_t(64) << 20;

    std::mutex m_mutex; // guards the three lists, never held while computing
    std::deque<Reduced> m_reduced;
    std::deque<Fitted> m_fitted;
    std::size_t m_fittedBytes = 0;
    std::deque<Encoded> m_encoded;
    RenderStageTimes m_times;
};
