/*
 * Produces one target's image, PNG bytes or file from a source: colour step, fitting into the
 * target's box, then blending and centring. Without a RenderCache each step is computed afresh.
 * With one, the colour step and the fitting are shared through the cache, and renderTargetPng also
 * shares the whole encoded file among targets whose key matches. renderTargetFile builds the bytes
 * first and only then writes them atomically.
 */
#include "renderer.h"

#include "atomicfile.h"
#include "colourreduction.h"
#include "compositing.h"
#include "error.h"
#include "pngwriter.h"
#include "rendercache.h"
#include "resamplefilter.h"
#include "resampler.h"
#include "stagetimer.h"

namespace {

// Throws an Error before any work, checking the target's size first, then the source, then the
// filter.
void checkInputs(const Image &source, const GenRec &target, const RenderOptions &options)
{
    if (target.Width <= 0 || target.Height <= 0)
        throw Error(QStringLiteral("Invalid image size %1 x %2 for %3").arg(target.Width).arg(target.Height).arg(target.ID));
    if (source.isNull())
        throw Error(QStringLiteral("No source image for %1").arg(target.ID));
    resampleFilterKernel(options.filter); // refuses a bad value before any work is done
}

// Blending and the canvas: what makes a fitted image the target's file.
void shape(Image &image, const GenRec &target, const RenderOptions &options)
{
    const Rgba background = colourFromWindowsValue(options.background);
    // A non-square target is blended over the background, and a fitted image smaller than the box
    // is centred on a canvas of the box. A square App Store target is only blended, and any other
    // square target keeps its alpha.
    if (target.Width != target.Height) {
        blendOverBackground(image, background);
        const ImageSize box{target.Width, target.Height};
        if (image.size() != box)
            image = centreOnCanvas(image, box, background);
    } else if (isAppStoreTarget(target.ID)) {
        blendOverBackground(image, background);
    }
}

} // namespace

Image renderTarget(const Image &source, const GenRec &target, const RenderOptions &options, RenderCache *cache)
{
    checkInputs(source, target, options);
    const ImageSize box{target.Width, target.Height};
    // The colour reduction comes before the resampling, which brings in new colours; the
    // writer builds the file's palette again from the final image.
    if (cache) {
        // When the format is not 1 this is the source itself, not owned.
        const std::shared_ptr<const Image> coloured = cache->colourStep(source, options.format);
        const std::shared_ptr<const Image> fitted = cache->fitted(*coloured, box, options.filter);
        StageTimer timer(&cache->times().resample);
        // The fitted image may be shared with other threads or be the source itself, so shape
        // works on a copy.
        Image image = fitted->clone();
        shape(image, target, options);
        return image;
    }
    Image image = options.format == Format256Colors ? fitInto(reduceTo256Colours(source), box, options.filter)
                                                    : fitInto(source, box, options.filter);
    shape(image, target, options);
    return image;
}

QByteArray renderTargetPng(const Image &source, const GenRec &target, const RenderOptions &options, RenderCache *cache)
{
    if (!cache)
        return encodePng(renderTarget(source, target, options), options.format, options.compression);
    checkInputs(source, target, options);
    const std::shared_ptr<const Image> coloured = cache->colourStep(source, options.format);
    const bool square = target.Width == target.Height;
    // Matches the cases in which shape blends, the only ones in which the background changes the
    // pixels.
    const bool usesBackground = !square || isAppStoreTarget(target.ID);
    // The background is reduced to its low 24 bits, or 0 when unused, and every format other than
    // 1 counts as true colour. For example, formats 0 and 2 share one file, because encodePng
    // writes both alike.
    const RenderCache::TargetKey key{coloured->contentId(),
                                     coloured->size(),
                                     coloured->hasAlpha(),
                                     target.Width,
                                     target.Height,
                                     square && isAppStoreTarget(target.ID),
                                     usesBackground ? options.background & 0xFFFFFF : 0,
                                     options.format == Format256Colors ? Format256Colors : FormatTrueColor,
                                     options.filter,
                                     options.compression};
    // renderTarget gets the cache too, so a new key still shares the colour and fitting steps; the
    // encode timer counts only encodePng.
    return cache->encoded(key, [&] {
        const Image image = renderTarget(source, target, options, cache);
        StageTimer timer(&cache->times().encode);
        return encodePng(image, options.format, options.compression);
    });
}

void renderTargetFile(const QString &path, const Image &source, const GenRec &target, const RenderOptions &options,
                      RenderCache *cache)
{
    const QByteArray bytes = renderTargetPng(source, target, options, cache);
    // Without a cache, no stage time is recorded.
    const StageTimer timer(cache ? &cache->times().write : nullptr);
    writeFileAtomically(path, bytes);
}
