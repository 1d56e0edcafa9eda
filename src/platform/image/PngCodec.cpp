#include "platform/image/PngCodec.h"

#include "platform/core/Error.h"
#include "platform/image/PixelFormat.h"

#include <png.h>

#include <algorithm>
#include <bit>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>

namespace platform {

namespace {
// The simplified interface serves writing; it keeps its error handling (setjmp included) inside
// each call and reports a failure as a zero result.
struct ImageGuard {
    png_image image{};
    ImageGuard() { image.version = PNG_IMAGE_VERSION; }
    ~ImageGuard() { png_image_free(&image); }
};

std::string reason(const png_image& image) {
    return image.message[0] != '\0' ? std::string(image.message) : std::string("unknown failure");
}

// Reading uses the full interface, which reads every colour type without gamma conversion (the
// simplified one takes 16-bit files for linear light).
// NOTE: libpng reports errors by longjmp to the setjmp of the phase that called it. Each phase is a
// function that holds no object with a destructor; the C++ objects live in the caller.
struct Source {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t offset;
};

struct Reader {
    png_structp png = nullptr;
    png_infop info = nullptr;
    Source source{};
    char message[200] = {};
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    bool hasAlpha = false;
};

void onError(png_structp png, png_const_charp text) {
    auto* reader = static_cast<Reader*>(png_get_error_ptr(png));
    std::snprintf(reader->message, sizeof reader->message, "%s", text != nullptr ? text : "unknown failure");
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

void readBytes(png_structp png, png_bytep out, png_size_t length) {
    auto* reader = static_cast<Reader*>(png_get_io_ptr(png));
    Source& s = reader->source;
    if (length > s.size - s.offset) {
        png_error(png, "unexpected end of data");
    }
    std::memcpy(out, s.data + s.offset, length);
    s.offset += length;
}

// Phase 1: the header, the limits and the conversions to 8-bit straight ARGB in native order.
bool readHeader(Reader& r, std::uint32_t maxSide) {
    if (setjmp(png_jmpbuf(r.png)) != 0) {
        return false;
    }
    png_set_user_limits(r.png, maxSide, maxSide);
    png_set_read_fn(r.png, &r, readBytes);
    png_read_info(r.png, r.info);
    r.width = png_get_image_width(r.png, r.info);
    r.height = png_get_image_height(r.png, r.info);
    int colorType = png_get_color_type(r.png, r.info);
    r.hasAlpha = (colorType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(r.png, r.info, PNG_INFO_tRNS) != 0;
    png_set_expand(r.png);
    png_set_scale_16(r.png);
    if ((colorType & PNG_COLOR_MASK_COLOR) == 0) {
        png_set_gray_to_rgb(r.png);
    }
    if constexpr (std::endian::native == std::endian::little) {
        png_set_bgr(r.png); // B, G, R, A in memory
        if (!r.hasAlpha) {
            png_set_filler(r.png, 0xFF, PNG_FILLER_AFTER);
        }
    } else {
        png_set_swap_alpha(r.png); // A, R, G, B in memory
        if (!r.hasAlpha) {
            png_set_filler(r.png, 0xFF, PNG_FILLER_BEFORE);
        }
    }
    png_set_interlace_handling(r.png);
    png_read_update_info(r.png, r.info);
    if (png_get_rowbytes(r.png, r.info) != static_cast<png_size_t>(r.width) * 4) {
        png_error(r.png, "unexpected pixel layout");
    }
    return true;
}

// Phase 2: the pixels and the end of the file.
bool readRows(Reader& r, png_bytepp rows) {
    if (setjmp(png_jmpbuf(r.png)) != 0) {
        return false;
    }
    png_read_image(r.png, rows);
    png_read_end(r.png, nullptr);
    return true;
}

struct ReaderGuard {
    Reader& r;
    ~ReaderGuard() { png_destroy_read_struct(&r.png, r.info != nullptr ? &r.info : nullptr, nullptr); }
};
} // namespace

PixelBuffer PngCodec::decode(std::span<const std::uint8_t> bytes, const ImageLimits& limits) {
    Reader r;
    r.source = Source{bytes.data(), bytes.size(), 0};
    ReaderGuard guard{r};
    r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &r, onError, onWarning);
    if (r.png == nullptr || (r.info = png_create_info_struct(r.png)) == nullptr) {
        throw Error("Cannot read PNG image: out of memory.");
    }
    std::int64_t maxPixels = std::min(limits.maxPixels, PixelBuffer::kMaxPixels);
    auto maxSide = static_cast<std::uint32_t>(std::clamp<std::int64_t>(maxPixels, 1, 0x7FFFFFFF));
    if (!readHeader(r, maxSide)) {
        std::string text = r.message;
        if (text.find("exceeds user limit") != std::string::npos) {
            throw Error("PNG image is too large.");
        }
        throw Error("Corrupt PNG image: " + text + ".");
    }
    if (r.width == 0 || r.height == 0 || static_cast<std::int64_t>(r.width) * r.height > maxPixels) {
        throw Error("PNG image is too large.");
    }

    PixelBuffer pixels(static_cast<int>(r.width), static_cast<int>(r.height), r.hasAlpha);
    std::vector<png_bytep> rows(r.height);
    for (png_uint_32 y = 0; y < r.height; ++y) {
        rows[y] = reinterpret_cast<png_bytep>(pixels.row(static_cast<int>(y)));
    }
    if (!readRows(r, rows.data())) {
        throw Error(std::string("Corrupt PNG image: ") + r.message + ".");
    }
    if (r.hasAlpha) {
        for (png_uint_32 y = 0; y < r.height; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(rows[y]);
            for (png_uint_32 x = 0; x < r.width; ++x) {
                row[x] = premultiply(row[x]);
            }
        }
    }
    return pixels;
}

std::vector<std::uint8_t> PngCodec::encode(const PixelBuffer& source) {
    if (source.empty()) {
        throw Error("Cannot encode an empty picture.");
    }
    int w = source.width(), h = source.height();
    bool alpha = source.transparent();

    // Straight colours, RGB(A) bytes in file order.
    int channels = alpha ? 4 : 3;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * h * channels);
    std::uint8_t* out = pixels.data();
    for (int y = 0; y < h; ++y) {
        const std::uint32_t* row = source.row(y);
        for (int x = 0; x < w; ++x) {
            std::uint32_t p = unpremultiply(row[x]);
            *out++ = static_cast<std::uint8_t>(p >> 16);
            *out++ = static_cast<std::uint8_t>(p >> 8);
            *out++ = static_cast<std::uint8_t>(p);
            if (alpha) {
                *out++ = static_cast<std::uint8_t>(p >> 24);
            }
        }
    }

    ImageGuard guard;
    png_image& image = guard.image;
    image.width = static_cast<png_uint_32>(w);
    image.height = static_cast<png_uint_32>(h);
    image.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(image);
    std::vector<std::uint8_t> encoded(size);
    if (png_image_write_to_memory(&image, encoded.data(), &size, 0, pixels.data(), w * channels, nullptr) == 0) {
        throw Error("Cannot encode PNG image: " + reason(image) + ".");
    }
    encoded.resize(size);
    return encoded;
}

} // namespace platform
