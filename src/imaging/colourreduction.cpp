#include "colourreduction.h"

#include "colourtable.h"
#include "error.h"
#include "liqhandle.h"

#include <QScopeGuard>

#include <omp.h>

#include <algorithm>
#include <cstring>

namespace {

struct Quantised
{
    std::vector<Rgba> palette;
    std::vector<std::uint8_t> indices;
};

// The quantiser chooses the palette from at most this many pixels. Its cost grows with
// the pixels it looks at, while a spread sample of this size picks nearly the same palette
// as the whole image.
constexpr std::size_t MaxPaletteSamples = 32768;

// Chooses at most 256 colours for the RGBA pixels and maps each pixel to its nearest one.
// Dithering is off: every pixel gets its nearest colour, which keeps flat areas flat and
// the error per pixel smallest.
Quantised quantise(const std::uint8_t *rgba, int width, int height, int speed)
{
    const auto fail = [](const char *step) {
        throw Error(QStringLiteral("The colours of the image cannot be reduced (%1)").arg(QLatin1String(step)));
    };
    // libimagequant parallelises with OpenMP. Its threads spin while they wait, and on a busy
    // machine they cost several times what they save, so it works on the calling thread alone.
    // The setting belongs to the calling thread and is put back afterwards.
    const int threads = omp_get_max_threads();
    omp_set_num_threads(1);
    const auto restoreThreads = qScopeGuard([threads] { omp_set_num_threads(threads); });
    LiqAttr attr(liq_attr_create());
    if (!attr)
        fail("out of memory");
    liq_set_max_colors(attr.get(), 256);
    liq_set_speed(attr.get(), std::clamp(speed, 1, 10));
    LiqImage image(liq_image_create_rgba(attr.get(), rgba, width, height, 0));
    if (!image)
        fail("image");

    liq_result *raw = nullptr;
    const std::size_t count = std::size_t(width) * std::size_t(height);
    if (count <= MaxPaletteSamples) {
        if (liq_image_quantize(image.get(), attr.get(), &raw) != LIQ_OK || !raw)
            fail("palette");
    } else {
        // One pixel from each run of `step`, at a place that varies from run to run, so no
        // regular pattern of the image lines up with the sample. Fixed seed: the same image
        // always gives the same palette.
        const std::size_t step = (count + MaxPaletteSamples - 1) / MaxPaletteSamples;
        std::vector<std::uint8_t> sample;
        sample.reserve((count / step + 1) * 4);
        std::uint32_t seed = 0x9E3779B9u;
        for (std::size_t base = 0; base < count; base += step) {
            seed = seed * 1664525u + 1013904223u;
            const std::size_t i = std::min(count - 1, base + (seed >> 8) % step);
            sample.insert(sample.end(), rgba + i * 4, rgba + i * 4 + 4);
        }
        LiqImage sampled(liq_image_create_rgba(attr.get(), sample.data(), int(sample.size() / 4), 1, 0));
        LiqHistogram histogram(liq_histogram_create(attr.get()));
        if (!sampled || !histogram || liq_histogram_add_image(histogram.get(), attr.get(), sampled.get()) != LIQ_OK)
            fail("histogram");
        if (liq_histogram_quantize(histogram.get(), attr.get(), &raw) != LIQ_OK || !raw)
            fail("palette");
    }
    LiqResult result(raw);
    liq_set_dithering_level(result.get(), 0.0f);

    Quantised out;
    out.indices.resize(count);
    if (liq_write_remapped_image(result.get(), image.get(), out.indices.data(), out.indices.size()) != LIQ_OK)
        fail("mapping");
    // The palette is read after remapping, which may refine it.
    const liq_palette *palette = liq_get_palette(result.get());
    out.palette.reserve(palette->count);
    for (unsigned i = 0; i < palette->count; ++i)
        out.palette.push_back({palette->entries[i].r, palette->entries[i].g, palette->entries[i].b, palette->entries[i].a});
    return out;
}

// Reorders the palette so translucent entries come first and rewrites the indices to match.
void putTranslucentFirst(IndexedImage &indexed)
{
    std::vector<int> order(indexed.palette.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    std::stable_partition(order.begin(), order.end(), [&](int i) { return indexed.palette[std::size_t(i)].a < 255; });
    std::uint8_t newIndex[256] = {};
    std::vector<Rgba> palette(indexed.palette.size());
    indexed.translucentCount = 0;
    for (std::size_t k = 0; k < order.size(); ++k) {
        palette[k] = indexed.palette[std::size_t(order[k])];
        newIndex[order[k]] = std::uint8_t(k);
        if (palette[k].a < 255)
            ++indexed.translucentCount;
    }
    indexed.palette = std::move(palette);
    for (std::uint8_t &i : indexed.indices)
        i = newIndex[i];
}

} // namespace

Image reduceTo256Colours(const Image &image, int speed)
{
    const std::size_t count = std::size_t(image.width()) * std::size_t(image.height());
    const std::uint8_t *in = image.bits();

    // Only the colours are reduced, so they are gathered as opaque pixels.
    {
        ColourTable table;
        bool few = true;
        for (std::size_t i = 0; i < count && few; ++i)
            few = table.indexOf(packRgba(in + i * 4) | 0xFF000000u) >= 0;
        if (few)
            return image.clone();
    }
    // An image without alpha is opaque already; a copy of a 36 MP photo would cost 140 MiB.
    std::vector<std::uint8_t> opaque;
    const std::uint8_t *pixels = in;
    if (image.hasAlpha()) {
        opaque.assign(in, in + count * 4);
        for (std::size_t i = 0; i < count; ++i)
            opaque[i * 4 + 3] = 255;
        pixels = opaque.data();
    }
    const Quantised q = quantise(pixels, image.width(), image.height(), speed);
    std::vector<std::uint8_t>().swap(opaque); // gone before the result is made

    Image out(image.width(), image.height(), image.hasAlpha());
    std::uint8_t *o = out.bits();
    for (std::size_t i = 0; i < count; ++i) {
        const Rgba c = q.palette[q.indices[i]];
        o[i * 4 + 0] = c.r;
        o[i * 4 + 1] = c.g;
        o[i * 4 + 2] = c.b;
        o[i * 4 + 3] = in[i * 4 + 3];
    }
    return out;
}

IndexedImage toIndexedImage(const Image &image, int speed)
{
    IndexedImage out;
    out.width = image.width();
    out.height = image.height();
    const std::size_t count = std::size_t(out.width) * std::size_t(out.height);
    const std::uint8_t *in = image.bits();
    out.indices.resize(count);

    ColourTable table;
    bool few = true;
    std::uint32_t last = 0;
    int lastIndex = -1;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t c = packRgba(in + i * 4);
        if (c != last || lastIndex < 0) {
            last = c;
            lastIndex = table.indexOf(c);
            if (lastIndex < 0) {
                few = false;
                break;
            }
        }
        out.indices[i] = std::uint8_t(lastIndex);
    }
    if (few) {
        for (int k = 0; k < table.count(); ++k) {
            const std::uint32_t c = table.colour(k);
            out.palette.push_back(
                {std::uint8_t(c), std::uint8_t(c >> 8), std::uint8_t(c >> 16), std::uint8_t(c >> 24)});
        }
    } else {
        Quantised q = quantise(in, out.width, out.height, speed);
        out.palette = std::move(q.palette);
        out.indices = std::move(q.indices);
    }
    putTranslucentFirst(out);
    return out;
}
