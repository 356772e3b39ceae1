/*
 * Test images are built one pixel at a time through setPixel, from a string grid with a legend,
 * from a single row, or from seeded noise. sameImage compares raw row bytes and, when they differ,
 * returns a failure carrying dumpImage text of both images, so gtest prints the two grids side by
 * side.
 */
#pragma once

// Tiny hand-written images for pixel tests, and a comparison that prints both grids when
// they differ.

#include "image.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <cstdio>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

// One character a pixel, looked up in the legend.
inline Image gridImage(std::initializer_list<const char *> rows, const std::map<char, Rgba> &legend, bool hasAlpha)
{
    // The width comes from the first row and every row is indexed up to it; std::map::at throws
    // std::out_of_range for a character missing from the legend.
    const std::vector<std::string> lines(rows.begin(), rows.end());
    Image image(int(lines.front().size()), int(lines.size()), hasAlpha, Rgba{});
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, legend.at(lines[std::size_t(y)][std::size_t(x)]));
    }
    return image;
}

inline Image rowImage(std::initializer_list<Rgba> pixels, bool hasAlpha)
{
    Image image(int(pixels.size()), 1, hasAlpha, Rgba{});
    int x = 0;
    for (const Rgba &p : pixels)
        image.setPixel(x++, 0, p);
    return image;
}

// Alpha defaults to 255, so grey(128) is an opaque mid grey.
inline Rgba grey(std::uint8_t v, std::uint8_t a = 255)
{
    return {v, v, v, a};
}

inline std::string dumpImage(const Image &image)
{
    std::string out = std::to_string(image.width()) + " x " + std::to_string(image.height())
        + (image.hasAlpha() ? " with alpha\n" : " opaque\n");
    // Past 400 pixels (for example 21 x 20 = 420) only the size line is printed, which keeps
    // failure messages readable.
    if (image.width() * image.height() > 400)
        return out + "(too large to print)\n";
    char cell[32];
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const Rgba p = image.pixel(x, y);
            // Each cell is at most 16 characters plus the terminator, so the 32-byte buffer always
            // holds it.
            std::snprintf(cell, sizeof cell, " %3d,%3d,%3d,%3d", p.r, p.g, p.b, p.a);
            out += cell;
        }
        out += '\n';
    }
    return out;
}

// Same size, same alpha flag and every channel within `tolerance`.
inline testing::AssertionResult sameImage(const Image &actual, const Image &expected, int tolerance = 0)
{
    // Size and alpha flag are checked first, and the loops stop at the first byte beyond the
    // tolerance. With tolerance 2, an expected 100 accepts 98 to 102 and rejects 103.
    bool same = actual.size() == expected.size() && actual.hasAlpha() == expected.hasAlpha();
    for (int y = 0; same && y < actual.height(); ++y) {
        const std::uint8_t *a = actual.row(y);
        const std::uint8_t *e = expected.row(y);
        for (std::size_t i = 0; same && i < actual.stride(); ++i)
            same = std::abs(int(a[i]) - int(e[i])) <= tolerance;
    }
    if (same)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "\nexpected:\n" << dumpImage(expected) << "actual:\n" << dumpImage(actual);
}

// Deterministic noise, so a test image has many colours.
inline Image noiseImage(int width, int height, bool hasAlpha, std::uint32_t seed = 1)
{
    Image image(width, height, hasAlpha);
    std::uint8_t *p = image.bits();
    std::uint32_t s = seed;
    for (std::size_t i = 0; i < image.byteCount(); ++i) {
        // A linear congruential step; only the top 8 bits are kept, because the low bits of a
        // power-of-two-modulus generator repeat quickly.
        s = s * 1664525u + 1013904223u;
        p[i] = std::uint8_t(s >> 24);
    }
    if (!hasAlpha) {
        // Byte 3 of every four-byte pixel is forced to 255, so an opaque image carries no stray
        // alpha values.
        for (std::size_t i = 3; i < image.byteCount(); i += 4)
            p[i] = 255;
    }
    return image;
}
