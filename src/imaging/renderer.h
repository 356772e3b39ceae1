#pragma once

#include "image.h"
#include "resamplefilter.h"
#include "targetlist.h"

#include <QByteArray>
#include <QString>

class RenderCache;

// The options a target is rendered with, as the window's editors and the project row hold
// them.
struct RenderOptions
{
    int background = 0xFFFFFF; // Windows colour value 0x00BBGGRR
    int format = 2; // 1 "256 Colors", 2 "True Color"; any other value converts nothing
    int filter = DefaultResampleFilter; // resampling filter value 0..11
    int compression = 6; // PNG compression level 1..10
};

// The pixels of one target image drawn from `source` (the caller picks it with sourceFor):
// for format 1 the source's colours are first reduced to 256; the image is fitted into
// Width x Height; a non-square target is blended over the background and centred on a
// canvas of its full size; a square target keeps its fitted size and its alpha, except the
// App Store image, which is blended and opaque. A cache, when given, serves the colour
// reduction of a source that it saw before. Throws Error for a size of zero or less, an
// empty source or a filter outside 0..11.
Image renderTarget(const Image &source, const GenRec &target, const RenderOptions &options,
                   RenderCache *cache = nullptr);

// The target's PNG file, as renderTarget and encodePng make it. With a cache, a target that
// shares its source, size, treatment and options with one rendered earlier in the run gets
// that one's bytes, which are the same.
QByteArray renderTargetPng(const Image &source, const GenRec &target, const RenderOptions &options,
                           RenderCache *cache = nullptr);

// Renders the target and writes it as PNG at `path` (the target's GenFileName), whole or
// not at all. Throws Error beginning "Cannot create file" when the file cannot be written.
void renderTargetFile(const QString &path, const Image &source, const GenRec &target, const RenderOptions &options,
                      RenderCache *cache = nullptr);
