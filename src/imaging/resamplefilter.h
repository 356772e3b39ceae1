#pragma once

// How a filter turns source pixels into target pixels.
enum class FilterMethod {
    NearestPixel, // copies the pixel under each target centre, no weights
    Convolution, // separable kernel, widened by the reduction factor when reducing
    Interpolation, // the kernel at its own width even when reducing: cheap, aliases on reductions
};

// One resampling filter: the value stored in a project row, its name, and its kernel.
struct ResampleFilterKernel
{
    int value;
    const char *name;
    FilterMethod method;
    double support; // the kernel is zero at and beyond this distance, in source pixels
    double (*weight)(double x);
};

inline constexpr int ResampleFilterCount = 12;
inline constexpr int DefaultResampleFilter = 6; // Mitchell, the value of a new project

// The kernel of a stored filter value; throws Error for a value outside 0..11.
const ResampleFilterKernel &resampleFilterKernel(int value);
