#include "resampler.h"

#include "error.h"
#include "resamplefilter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The weights of one axis: every target pixel reads `taps` consecutive source pixels from
// its start index. Targets with fewer real taps are padded with zero weights, so the inner
// loops have a fixed length and no branches.
struct AxisWeights
{
    int taps = 0;
    std::vector<int> start;
    std::vector<float> weights; // targets * taps
};

AxisWeights computeWeights(int inSize, int outSize, const ResampleFilterKernel &kernel)
{
    const double scale = double(inSize) / double(outSize);
    // Widening the kernel by the reduction factor makes every source pixel count, so a
    // strong reduction averages instead of picking samples.
    const double filterScale = (kernel.method == FilterMethod::Convolution && scale > 1.0) ? scale : 1.0;
    const double support = kernel.support * filterScale;

    struct Span
    {
        int first;
        std::vector<double> w;
    };
    std::vector<Span> spans(static_cast<std::size_t>(outSize));
    int maxTaps = 1;
    for (int i = 0; i < outSize; ++i) {
        // Centres aligned: target pixel i covers source position (i + 0.5) * scale, where
        // source pixel j has its centre at j + 0.5.
        const double centre = (i + 0.5) * scale;
        const int lo = std::max(0, int(std::floor(centre - support)));
        const int hi = std::min(inSize, int(std::ceil(centre + support)) + 1);
        std::vector<double> w;
        w.reserve(std::size_t(std::max(0, hi - lo)));
        double total = 0.0;
        for (int j = lo; j < hi; ++j) {
            const double v = kernel.weight((j + 0.5 - centre) / filterScale);
            w.push_back(v);
            total += v;
        }
        int first = lo;
        // Drop zero weights at both ends so the tap count stays as small as it can be.
        std::size_t b = 0, e = w.size();
        while (b < e && w[b] == 0.0)
            ++b;
        while (e > b && w[e - 1] == 0.0)
            --e;
        if (b == e || total == 0.0) {
            first = std::clamp(int(std::floor(centre)), 0, inSize - 1);
            w.assign(1, 1.0);
        } else {
            first += int(b);
            w = std::vector<double>(w.begin() + std::ptrdiff_t(b), w.begin() + std::ptrdiff_t(e));
            // Normalised over the taps inside the image: the edges keep their brightness.
            for (double &v : w)
                v /= total;
        }
        maxTaps = std::max(maxTaps, int(w.size()));
        spans[std::size_t(i)] = {first, std::move(w)};
    }

    AxisWeights axis;
    axis.taps = maxTaps;
    axis.start.resize(std::size_t(outSize));
    axis.weights.assign(std::size_t(outSize) * std::size_t(maxTaps), 0.0f);
    for (int i = 0; i < outSize; ++i) {
        const Span &span = spans[std::size_t(i)];
        // Shift the window left where it would run past the end; the extra taps weigh 0.
        const int start = std::min(span.first, inSize - maxTaps);
        axis.start[std::size_t(i)] = start;
        float *dst = axis.weights.data() + std::size_t(i) * std::size_t(maxTaps) + (span.first - start);
        for (std::size_t k = 0; k < span.w.size(); ++k)
            dst[k] = float(span.w[k]);
    }
    return axis;
}

// Rows of float RGBA as loadRow makes them, 4 floats a pixel, left uninitialised.
class FloatRows
{
public:
    FloatRows(int width, int height)
        : m_floatsPerRow(std::size_t(width) * 4)
        , m_data(std::make_unique_for_overwrite<float[]>(m_floatsPerRow * std::size_t(height)))
    {
    }
    float *row(int y) { return m_data.get() + m_floatsPerRow * std::size_t(y); }
    const float *row(int y) const { return m_data.get() + m_floatsPerRow * std::size_t(y); }

private:
    std::size_t m_floatsPerRow;
    std::unique_ptr<float[]> m_data;
};

// The hot loops are plain loops the compiler vectorises; on x86-64 they are also built for
// AVX2, picked at run time. This file is compiled without contraction into fused
// multiply-adds, so both builds round alike and every CPU writes the same bytes.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
#define VECTOR_KERNEL __attribute__((target_clones("arch=x86-64-v3", "default")))
#else
#define VECTOR_KERNEL
#endif

// One source row as floats. With alpha the colours are premultiplied in integers, exactly,
// and every channel carries a factor of 255: c * a for the colours, a * 255 for alpha.
// storeRow undoes the factor.
VECTOR_KERNEL void loadRow(const std::uint8_t *in, float *out, int width, bool hasAlpha)
{
    const std::size_t n = std::size_t(width) * 4;
    if (!hasAlpha) {
        for (std::size_t i = 0; i < n; ++i)
            out[i] = float(in[i]);
        return;
    }
    std::size_t i = 0;
#if defined(__SSE2__)
    // The compiler's own vectorisation of this loop shuffles badly; four pixels at a time
    // in 16-bit lanes: multiply each pixel by (a, a, a, 255), then widen to float.
    const __m128i zero = _mm_setzero_si128();
    const __m128i colourLanes = _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1);
    const __m128i alphaFactor = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
    const auto premultiply = [&](__m128i pixels) {
        const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(pixels, 0xFF), 0xFF);
        return _mm_mullo_epi16(pixels, _mm_or_si128(_mm_and_si128(alpha, colourLanes), alphaFactor));
    };
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + i));
        const __m128i lo = premultiply(_mm_unpacklo_epi8(v, zero));
        const __m128i hi = premultiply(_mm_unpackhi_epi8(v, zero));
        _mm_storeu_ps(out + i, _mm_cvtepi32_ps(_mm_unpacklo_epi16(lo, zero)));
        _mm_storeu_ps(out + i + 4, _mm_cvtepi32_ps(_mm_unpackhi_epi16(lo, zero)));
        _mm_storeu_ps(out + i + 8, _mm_cvtepi32_ps(_mm_unpacklo_epi16(hi, zero)));
        _mm_storeu_ps(out + i + 12, _mm_cvtepi32_ps(_mm_unpackhi_epi16(hi, zero)));
    }
#endif
    for (; i < n; i += 4) {
        const unsigned a = in[i + 3];
        out[i + 0] = float(in[i + 0] * a);
        out[i + 1] = float(in[i + 1] * a);
        out[i + 2] = float(in[i + 2] * a);
        out[i + 3] = float(a * 255);
    }
}

// Clamped to 0..255 and rounded half up, which for these values is what lrint would give
// apart from exact halves, at a fraction of the cost.
inline std::uint8_t toByte(float v)
{
    return std::uint8_t(int(std::min(std::max(v, 0.0f), 255.0f) + 0.5f));
}

// Rounds, clamps and un-premultiplies one finished row into the target image.
VECTOR_KERNEL void storeRow(const float *in, std::uint8_t *out, int width, bool hasAlpha)
{
    const std::size_t n = std::size_t(width) * 4;
    if (!hasAlpha) {
        for (std::size_t i = 0; i < n; i += 4) {
            out[i + 0] = toByte(in[i + 0]);
            out[i + 1] = toByte(in[i + 1]);
            out[i + 2] = toByte(in[i + 2]);
            out[i + 3] = 255;
        }
        return;
    }
    constexpr float inv255 = 1.0f / 255.0f;
    for (std::size_t i = 0; i < n; i += 4) {
        const float a = in[i + 3];
        const std::uint8_t a8 = toByte(a * inv255);
        // A pixel that rounds to fully transparent has no colour worth keeping.
        const float f = a8 == 0 ? 0.0f : 255.0f / a;
        out[i + 0] = toByte(in[i + 0] * f);
        out[i + 1] = toByte(in[i + 1] * f);
        out[i + 2] = toByte(in[i + 2] * f);
        out[i + 3] = a8;
    }
}

// dst = w * src and dst += w * src: the vertical filter, a run of floats at a time.
VECTOR_KERNEL void scaleRow(float *__restrict dst, const float *__restrict src, float w, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i)
        dst[i] = w * src[i];
}

VECTOR_KERNEL void addScaledRow(float *__restrict dst, const float *__restrict src, float w, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i)
        dst[i] += w * src[i];
}

// The horizontal filter of one row: each target pixel gathers its taps, one pixel (four
// channels) a step. Four partial sums break the chain of dependent additions; every build
// adds them in the same order.
void filterRow(const float *src, float *dst, int outWidth, const int *starts, const float *weights, int taps)
{
    for (int x = 0; x < outWidth; ++x) {
        const float *w = weights + std::size_t(x) * std::size_t(taps);
        const float *s = src + std::size_t(starts[x]) * 4;
#if defined(__SSE2__)
        __m128 acc[4] = {_mm_setzero_ps(), _mm_setzero_ps(), _mm_setzero_ps(), _mm_setzero_ps()};
        for (int k = 0; k < taps; ++k)
            acc[k & 3] = _mm_add_ps(acc[k & 3], _mm_mul_ps(_mm_set1_ps(w[k]), _mm_loadu_ps(s + k * 4)));
        _mm_storeu_ps(dst + std::size_t(x) * 4, _mm_add_ps(_mm_add_ps(acc[0], acc[1]), _mm_add_ps(acc[2], acc[3])));
#else
        float acc[4][4] = {};
        for (int k = 0; k < taps; ++k)
            for (int c = 0; c < 4; ++c)
                acc[k & 3][c] += w[k] * s[k * 4 + c];
        for (int c = 0; c < 4; ++c)
            dst[std::size_t(x) * 4 + c] = (acc[0][c] + acc[1][c]) + (acc[2][c] + acc[3][c]);
#endif
    }
}

void filterRow(const float *src, float *dst, int outWidth, const AxisWeights &axis)
{
    filterRow(src, dst, outWidth, axis.start.data(), axis.weights.data(), axis.taps);
}

// Vertical pass first. Every source row is converted once and added into the target rows
// that read it; a target row takes a buffer when its first source row arrives and is
// filtered across (when the width changes too) and stored as soon as its last one has, so
// only the few rows in progress are held, whatever the size of the images.
Image verticalFirst(const Image &source, ImageSize size, const AxisWeights &vertical, const AxisWeights *horizontal)
{
    const int inW = source.width();
    const std::size_t n = std::size_t(inW) * 4;

    // For each source row, the target rows that read it, in order, and with what weight;
    // for each target row, the last source row it reads.
    std::vector<int> firstUse(std::size_t(source.height()) + 1, 0);
    std::vector<int> lastRow(std::size_t(size.height), 0);
    const auto weightAt = [&](int y, int k) {
        return vertical.weights[std::size_t(y) * std::size_t(vertical.taps) + std::size_t(k)];
    };
    for (int y = 0; y < size.height; ++y) {
        for (int k = 0; k < vertical.taps; ++k) {
            if (weightAt(y, k) != 0.0f) {
                const int j = vertical.start[std::size_t(y)] + k;
                ++firstUse[std::size_t(j) + 1];
                lastRow[std::size_t(y)] = j;
            }
        }
    }
    for (std::size_t j = 1; j < firstUse.size(); ++j)
        firstUse[j] += firstUse[j - 1];
    struct Use
    {
        int y;
        float w;
    };
    std::vector<Use> uses(std::size_t(firstUse.back()));
    {
        std::vector<int> next(firstUse.begin(), firstUse.end() - 1);
        for (int y = 0; y < size.height; ++y)
            for (int k = 0; k < vertical.taps; ++k)
                if (weightAt(y, k) != 0.0f)
                    uses[std::size_t(next[std::size_t(vertical.start[std::size_t(y)] + k)]++)] = {y, weightAt(y, k)};
    }

    Image out(size.width, size.height, source.hasAlpha());
    std::uint8_t *o = out.bits();
    std::vector<float> line(n);
    std::vector<float> filtered(horizontal ? std::size_t(size.width) * 4 : 0);
    std::vector<std::vector<float>> buffers; // rows in progress, reused
    std::vector<int> freeBuffers;
    std::vector<int> bufferOf(std::size_t(size.height), -1);
    for (int j = 0; j < source.height(); ++j) {
        const int from = firstUse[std::size_t(j)], to = firstUse[std::size_t(j) + 1];
        if (from == to)
            continue;
        loadRow(source.row(j), line.data(), inW, source.hasAlpha());
        for (int u = from; u < to; ++u) {
            const Use &use = uses[std::size_t(u)];
            int &b = bufferOf[std::size_t(use.y)];
            if (b < 0) {
                if (freeBuffers.empty()) {
                    buffers.emplace_back(n);
                    freeBuffers.push_back(int(buffers.size()) - 1);
                }
                b = freeBuffers.back();
                freeBuffers.pop_back();
                scaleRow(buffers[std::size_t(b)].data(), line.data(), use.w, n);
            } else {
                addScaledRow(buffers[std::size_t(b)].data(), line.data(), use.w, n);
            }
            if (j == lastRow[std::size_t(use.y)]) {
                const float *row = buffers[std::size_t(b)].data();
                if (horizontal) {
                    filterRow(row, filtered.data(), size.width, *horizontal);
                    row = filtered.data();
                }
                storeRow(row, o + out.stride() * std::size_t(use.y), size.width, source.hasAlpha());
                freeBuffers.push_back(b);
            }
        }
    }
    return out;
}

// Horizontal pass first: every source row is converted and filtered across into a narrower
// buffer; then each target row sums its window of those rows.
Image horizontalFirst(const Image &source, ImageSize size, const AxisWeights &horizontal, const AxisWeights *vertical)
{
    const int inH = source.height();
    std::vector<float> line(std::size_t(source.width()) * 4);
    Image out(size.width, size.height, source.hasAlpha());
    std::uint8_t *o = out.bits();
    if (!vertical) {
        std::vector<float> filtered(std::size_t(size.width) * 4);
        for (int y = 0; y < inH; ++y) {
            loadRow(source.row(y), line.data(), source.width(), source.hasAlpha());
            filterRow(line.data(), filtered.data(), size.width, horizontal);
            storeRow(filtered.data(), o + out.stride() * std::size_t(y), size.width, source.hasAlpha());
        }
        return out;
    }
    FloatRows narrow(size.width, inH);
    for (int y = 0; y < inH; ++y) {
        loadRow(source.row(y), line.data(), source.width(), source.hasAlpha());
        filterRow(line.data(), narrow.row(y), size.width, horizontal);
    }
    const std::size_t n = std::size_t(size.width) * 4;
    std::vector<float> sum(n);
    for (int y = 0; y < size.height; ++y) {
        const float *w = vertical->weights.data() + std::size_t(y) * std::size_t(vertical->taps);
        const int start = vertical->start[std::size_t(y)];
        scaleRow(sum.data(), narrow.row(start), w[0], n);
        for (int k = 1; k < vertical->taps; ++k) {
            if (w[k] != 0.0f)
                addScaledRow(sum.data(), narrow.row(start + k), w[k], n);
        }
        storeRow(sum.data(), o + out.stride() * std::size_t(y), size.width, source.hasAlpha());
    }
    return out;
}

Image nearestPixel(const Image &source, ImageSize size)
{
    Image out(size.width, size.height, source.hasAlpha());
    std::vector<int> columns(std::size_t(size.width));
    // The source pixel under each target centre, in integers: floor((x + 0.5) * in / out).
    for (int x = 0; x < size.width; ++x)
        columns[std::size_t(x)] = int((std::int64_t(2 * x + 1) * source.width()) / (2 * std::int64_t(size.width)));
    std::uint8_t *o = out.bits();
    for (int y = 0; y < size.height; ++y) {
        const int sy = int((std::int64_t(2 * y + 1) * source.height()) / (2 * std::int64_t(size.height)));
        const std::uint8_t *src = source.row(sy);
        std::uint8_t *dst = o + out.stride() * std::size_t(y);
        for (int x = 0; x < size.width; ++x)
            std::memcpy(dst + x * 4, src + columns[std::size_t(x)] * 4, 4);
    }
    return out;
}

} // namespace

ImageSize fittedSize(ImageSize source, ImageSize box)
{
    const double w = source.width;
    const double h = source.height;
    const double scale = (w / box.width > h / box.height) ? box.width / w : box.height / h;
    // nearbyint rounds halves to the even neighbour in the default rounding mode.
    const auto side = [scale](double v) { return std::max(1, int(std::nearbyint(v * scale))); };
    return {side(w), side(h)};
}

Image resample(const Image &source, ImageSize size, int filter)
{
    const ResampleFilterKernel &kernel = resampleFilterKernel(filter);
    if (size.width <= 0 || size.height <= 0)
        throw Error(QStringLiteral("Invalid image size %1 x %2").arg(size.width).arg(size.height));
    if (source.isNull())
        throw Error(QStringLiteral("The image is empty"));
    if (source.size() == size)
        return source.clone();
    if (kernel.method == FilterMethod::NearestPixel)
        return nearestPixel(source, size);

    const bool doHorizontal = size.width != source.width();
    const bool doVertical = size.height != source.height();
    AxisWeights horizontal, vertical;
    if (doHorizontal)
        horizontal = computeWeights(source.width(), size.width, kernel);
    if (doVertical) {
        if (doHorizontal && source.width() == source.height() && size.width == size.height)
            vertical = horizontal;
        else
            vertical = computeWeights(source.height(), size.height, kernel);
    }

    if (!doVertical)
        return horizontalFirst(source, size, horizontal, nullptr);
    if (!doHorizontal)
        return verticalFirst(source, size, vertical, nullptr);
    // Both orders give the same image up to float rounding; run the one with less
    // arithmetic. The vertical pass streams whole rows and vectorises better, so it counts
    // half.
    const double costVerticalFirst = double(size.height) * vertical.taps * source.width() * 0.5
        + double(size.height) * size.width * horizontal.taps;
    const double costHorizontalFirst = double(source.height()) * size.width * horizontal.taps
        + double(size.height) * vertical.taps * size.width * 0.5;
    if (costVerticalFirst <= costHorizontalFirst)
        return verticalFirst(source, size, vertical, &horizontal);
    return horizontalFirst(source, size, horizontal, &vertical);
}

Image fitInto(const Image &source, ImageSize box, int filter)
{
    return resample(source, fittedSize(source.size(), box), filter);
}
