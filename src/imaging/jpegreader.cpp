#include "jpegreader.h"

#include <QIODevice>

#include <array>
#include <csetjmp>
#include <cstdio>
#include <memory>

// jpeglib.h needs size_t and FILE declared before it.
#include <jerror.h>
#include <jpeglib.h>

namespace {

constexpr std::size_t BufferBytes = 64 * 1024;

// The decoder's view of the device. libjpeg asks for more bytes whenever its buffer runs
// dry; at the end of the device it is handed an end marker, as its own readers do, and the
// end is noted, so that what the file lacks can be told once decoding stops.
struct Source
{
    jpeg_source_mgr manager{}; // first, so that libjpeg's pointer is this object's
    QIODevice *device = nullptr;
    bool ranOut = false;
    std::array<JOCTET, BufferBytes> buffer{};
};

void initSource(j_decompress_ptr) {}
void termSource(j_decompress_ptr) {}

boolean fillInputBuffer(j_decompress_ptr info)
{
    auto *source = reinterpret_cast<Source *>(info->src);
    const qint64 got = source->device->read(reinterpret_cast<char *>(source->buffer.data()), qint64(BufferBytes));
    source->manager.next_input_byte = source->buffer.data();
    if (got <= 0) {
        source->ranOut = true;
        source->buffer[0] = 0xFF;
        source->buffer[1] = JPEG_EOI;
        source->manager.bytes_in_buffer = 2;
    } else {
        source->manager.bytes_in_buffer = std::size_t(got);
    }
    return TRUE;
}

void skipInputData(j_decompress_ptr info, long count)
{
    jpeg_source_mgr *manager = info->src;
    while (count > 0 && std::size_t(count) > manager->bytes_in_buffer) {
        count -= long(manager->bytes_in_buffer);
        manager->bytes_in_buffer = 0;
        fillInputBuffer(info);
    }
    if (count > 0) {
        manager->next_input_byte += count;
        manager->bytes_in_buffer -= std::size_t(count);
    }
}

// libjpeg leaves through longjmp on an error; a warning that image data ended inside a scan
// (the decoder then fills the rest grey) is kept rather than printed.
struct ErrorState
{
    jpeg_error_mgr manager{}; // first, as above
    std::jmp_buf jump{};
    bool dataEndedEarly = false;
    std::array<char, JMSG_LENGTH_MAX> message{};
};

[[noreturn]] void errorExit(j_common_ptr info)
{
    auto *state = reinterpret_cast<ErrorState *>(info->err);
    (*info->err->format_message)(info, state->message.data());
    std::longjmp(state->jump, 1);
}

void emitMessage(j_common_ptr info, int level)
{
    if (level < 0 && info->err->msg_code == JWRN_HIT_MARKER)
        reinterpret_cast<ErrorState *>(info->err)->dataEndedEarly = true;
}

void outputMessage(j_common_ptr) {}

// The components that appeared in some scan, noted as the decoder goes from scan to scan; a
// file with one scan per component cut off between them lacks a whole component.
struct ScanProgress
{
    jpeg_progress_mgr manager{}; // first, as above
    unsigned scanned = 0;        // bit i: component i has been in a scan
};

void noteScan(j_decompress_ptr info)
{
    auto *progress = reinterpret_cast<ScanProgress *>(info->progress);
    for (int i = 0; i < info->comps_in_scan; ++i)
        progress->scanned |= 1u << info->cur_comp_info[i]->component_index;
}

void progressMonitor(j_common_ptr info)
{
    if (info->is_decompressor)
        noteScan(reinterpret_cast<j_decompress_ptr>(info));
}

// Owns the decompressor; jpeg_destroy_decompress frees everything libjpeg allocated for it.
class Decompressor
{
public:
    Decompressor(ErrorState &errors, Source &source, ScanProgress &progress)
    {
        m_info.err = jpeg_std_error(&errors.manager);
        errors.manager.error_exit = errorExit;
        errors.manager.emit_message = emitMessage;
        errors.manager.output_message = outputMessage;
        progress.manager.progress_monitor = progressMonitor;
        source.manager.init_source = initSource;
        source.manager.fill_input_buffer = fillInputBuffer;
        source.manager.skip_input_data = skipInputData;
        source.manager.resync_to_restart = jpeg_resync_to_restart;
        source.manager.term_source = termSource;
    }
    ~Decompressor()
    {
        if (m_created)
            jpeg_destroy_decompress(&m_info);
    }
    Decompressor(const Decompressor &) = delete;
    Decompressor &operator=(const Decompressor &) = delete;

    jpeg_decompress_struct *info() { return &m_info; }
    void markCreated() { m_created = true; }

private:
    jpeg_decompress_struct m_info{};
    bool m_created = false;
};

struct Header
{
    JDIMENSION width = 0;
    JDIMENSION height = 0;
    bool cmyk = false;
};

// Everything between setjmp and its end is plain C calls on plain data: libjpeg leaves through
// longjmp on an error, which must not skip a C++ destructor.
bool readHeader(Decompressor *decompressor, ErrorState *errors, Source *source, ScanProgress *progress,
                int reduction, Header *header)
{
    jpeg_decompress_struct *info = decompressor->info();
    if (setjmp(errors->jump))
        return false;
    jpeg_create_decompress(info);
    decompressor->markCreated();
    info->src = &source->manager;
    info->progress = &progress->manager;
    jpeg_read_header(info, TRUE);
    // The first scan's header has been read; the later ones are noted as they come.
    noteScan(info);
    info->scale_num = 1;
    info->scale_denom = unsigned(reduction);
    jpeg_calc_output_dimensions(info);
    header->width = info->output_width;
    header->height = info->output_height;
    header->cmyk = info->jpeg_color_space == JCS_CMYK || info->jpeg_color_space == JCS_YCCK;
    return true;
}

// Qt's conversion of (Adobe's inverted) CMYK, kept so a CMYK file looks as it always did.
void cmykToRgba(const JSAMPLE *in, std::uint8_t *out, JDIMENSION width)
{
    for (JDIMENSION x = 0; x < width; ++x, in += 4, out += 4) {
        const int k = in[3];
        out[0] = std::uint8_t(k * in[0] / 255);
        out[1] = std::uint8_t(k * in[1] / 255);
        out[2] = std::uint8_t(k * in[2] / 255);
        out[3] = 255;
    }
}

// Whether, in a file that ended before its end marker, every component came and, in a
// progressive file, every coefficient reached its full precision.
bool holdsEveryPixel(const jpeg_decompress_struct &info, const ScanProgress &progress)
{
    const unsigned all = (1u << info.num_components) - 1;
    if ((progress.scanned & all) != all)
        return false;
    if (info.progressive_mode && info.coef_bits) {
        for (int c = 0; c < info.num_components; ++c)
            for (int k = 0; k < DCTSIZE2; ++k)
                if (info.coef_bits[c][k] != 0)
                    return false;
    }
    return true;
}

// everyPixel tells, for a file that ends before its end marker, whether the frame was whole;
// it is judged before the end, which frees what libjpeg kept of the frame.
bool decodeRows(Decompressor *decompressor, ErrorState *errors, const ScanProgress *progress, const Header *header,
                std::uint8_t *pixels, std::size_t stride, bool *everyPixel)
{
    jpeg_decompress_struct *info = decompressor->info();
    if (setjmp(errors->jump))
        return false;
    info->out_color_space = header->cmyk ? JCS_CMYK : JCS_EXT_RGBA;
    jpeg_start_decompress(info);
    if (info->output_width != header->width || info->output_height != header->height
        || info->output_components != 4) {
        std::snprintf(errors->message.data(), errors->message.size(), "unexpected output layout");
        return false;
    }
    JSAMPARRAY cmykRow = header->cmyk
                             ? (*info->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(info), JPOOL_IMAGE,
                                                          header->width * 4, 1)
                             : nullptr;
    while (info->output_scanline < info->output_height) {
        std::uint8_t *row = pixels + stride * info->output_scanline;
        JSAMPROW target = cmykRow ? cmykRow[0] : row;
        if (jpeg_read_scanlines(info, &target, 1) != 1) {
            std::snprintf(errors->message.data(), errors->message.size(), "the decoder gave no row");
            return false;
        }
        if (cmykRow)
            cmykToRgba(cmykRow[0], row, header->width);
    }
    *everyPixel = holdsEveryPixel(*info, *progress);
    // Reads on to the end marker, as Qt's reader does: what follows the image data up to there
    // must make sense (a second frame header, for one, is an error).
    jpeg_finish_decompress(info);
    return true;
}

JpegReadResult damaged(const QString &reason)
{
    return {JpegReadResult::Outcome::Damaged, std::nullopt, reason};
}

} // namespace

JpegReadResult readJpeg(QIODevice &device, qint64 maxBytes, int reduction)
{
    const qint64 resumeAt = device.pos();
    if (!device.seek(0))
        return {};
    auto source = std::make_unique<Source>();
    source->device = &device;
    ErrorState errors;
    ScanProgress progress;
    Decompressor decompressor(errors, *source, progress);

    Header header;
    if (!readHeader(&decompressor, &errors, source.get(), &progress, reduction, &header))
        return damaged(QString::fromLocal8Bit(errors.message.data()));
    if (qint64(header.width) * header.height * 4 > maxBytes) {
        device.seek(resumeAt);
        return {};
    }

    Image image(int(header.width), int(header.height), false);
    bool everyPixel = false;
    if (!decodeRows(&decompressor, &errors, &progress, &header, image.bits(), image.stride(), &everyPixel))
        return damaged(QString::fromLocal8Bit(errors.message.data()));
    if (errors.dataEndedEarly || (source->ranOut && !everyPixel))
        return damaged(QStringLiteral("part of the image data is missing"));
    return {JpegReadResult::Outcome::Decoded, std::move(image), {}};
}
