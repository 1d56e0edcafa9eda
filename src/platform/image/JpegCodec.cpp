#include "platform/image/JpegCodec.h"

#include "platform/core/Error.h"
#include "platform/image/PixelFormat.h"

#include <algorithm>
#include <bit>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <jerror.h>
#include <jpeglib.h>

namespace platform {

namespace {
// NOTE: libjpeg reports fatal errors through error_exit, which must not return; ours longjmps back
// to the setjmp of the phase that called into the library. Each phase below is a function that
// holds no object with a destructor, so the jump skips nothing that needed to run. C++ objects (the
// pixels, the output buffer) live in the callers, which run the clean-up after the phase returns.
constexpr int kMaxScans = 500; // progressive files with endless scans would take unbounded time

struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    bool endedEarly;
};

ErrorManager* managerOf(j_common_ptr cinfo) {
    return reinterpret_cast<ErrorManager*>(cinfo->err);
}

[[noreturn]] void onError(j_common_ptr cinfo) {
    ErrorManager* err = managerOf(cinfo);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

// Warnings (level -1) are noted, never printed; trace messages are dropped.
void onMessage(j_common_ptr cinfo, int level) {
    if (level < 0) {
        ErrorManager* err = managerOf(cinfo);
        if (cinfo->err->msg_code == JWRN_JPEG_EOF) {
            err->endedEarly = true;
        }
        ++cinfo->err->num_warnings;
    }
}

void onProgress(j_common_ptr cinfo) {
    if (cinfo->is_decompressor) {
        auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
        if (d->input_scan_number > kMaxScans) {
            std::snprintf(managerOf(cinfo)->message, JMSG_LENGTH_MAX, "too many scans");
            std::longjmp(managerOf(cinfo)->jump, 1);
        }
    }
}

void initErrors(ErrorManager& err) {
    jpeg_std_error(&err.base);
    err.base.error_exit = onError;
    err.base.emit_message = onMessage;
    err.message[0] = '\0';
    err.endedEarly = false;
}

struct Decoder {
    jpeg_decompress_struct cinfo;
    ErrorManager err;
    jpeg_progress_mgr progress;
    bool created = false;
};

// Phase 1: header and output format. Returns false with err.message set on failure.
bool readHeader(Decoder& d, const unsigned char* bytes, unsigned long size) {
    if (setjmp(d.err.jump) != 0) {
        return false;
    }
    jpeg_create_decompress(&d.cinfo);
    d.created = true;
    d.progress.progress_monitor = onProgress;
    d.cinfo.progress = &d.progress;
    jpeg_mem_src(&d.cinfo, bytes, size);
    jpeg_read_header(&d.cinfo, TRUE);
    if (d.cinfo.jpeg_color_space == JCS_CMYK || d.cinfo.jpeg_color_space == JCS_YCCK) {
        d.cinfo.out_color_space = JCS_CMYK;
    } else {
        // libjpeg-turbo fills the fourth byte with 0xFF, which is opaque alpha in Cairo's layout.
        d.cinfo.out_color_space = std::endian::native == std::endian::little ? JCS_EXT_BGRA : JCS_EXT_ARGB;
    }
    jpeg_calc_output_dimensions(&d.cinfo);
    return true;
}

// Phase 2: pixels into rows of `stride` bytes. CMYK rows are converted in place afterwards.
bool readPixels(Decoder& d, unsigned char* data, int stride) {
    if (setjmp(d.err.jump) != 0) {
        return false;
    }
    jpeg_start_decompress(&d.cinfo);
    while (d.cinfo.output_scanline < d.cinfo.output_height) {
        JSAMPROW row = data + static_cast<std::ptrdiff_t>(d.cinfo.output_scanline) * stride;
        jpeg_read_scanlines(&d.cinfo, &row, 1);
    }
    jpeg_finish_decompress(&d.cinfo);
    return true;
}

struct DecoderGuard {
    Decoder& d;
    ~DecoderGuard() {
        if (d.created) {
            jpeg_destroy_decompress(&d.cinfo);
        }
    }
};

struct Encoder {
    jpeg_compress_struct cinfo;
    ErrorManager err;
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    bool created = false;
};

bool writeAll(Encoder& e, const unsigned char* rgb, int width, int height, int quality) {
    if (setjmp(e.err.jump) != 0) {
        return false;
    }
    jpeg_create_compress(&e.cinfo);
    e.created = true;
    jpeg_mem_dest(&e.cinfo, &e.out, &e.outSize);
    e.cinfo.image_width = static_cast<JDIMENSION>(width);
    e.cinfo.image_height = static_cast<JDIMENSION>(height);
    e.cinfo.input_components = 3;
    e.cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&e.cinfo);
    jpeg_set_quality(&e.cinfo, quality, TRUE);
    jpeg_start_compress(&e.cinfo, TRUE);
    while (e.cinfo.next_scanline < e.cinfo.image_height) {
        JSAMPROW row = const_cast<unsigned char*>(rgb) + static_cast<std::ptrdiff_t>(e.cinfo.next_scanline) * width * 3;
        jpeg_write_scanlines(&e.cinfo, &row, 1);
    }
    jpeg_finish_compress(&e.cinfo);
    return true;
}

struct EncoderGuard {
    Encoder& e;
    ~EncoderGuard() {
        if (e.created) {
            jpeg_destroy_compress(&e.cinfo);
        }
        std::free(e.out);
    }
};
} // namespace

PixelBuffer JpegCodec::decode(std::span<const std::uint8_t> bytes, const ImageLimits& limits) {
    Decoder d;
    std::memset(&d.cinfo, 0, sizeof d.cinfo);
    d.cinfo.err = &d.err.base;
    initErrors(d.err);
    DecoderGuard guard{d};
    if (!readHeader(d, bytes.data(), static_cast<unsigned long>(bytes.size()))) {
        throw Error(std::string("Corrupt JPEG image: ") + d.err.message + ".");
    }
    std::int64_t w = d.cinfo.output_width, h = d.cinfo.output_height;
    if (w <= 0 || h <= 0 || w * h > std::min(limits.maxPixels, PixelBuffer::kMaxPixels)) {
        throw Error("JPEG image is too large.");
    }
    // libjpeg's own working memory stays in proportion to the image.
    d.cinfo.mem->max_memory_to_use = 256L << 20;

    PixelBuffer pixels(static_cast<int>(w), static_cast<int>(h), false, 0xFF000000);
    auto* data = reinterpret_cast<unsigned char*>(pixels.row(0));
    int stride = static_cast<int>(w) * 4;
    if (!readPixels(d, data, stride) || d.err.endedEarly) {
        throw Error(std::string("Corrupt JPEG image: ") + (d.err.endedEarly ? "premature end of data" : d.err.message) +
                    ".");
    }
    if (d.cinfo.out_color_space == JCS_CMYK) {
        // Files written by Adobe software store inverted CMYK; that is what the saw_Adobe_marker
        // flag stands for in practice.
        bool inverted = d.cinfo.saw_Adobe_marker;
        for (std::int64_t y = 0; y < h; ++y) {
            auto* row = data + y * stride;
            auto* px = reinterpret_cast<std::uint32_t*>(row);
            for (std::int64_t x = 0; x < w; ++x) {
                std::uint32_t c = row[x * 4], m = row[x * 4 + 1], ye = row[x * 4 + 2], k = row[x * 4 + 3];
                if (!inverted) {
                    c = 255 - c, m = 255 - m, ye = 255 - ye, k = 255 - k;
                }
                std::uint32_t r = (c * k + 127) / 255, g = (m * k + 127) / 255, b = (ye * k + 127) / 255;
                px[x] = 0xFF000000u | (r << 16) | (g << 8) | b;
            }
        }
    }
    return pixels;
}

std::vector<std::uint8_t> JpegCodec::encode(const PixelBuffer& source, int quality) {
    if (source.empty()) {
        throw Error("Cannot encode an empty picture.");
    }
    int w = source.width(), h = source.height();
    std::vector<unsigned char> rgb(static_cast<std::size_t>(w) * h * 3);
    unsigned char* out = rgb.data();
    for (int y = 0; y < h; ++y) {
        const std::uint32_t* row = source.row(y);
        for (int x = 0; x < w; ++x) {
            std::uint32_t p = unpremultiply(row[x]);
            *out++ = static_cast<unsigned char>(p >> 16);
            *out++ = static_cast<unsigned char>(p >> 8);
            *out++ = static_cast<unsigned char>(p);
        }
    }

    Encoder e;
    std::memset(&e.cinfo, 0, sizeof e.cinfo);
    e.cinfo.err = &e.err.base;
    initErrors(e.err);
    EncoderGuard guard{e};
    if (!writeAll(e, rgb.data(), w, h, std::clamp(quality, 1, 100))) {
        throw Error(std::string("Cannot encode JPEG image: ") + e.err.message + ".");
    }
    return std::vector<std::uint8_t>(e.out, e.out + e.outSize);
}

} // namespace platform
