/*
 * Checks byte buffers as UTF-8, UTF-16 or UTF-32 by decoding each code point by hand and returning
 * false at the first bad unit, without saying where it was. The three checks share the surrogate
 * test and the unsigned byte read, and none of them converts or allocates.
 */
#include "unicodecheck.h"

namespace {

bool isSurrogate(char32_t c)
{
    return c >= 0xD800 && c <= 0xDFFF;
}

// Going through unsigned char makes bytes from 0x80 up compare as 128 to 255 rather than as
// negative chars.
unsigned char byteAt(QByteArrayView bytes, qsizetype i)
{
    return static_cast<unsigned char>(bytes[i]);
}

} // namespace

bool isValidUtf8(QByteArrayView bytes)
{
    const qsizetype size = bytes.size();
    for (qsizetype i = 0; i < size;) {
        const unsigned char lead = byteAt(bytes, i);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        int length = 0;
        char32_t c = 0;
        // This is the least code point each length may carry, so anything below it is an overlong
        // form: C0 80 decodes to 0, which is under 0x80, and is refused.
        char32_t smallest = 0;
        if ((lead & 0xE0) == 0xC0) {
            length = 2, c = lead & 0x1F, smallest = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, c = lead & 0x0F, smallest = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, c = lead & 0x07, smallest = 0x10000;
        } else {
            return false;
        }
        // A sequence cut off by the end of the buffer, such as a lone E2 as the last byte, makes
        // the whole buffer invalid.
        if (size - i < length)
            return false;
        for (int k = 1; k < length; ++k) {
            const unsigned char next = byteAt(bytes, i + k);
            if ((next & 0xC0) != 0x80)
                return false;
            c = (c << 6) | (next & 0x3F);
        }
        // F4 90 80 80 decodes to 0x110000 and ED A0 80 to 0xD800, and both are refused here.
        if (c < smallest || c > 0x10FFFF || isSurrogate(c))
            return false;
        i += length;
    }
    return true;
}

bool isValidUtf16(QByteArrayView bytes, bool bigEndian)
{
    if (bytes.size() % 2 != 0)
        return false;
    const auto unitAt = [&](qsizetype i) {
        const char16_t a = byteAt(bytes, i);
        const char16_t b = byteAt(bytes, i + 1);
        return bigEndian ? char16_t(a << 8 | b) : char16_t(b << 8 | a);
    };
    for (qsizetype i = 0; i < bytes.size(); i += 2) {
        const char16_t unit = unitAt(i);
        if (unit >= 0xDC00 && unit <= 0xDFFF)
            return false; // a low surrogate without its high one
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            i += 2;
            if (i >= bytes.size())
                return false;
            const char16_t low = unitAt(i);
            if (low < 0xDC00 || low > 0xDFFF)
                return false;
        }
    }
    return true;
}

bool isValidUtf32(QByteArrayView bytes, bool bigEndian)
{
    if (bytes.size() % 4 != 0)
        return false;
    for (qsizetype i = 0; i < bytes.size(); i += 4) {
        char32_t c = 0;
        for (int k = 0; k < 4; ++k)
            c = c << 8 | byteAt(bytes, bigEndian ? i + k : i + 3 - k);
        if (c > 0x10FFFF || isSurrogate(c))
            return false;
    }
    return true;
}
