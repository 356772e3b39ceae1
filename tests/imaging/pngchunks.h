/*
 * pngChunks splits a file into typed chunks. pngHeader reads the fields of the first chunk, and
 * pngImageData joins the IDAT payloads for inflateAll. chunk builds a new chunk with its length
 * and CRC, and fixCrc repairs the CRC of a chunk edited in place, so tests can assemble or damage
 * files by hand.
 */
#pragma once

// Reads a PNG's chunks and inflates its image data, so tests can check what the writer put
// into the file independently of any decoder.

#include <QByteArray>
#include <QString>
#include <QtEndian>

#include <zlib.h>

#include <cstdint>
#include <optional>
#include <vector>

struct PngChunk
{
    // The four type bytes, without the length and CRC around them.
    QByteArray type;
    QByteArray data;
};

inline std::uint32_t readBigEndian32(const char *p)
{
    const auto *u = reinterpret_cast<const unsigned char *>(p);
    // The bytes are read as unsigned so that values above 0x7F do not sign-extend into the higher
    // bits.
    return std::uint32_t(u[0]) << 24 | std::uint32_t(u[1]) << 16 | std::uint32_t(u[2]) << 8 | u[3];
}

inline std::vector<PngChunk> pngChunks(const QByteArray &png)
{
    std::vector<PngChunk> chunks;
    // Any other signature yields an empty list.
    if (!png.startsWith("\x89PNG\r\n\x1a\n"))
        return chunks;
    qsizetype pos = 8;
    // Each chunk takes 12 bytes besides its data (length, type, CRC). CRCs are not checked, and a
    // length running past the end only shortens that chunk's data.
    while (pos + 12 <= png.size()) {
        const std::uint32_t length = readBigEndian32(png.constData() + pos);
        chunks.push_back({png.mid(pos + 4, 4), png.mid(pos + 8, qsizetype(length))});
        pos += 12 + qsizetype(length);
    }
    return chunks;
}

inline QByteArray chunkTypes(const std::vector<PngChunk> &chunks)
{
    QByteArray types;
    for (const PngChunk &c : chunks)
        types += (types.isEmpty() ? "" : " ") + c.type;
    return types;
}

struct PngHeader
{
    int width = 0;
    int height = 0;
    int bitDepth = 0;
    int colourType = 0;
    int interlace = 0;
};

// Assumes the first chunk is IHDR. The offsets are width 0, height 4, depth 8, colour type 9 and
// interlace 12; bytes 10 and 11 are skipped.
inline PngHeader pngHeader(const std::vector<PngChunk> &chunks)
{
    const QByteArray &d = chunks.at(0).data;
    return {int(readBigEndian32(d.constData())), int(readBigEndian32(d.constData() + 4)), int(std::uint8_t(d[8])),
            int(std::uint8_t(d[9])), int(std::uint8_t(d[12]))};
}

// The concatenated IDAT data, still deflated.
inline QByteArray pngImageData(const std::vector<PngChunk> &chunks)
{
    QByteArray data;
    for (const PngChunk &c : chunks) {
        if (c.type == "IDAT")
            data += c.data;
    }
    return data;
}

inline std::optional<QByteArray> inflateAll(const QByteArray &deflated, qsizetype expectedSize)
{
    QByteArray out(expectedSize, '\0');
    uLongf length = uLongf(expectedSize);
    // If the inflated data exceeds expectedSize, or the stream is damaged, uncompress fails and
    // nothing is returned. A shorter result is truncated to its real length.
    if (uncompress(reinterpret_cast<Bytef *>(out.data()), &length, reinterpret_cast<const Bytef *>(deflated.constData()),
                   uLong(deflated.size()))
        != Z_OK)
        return std::nullopt;
    out.truncate(qsizetype(length));
    return out;
}

// A chunk of the given type and data, with its length and CRC.
inline QByteArray chunk(const char *type, const QByteArray &data)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(quint32(data.size()), bytes.data());
    bytes += QByteArray(type, 4) + data;
    QByteArray crc(4, '\0');
    // The CRC covers the type and data but not the length, hence the offset of 4 and the size plus
    // 4.
    qToBigEndian(quint32(crc32(0, reinterpret_cast<const Bytef *>(bytes.constData() + 4), uInt(data.size() + 4))),
                 crc.data());
    return bytes + crc;
}

// Rewrites a chunk's CRC after its data was changed in place.
inline void fixCrc(QByteArray &png, qsizetype chunkAt)
{
    // chunkAt is the offset of the chunk's length field, and the CRC sits 8 + length bytes after
    // it.
    const auto length = qsizetype(qFromBigEndian<quint32>(png.constData() + chunkAt));
    const quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef *>(png.constData() + chunkAt + 4), uInt(length + 4)));
    qToBigEndian(crc, png.data() + chunkAt + 8 + length);
}
