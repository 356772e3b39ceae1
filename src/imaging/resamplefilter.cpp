/*
 * Defines the resampling kernels as weight functions of distance in source pixels, with a table of
 * twelve filters that gives each stored value its name, method, support and weight function.
 * resampleFilterKernel checks a value and hands back its table entry; the table itself stays
 * private to this file.
 */
#include "resamplefilter.h"

#include "error.h"

#include <cmath>
#include <numbers>

namespace {

double box(double x)
{
    // Half-open, so that exactly one source pixel lies under an unwidened box.
    return (x > -0.5 && x <= 0.5) ? 1.0 : 0.0;
}

double tent(double x)
{
    x = std::fabs(x);
    return x < 1.0 ? 1.0 - x : 0.0;
}

double hermite(double x)
{
    x = std::fabs(x);
    // 2x³ - 3x² + 1 is 1 at 0 and falls to 0 at x = 1, with zero slope at both ends.
    return x < 1.0 ? (2.0 * x - 3.0) * x * x + 1.0 : 0.0;
}

// Quadratic B-spline.
double bell(double x)
{
    x = std::fabs(x);
    if (x < 0.5)
        return 0.75 - x * x;
    if (x < 1.5)
        return 0.5 * (x - 1.5) * (x - 1.5);
    return 0.0;
}

// Cubic B-spline: smooth, never negative, so it never rings.
double bSpline(double x)
{
    x = std::fabs(x);
    if (x < 1.0)
        return (0.5 * x - 1.0) * x * x + 2.0 / 3.0;
    if (x < 2.0) {
        const double t = 2.0 - x;
        return t * t * t / 6.0;
    }
    return 0.0;
}

double sinc(double x)
{
    // sin(x)/x is 0/0 at zero, where its limit is 1.
    if (x == 0.0)
        return 1.0;
    x *= std::numbers::pi;
    return std::sin(x) / x;
}

double lanczos3(double x)
{
    // sinc(x) is windowed by a sinc stretched to three times the width, and cut off at |x| = 3 to
    // match its support of 3.0 in the table.
    return std::fabs(x) < 3.0 ? sinc(x) * sinc(x / 3.0) : 0.0;
}

// The cubic family of Mitchell and Netravali, k(x) for the parameters B and C.
double bcCubic(double x, double b, double c)
{
    x = std::fabs(x);
    if (x < 1.0)
        return ((12.0 - 9.0 * b - 6.0 * c) * x * x * x + (-18.0 + 12.0 * b + 6.0 * c) * x * x + (6.0 - 2.0 * b)) / 6.0;
    if (x < 2.0)
        return ((-b - 6.0 * c) * x * x * x + (6.0 * b + 30.0 * c) * x * x + (-12.0 * b - 48.0 * c) * x + (8.0 * b + 24.0 * c))
            / 6.0;
    return 0.0;
}

double mitchell(double x)
{
    // B = C = 1/3, so the weight at the centre is (6 - 2/3) / 6 = 8/9.
    return bcCubic(x, 1.0 / 3.0, 1.0 / 3.0);
}

// Catmull-Rom, which is Keys' cubic with a = -0.5 (B = 0, C = 0.5).
double catmullRom(double x)
{
    // With B = 0 the weight is 1 at x = 0 and 0 at x = 1, so the curve passes through the samples.
    return bcCubic(x, 0.0, 0.5);
}

// Each entry's value equals its index. "Nearest" is a box convolution that widens when reducing,
// unlike "None", which copies pixels.
constexpr ResampleFilterKernel Kernels[ResampleFilterCount] = {
    {0, "None", FilterMethod::NearestPixel, 0.0, nullptr},
    {1, "Triangle", FilterMethod::Convolution, 1.0, tent},
    {2, "Hermite", FilterMethod::Convolution, 1.0, hermite},
    {3, "Bell", FilterMethod::Convolution, 1.5, bell},
    {4, "B-Spline", FilterMethod::Convolution, 2.0, bSpline},
    {5, "Lanczos 3", FilterMethod::Convolution, 3.0, lanczos3},
    {6, "Mitchell", FilterMethod::Convolution, 2.0, mitchell},
    {7, "Nearest", FilterMethod::Convolution, 0.5, box},
    {8, "Linear", FilterMethod::Convolution, 1.0, tent},
    {9, "Fast Linear", FilterMethod::Interpolation, 1.0, tent},
    {10, "Bilinear", FilterMethod::Convolution, 1.0, tent},
    {11, "Bicubic", FilterMethod::Convolution, 2.0, catmullRom},
};

} // namespace

const ResampleFilterKernel &resampleFilterKernel(int value)
{
    // This check keeps the array index in range.
    if (value < 0 || value >= ResampleFilterCount)
        throw Error(QStringLiteral("Invalid resampling filter %1").arg(value));
    return Kernels[value];
}
