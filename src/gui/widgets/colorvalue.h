#pragma once

#include <QColor>

// Colours are kept as 32-bit Windows colour values, 0x00BBGGRR (red in the lowest byte);
// -1 (and any value with a top byte) is no valid colour.
inline constexpr int NoColorValue = -1;

inline bool isValidColorValue(int value)
{
    return (static_cast<unsigned>(value) >> 24) == 0;
}

inline QColor colorFromValue(int value)
{
    if (!isValidColorValue(value))
        return QColor();
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

inline int valueFromColor(const QColor &color)
{
    if (!color.isValid())
        return NoColorValue;
    const QColor rgb = color.toRgb();
    return rgb.red() | (rgb.green() << 8) | (rgb.blue() << 16);
}
