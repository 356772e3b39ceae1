#pragma once

#include "image.h"

// The size an image of `source` size takes when fitted inside `box`, keeping its aspect
// ratio: when w / W > h / H the scale is W / w, else H / h; each side is w * scale rounded to
// the nearest integer, halves to even, and at least 1. One side equals the box's, the other
// is at most the box's; small images are enlarged.
ImageSize fittedSize(ImageSize source, ImageSize box);

// The image resampled to exactly `size` with the stored filter value (0..11; any other value
// throws Error). Colour is filtered premultiplied by alpha, so transparent pixels never bleed
// into their neighbours. An image of that size already comes back as an unchanged copy.
Image resample(const Image &source, ImageSize size, int filter);

// The image resampled to fittedSize(source, box).
Image fitInto(const Image &source, ImageSize box, int filter);
