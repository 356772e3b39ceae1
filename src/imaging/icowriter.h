#pragma once

#include "image.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <vector>

// The frame sizes of the Windows icon, in file order.
inline constexpr std::array<int, 10> IcoSizes = {16, 24, 32, 48, 64, 72, 96, 128, 256, 512};

class RenderCache;

// The frames of the Windows icon: one per IcoSizes entry, each the image fitted into its
// square with the stored filter (0..11) and its alpha, without padding. A cache, when given,
// serves frames of sizes that the run's PNG targets fitted already.
std::vector<Image> icoFrames(const Image &icon, int filter, RenderCache *cache = nullptr);

// The ICO file of the frames, in their order: frames up to 128 pixels as 32-bit bitmaps with
// their AND mask, larger ones as PNG data.
QByteArray encodeIcoFrames(const std::vector<Image> &frames);

// The multi-size Windows icon of the image: encodeIcoFrames(icoFrames(icon, filter)).
QByteArray encodeIco(const Image &icon, int filter, RenderCache *cache = nullptr);

// Writes encodeIco's file whole, by temporary file and rename. Throws Error beginning
// "Cannot create file" when it cannot.
void writeIco(const QString &path, const Image &icon, int filter, RenderCache *cache = nullptr);
