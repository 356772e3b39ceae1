#pragma once

#include "image.h"

// The colour of a Windows colour value laid out 0x00BBGGRR (red in the low byte). Only the
// low 24 bits count: -1, the "no colour" value, and any value outside 24 bits paint as
// their low 24 bits, so -1 gives white.
Rgba colourFromWindowsValue(int value);

// Blends every pixel over the background by its alpha (255 keeps the pixel, 0 gives the
// background) and drops the alpha channel. An image without alpha is left as it is.
void blendOverBackground(Image &image, Rgba background);

// A canvas of `size` painted in the background colour with the image placed at
// ((W - w) div 2, (H - h) div 2), so an odd margin leaves its extra pixel on the right or at
// the bottom. The canvas has the image's alpha flag; the margin's alpha is 255.
Image centreOnCanvas(const Image &image, ImageSize size, Rgba background);
