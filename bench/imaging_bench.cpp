// Google Benchmark cases for the resampler and the PNG encoder.

#include "image.h"
#include "pngwriter.h"
#include "resamplefilter.h"
#include "resampler.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

// A smooth picture with an alpha edge: resampling cost does not depend on content, but the
// encoder's does, and noise would make it unrealistically slow.
Image testPicture(int width, int height, bool alpha)
{
    Image image(width, height, alpha);
    std::uint8_t *p = image.bits();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x, p += 4) {
            p[0] = std::uint8_t(x * 255 / width);
            p[1] = std::uint8_t(y * 255 / height);
            p[2] = std::uint8_t(128 + 100 * std::sin(x * 0.05) * std::cos(y * 0.03));
            const int dx = x - width / 2, dy = y - height / 2;
            p[3] = alpha ? std::uint8_t(std::clamp(255 - (dx * dx + dy * dy) / (width * 2), 0, 255)) : 255;
        }
    }
    return image;
}

void resampleCase(benchmark::State &state, ImageSize in, ImageSize out, bool alpha)
{
    const int filter = int(state.range(0));
    const Image source = testPicture(in.width, in.height, alpha);
    for (auto _ : state) {
        Image result = resample(source, out, filter);
        benchmark::DoNotOptimize(result.bits());
    }
    state.SetLabel(resampleFilterKernel(filter).name);
}

// Icon sources carry alpha; launch images are photographs without.
void BM_Resample1024To48(benchmark::State &state)
{
    resampleCase(state, {1024, 1024}, {48, 48}, true);
}
void BM_Resample1024To180(benchmark::State &state)
{
    resampleCase(state, {1024, 1024}, {180, 180}, true);
}
void BM_Resample1080x1920To800x450(benchmark::State &state)
{
    resampleCase(state, {1080, 1920}, {800, 450}, false);
}
// What the renderer does with that row: the fitting rule puts the portrait image into the
// landscape box as 253 x 450.
void BM_Resample1080x1920Fitted800x450(benchmark::State &state)
{
    resampleCase(state, {1080, 1920}, fittedSize({1080, 1920}, {800, 450}), false);
}

void BM_EncodePng(benchmark::State &state)
{
    const int format = int(state.range(0));
    const int size = int(state.range(1));
    const Image image = testPicture(size, size, true);
    for (auto _ : state) {
        QByteArray png = encodePng(image, format, 6);
        benchmark::DoNotOptimize(png.data());
    }
}

} // namespace

BENCHMARK(BM_Resample1024To48)->DenseRange(0, ResampleFilterCount - 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Resample1024To180)->DenseRange(0, ResampleFilterCount - 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Resample1080x1920To800x450)->DenseRange(0, ResampleFilterCount - 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Resample1080x1920Fitted800x450)->DenseRange(0, ResampleFilterCount - 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodePng)
    ->ArgsProduct({{FormatTrueColor, Format256Colors}, {180, 512, 1024}})
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
