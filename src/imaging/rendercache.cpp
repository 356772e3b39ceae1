#include "rendercache.h"

#include "colourreduction.h"
#include "pngwriter.h"
#include "resamplefilter.h"
#include "resampler.h"
#include "stagetimer.h"

const Image &RenderCache::colourStep(const Image &source, int format)
{
    if (format != Format256Colors)
        return source;
    const SourceKey key = SourceKey::of(source);
    for (const Reduced &r : m_reduced) {
        if (r.source == key)
            return r.image;
    }
    if (m_reduced.size() == MaxReduced)
        m_reduced.pop_front();
    StageTimer timer(&m_times.reduce);
    m_reduced.push_back({key, reduceTo256Colours(source)});
    return m_reduced.back().image;
}

const Image &RenderCache::fitted(const Image &source, ImageSize box, int filter)
{
    resampleFilterKernel(filter); // refused even where nothing needs resampling
    const ImageSize size = fittedSize(source.size(), box);
    if (size == source.size())
        return source;
    const SourceKey key = SourceKey::of(source);
    for (const Fitted &f : m_fitted) {
        if (f.source == key && f.size == size && f.filter == filter)
            return f.image;
    }
    StageTimer timer(&m_times.resample);
    Image image = resample(source, size, filter);
    m_fittedBytes += image.byteCount();
    while (m_fittedBytes > MaxFittedBytes && !m_fitted.empty()) {
        m_fittedBytes -= m_fitted.front().image.byteCount();
        m_fitted.pop_front();
    }
    m_fitted.push_back({key, size, filter, std::move(image)});
    return m_fitted.back().image;
}

const QByteArray *RenderCache::encoded(const TargetKey &key) const
{
    for (const Encoded &e : m_encoded) {
        if (e.key == key)
            return &e.bytes;
    }
    return nullptr;
}

void RenderCache::storeEncoded(const TargetKey &key, const QByteArray &bytes)
{
    // The files of a run are a few megabytes together; kept whole.
    m_encoded.push_back({key, bytes});
}

void RenderCache::clear()
{
    m_reduced.clear();
    m_fitted.clear();
    m_fittedBytes = 0;
    m_encoded.clear();
    m_times = {};
}
