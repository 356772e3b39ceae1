#pragma once

#include "image.h"

#include <QByteArray>

#include <cstdint>
#include <deque>
#include <vector>

// How long a run spent in each stage, in seconds.
struct RenderStageTimes
{
    double reduce = 0.0; // colour reduction of the sources
    double resample = 0.0; // fitting, blending and centring
    double encode = 0.0; // PNG and ICO encoding, palettes included
    double write = 0.0; // writing the files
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
class RenderCache
{
public:
    // The source after the output format's colour step: reduced to at most 256 colours for
    // format 1, the source itself for every other format.
    const Image &colourStep(const Image &source, int format);

    // The source fitted into `box` with the filter (0..11): the source itself when it already
    // has the fitted size. Valid until the cache is cleared; a very long run may drop the
    // oldest entries, so use the result before asking for more than a few dozen others.
    const Image &fitted(const Image &source, ImageSize box, int filter);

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
    const QByteArray *encoded(const TargetKey &key) const;
    void storeEncoded(const TargetKey &key, const QByteArray &bytes);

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
    struct Reduced
    {
        SourceKey source;
        Image image;
    };
    struct Fitted
    {
        SourceKey source;
        ImageSize size;
        int filter;
        Image image;
    };
    struct Encoded
    {
        TargetKey key;
        QByteArray bytes;
    };

    // A run has two sources (icon and launch image); a few more cost little.
    static constexpr std::size_t MaxReduced = 4;
    // A run fits about thirty sizes, mostly small; beyond this the oldest go.
    static constexpr std::size_t MaxFittedBytes = std::size_t(64) << 20;

    // Deques, so a reference handed out stays valid while later entries are added.
    std::deque<Reduced> m_reduced;
    std::deque<Fitted> m_fitted;
    std::size_t m_fittedBytes = 0;
    std::vector<Encoded> m_encoded;
    RenderStageTimes m_times;
};
