/*
 * Checks that PNG and JPEG data decode to the right pixels, that damaged, cut or oversized data is
 * refused with an Error, and that bitmaps survive being encoded. Input comes from picture
 * fixtures, from Cairo's own PNG writer and from byte vectors damaged on purpose. Small helpers
 * wrap the decoder's result in a BitmapData or turn its exception into text, so the tests compare
 * either colours or messages. Colours are compared as ARGB, exactly where nothing rounds and
 * within a tolerance where conversion or compression does.
 */
#include "platform/core/Error.h"
#include "platform/display/BitmapData.h"
#include "platform/image/ImageDecoder.h"
#include "platform/image/JpegCodec.h"
#include "platform/image/PngCodec.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace platform;

using Bytes = std::vector<std::uint8_t>;

// The root folder is a macro that the build must define as a string.
std::filesystem::path fixture(const std::string& name) {
    return std::filesystem::path(DOZ_TEST_SOURCE_DIR) / "tests" / "data" / "pictures" / name;
}

// A file that cannot be opened gives an empty vector, not an error. A test that cuts or alters the
// bytes should first assert that there are some.
Bytes readFixture(const std::string& name) {
    std::ifstream in(fixture(name), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// PNG bytes written by Cairo's own encoder, so that decoding is not checked against our writer.
Bytes cairoPng(cairo_surface_t* surface) {
    Bytes out;
    // Cairo hands over the file in pieces, so each call appends to what is there. The callback is
    // a plain C function pointer, which a lambda with captures cannot become; the vector therefore
    // travels through the closure argument.
    cairo_surface_write_to_png_stream(
        surface,
        [](void* closure, const unsigned char* data, unsigned int length) {
            auto* bytes = static_cast<Bytes*>(closure);
            bytes->insert(bytes->end(), data, data + length);
            return CAIRO_STATUS_SUCCESS;
        },
        &out);
    return out;
}

// The result is signed so that two channels can be subtracted: 0x10 - 0x20 gives -16, where
// unsigned values would wrap to a huge number.
int channel(std::uint32_t argb, int shift) {
    return static_cast<int>((argb >> shift) & 0xFF);
}

// Every channel within `tolerance`.
testing::AssertionResult near(std::uint32_t got, std::uint32_t want, int tolerance) {
    // The shifts 0, 8, 16 and 24 pick blue, green, red and alpha. Each is compared alone, so
    // 0xFF7F8000 is within 1 of 0xFF808000 although the whole numbers lie far apart.
    for (int shift = 0; shift < 32; shift += 8) {
        if (std::abs(channel(got, shift) - channel(want, shift)) > tolerance) {
            return testing::AssertionFailure() << std::hex << "0x" << got << " is not near 0x" << want;
        }
    }
    return testing::AssertionSuccess();
}

// The decoders give plain pixels; the tests read them through the BitmapData that wraps them.
std::shared_ptr<BitmapData> decoded(std::span<const std::uint8_t> bytes, const ImageLimits& limits = {}) {
    return std::make_shared<BitmapData>(ImageDecoder::decode(bytes, limits));
}

std::shared_ptr<BitmapData> decodedFile(const std::filesystem::path& path) {
    return std::make_shared<BitmapData>(ImageDecoder::decodeFile(path));
}

// An empty result means that decoding succeeded. Searching it for an expected message finds
// nothing, so a refusal that fails to happen fails the test too. Exceptions other than Error pass
// through.
std::string decodeError(const Bytes& bytes, const ImageLimits& limits = {}) {
    try {
        decoded(bytes, limits);
    } catch (const Error& e) {
        return e.what();
    }
    return "";
}

TEST(ImageDecoder, ReadsPngsOfEveryColourType) {
    // Straight ARGB written through Cairo, which stores premultiplied pixels as 8-bit RGBA.
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 3, 2);
    cairo_t* cr = cairo_create(s);
    // The source operator writes colour and alpha as given instead of blending them with what the
    // surface already holds.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(cr, 1, 0.5, 0, 1);
    cairo_rectangle(cr, 0, 0, 1, 1);
    cairo_fill(cr);
    cairo_set_source_rgba(cr, 0, 0, 1, 0.5);
    cairo_rectangle(cr, 1, 0, 1, 1);
    cairo_fill(cr);
    cairo_destroy(cr);
    // The surface must be encoded before it is destroyed in the next step; the bytes are a copy
    // and outlive it.
    Bytes rgba = cairoPng(s);
    cairo_surface_destroy(s);

    auto a = decoded(rgba);
    ASSERT_EQ(a->width(), 3);
    ASSERT_EQ(a->height(), 2);
    EXPECT_TRUE(a->transparent());
    EXPECT_TRUE(near(a->getPixel32(0, 0), 0xFFFF8000, 1));
    // Half-transparent blue was stored multiplied by its alpha and has to be divided back, which
    // can round twice, hence the wider tolerance. The pixel at (2, 1) was never painted and must
    // be exactly zero.
    EXPECT_TRUE(near(a->getPixel32(1, 0), 0x800000FF, 2));
    EXPECT_EQ(a->getPixel32(2, 1), 0u);

    // Palette with a transparency chunk: colours, a hole and a half-transparent entry.
    auto p = decodedFile(fixture("palette_trns.png"));
    ASSERT_EQ(p->width(), 4);
    EXPECT_TRUE(p->transparent());
    EXPECT_EQ(p->getPixel32(0, 0), 0xFFFF0000u);
    EXPECT_EQ(p->getPixel32(2, 0), 0xFF0000FFu);
    // Only the alpha of the hole is checked: a fully transparent pixel shows no colour.
    EXPECT_EQ(p->getPixel32(3, 0) >> 24, 0u);
    EXPECT_EQ(p->getPixel32(0, 1), 0xFFFFFFFFu);
    EXPECT_TRUE(near(p->getPixel32(2, 1), 0x80FFFF00, 2));

    // Interlaced: every pass lands in its place.
    auto i = decodedFile(fixture("interlaced.png"));
    ASSERT_EQ(i->width(), 9);
    ASSERT_EQ(i->height(), 9);
    for (int y = 0; y < 9; ++y) {
        for (int x = 0; x < 9; ++x) {
            // The expected picture has a transparent diagonal; elsewhere red grows with x and
            // green with y over a constant blue. At (8, 0) red is 8 * 28 = 224, or 0xE0, which
            // gives 0xFFE000C8. No product passes 255, so none spills into the next channel, and
            // each position has its own value, so a misplaced pixel shows.
            std::uint32_t want = x == y ? 0
                                        : 0xFF0000C8u | static_cast<std::uint32_t>(x * 28) << 16 |
                                              static_cast<std::uint32_t>(y * 28) << 8;
            EXPECT_EQ(i->getPixel32(x, y), want) << x << "," << y;
        }
    }

    // 16-bit grey without alpha gives an opaque bitmap.
    auto g = decodedFile(fixture("gray16.png"));
    ASSERT_EQ(g->width(), 3);
    EXPECT_FALSE(g->transparent());
    EXPECT_EQ(g->getPixel32(0, 0), 0xFF000000u);
    EXPECT_TRUE(near(g->getPixel32(1, 0), 0xFF808080, 1));
    EXPECT_EQ(g->getPixel32(2, 0), 0xFFFFFFFFu);
}

TEST(ImageDecoder, ReadsJpegsOfEveryColourSpace) {
    struct Case {
        const char* file;
        int width;
        std::uint32_t left;
        std::uint32_t right;
    };
    // Each picture is two flat halves, given here as the colour expected on the left and on the
    // right. The two red and blue files must give the same result from baseline and progressive
    // coding.
    const Case cases[] = {
        {"red_blue.jpg", 16, 0xFFFF0000, 0xFF0000FF},
        {"red_blue_progressive.jpg", 16, 0xFFFF0000, 0xFF0000FF},
        {"grey.jpg", 16, 0xFF404040, 0xFFC8C8C8},
        {"cmyk_adobe.jpg", 16, 0xFF00FFFF, 0xFFFFFF00},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        auto bitmap = decoded(readFixture(c.file));
        ASSERT_EQ(bitmap->width(), c.width);
        EXPECT_FALSE(bitmap->transparent());
        // Away from the edge between the halves, where the compression blurs.
        EXPECT_TRUE(near(bitmap->getPixel32(2, 3), c.left, 8));
        EXPECT_TRUE(near(bitmap->getPixel32(13, 3), c.right, 8));
    }
}

TEST(ImageDecoder, RefusesBrokenAndOversizedData) {
    Bytes png = readFixture("palette_trns.png");
    Bytes jpeg = readFixture("red_blue.jpg");
    ASSERT_FALSE(png.empty());
    ASSERT_FALSE(jpeg.empty());

    Bytes truncatedPng(png.begin(), png.begin() + static_cast<std::ptrdiff_t>(png.size() / 2));
    Bytes badCrcPng = png;
    badCrcPng[png.size() - 20] ^= 0x5A; // inside the image data, which the chunk checksum covers
    // The eight bytes are the PNG signature, so the data is recognised as a PNG and must fail
    // while its chunks are read, not as an unknown type.
    Bytes garbagePng(png.begin(), png.begin() + 8);
    garbagePng.insert(garbagePng.end(), 64, 0xEE);
    Bytes truncatedJpeg(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(jpeg.size() * 2 / 3));
    Bytes garbageJpeg = {0xFF, 0xD8, 0xFF};
    garbageJpeg.insert(garbageJpeg.end(), 200, 0x13);
    // Three bytes are enough to be taken for a JPEG, so the refusal has to come from the JPEG
    // reader.
    Bytes headerOnlyJpeg(jpeg.begin(), jpeg.begin() + 3);

    struct Case {
        const char* what;
        Bytes bytes;
        const char* message;
    };
    // Each message is only a part of the full text. The kinds must stay distinct: data of no known
    // type, recognised but corrupt data, and a header that claims 900 million pixels.
    const Case cases[] = {
        {"empty", {}, "unknown type"},
        {"text", {'h', 'e', 'l', 'l', 'o'}, "unknown type"},
        {"truncated png", truncatedPng, "Corrupt PNG"},
        {"png with a bad checksum", badCrcPng, "Corrupt PNG"},
        {"png signature then garbage", garbagePng, "Corrupt PNG"},
        {"png claiming 30000 x 30000", readFixture("huge_header.png"), "too large"},
        {"truncated jpeg", truncatedJpeg, "Corrupt JPEG"},
        {"jpeg marker then garbage", garbageJpeg, "Corrupt JPEG"},
        {"jpeg marker only", headerOnlyJpeg, "Corrupt JPEG"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NE(decodeError(c.bytes).find(c.message), std::string::npos) << decodeError(c.bytes);
    }

    ImageLimits small;
    small.maxPixels = 100; // the fixture has 256
    EXPECT_NE(decodeError(jpeg, small).find("too large"), std::string::npos);
    // Back to the defaults first, so that the byte limit alone is what refuses the file.
    small = {};
    small.maxBytes = 100;
    EXPECT_NE(decodeError(jpeg, small).find("too large"), std::string::npos);
    EXPECT_THROW(decodedFile(fixture("no_such_picture.png")), Error);
}

TEST(ImageDecoder, RefusesEveryCutOfAValidFile) {
    // No prefix of a valid file may crash or give a half-made image.
    for (const char* name : {"palette_trns.png", "red_blue_progressive.jpg"}) {
        Bytes whole = readFixture(name);
        // Adding one to n instead of subtracting one from size() avoids an unsigned wrap for an
        // empty file. The lengths tried are 0, 7, 14 and so on, up to at most two bytes short of
        // the whole.
        for (std::size_t n = 0; n + 1 < whole.size(); n += 7) {
            Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n));
            EXPECT_THROW(decoded(cut), Error) << name << " cut at " << n;
        }
    }
}

TEST(ImageEncoder, PngKeepsEveryPixelAndItsAlpha) {
    BitmapData source(5, 3, true, 0);
    const std::uint32_t colours[] = {0xFFFF0000, 0x80336699, 0x01FFFFFF, 0x00000000, 0xC0102030};
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x) {
            // Each row starts one colour further along, so a row that lands on its neighbour's
            // place shows up.
            source.setPixel32(x, y, colours[(x + y) % 5]);
        }
    }
    Bytes png = source.encodePNG();
    ASSERT_EQ(ImageDecoder::sniff(png), ImageFormat::PNG);
    auto back = decoded(png);
    ASSERT_EQ(back->width(), 5);
    ASSERT_EQ(back->height(), 3);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x) {
            // The comparison is with what the source reads back, not with the colour table: any
            // rounding when a pixel is set belongs to the bitmap, and the file has only to keep
            // what the bitmap held.
            EXPECT_EQ(back->getPixel32(x, y), source.getPixel32(x, y)) << x << "," << y;
        }
    }

    BitmapData opaque(2, 2, false, 0xFF204060);
    auto opaqueBack = decoded(opaque.encodePNG());
    EXPECT_FALSE(opaqueBack->transparent());
    EXPECT_EQ(opaqueBack->getPixel32(1, 1), 0xFF204060u);
}

TEST(ImageEncoder, JpegFollowsQualityAndDropsAlpha) {
    // A smooth picture (JPEG keeps those well) with a block of straight red at a quarter alpha.
    BitmapData photo(64, 32, true, 0);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 64; ++x) {
            // The largest values are 63 * 4 = 252 and 31 * 8 = 248, so neither runs over into the
            // channel above it.
            auto r = static_cast<std::uint32_t>(x * 4), g = static_cast<std::uint32_t>(y * 8);
            photo.setPixel32(x, y, 0xFF000000u | (r << 16) | (g << 8) | 0x60);
        }
    }
    // The block covers x and y from 0 to 15. Of the pixels checked below, (4, 4) and (0, 0) lie in
    // it and (40, 20) lies in the gradient, where red and green are both 160.
    photo.fillRect(Rectangle{0, 0, 16, 16}, 0x40FF0000);

    Bytes low = photo.encodeJPEG(10);
    Bytes high = photo.encodeJPEG(95);
    ASSERT_EQ(ImageDecoder::sniff(low), ImageFormat::JPEG);
    EXPECT_LT(low.size(), high.size());
    auto back = decoded(high);
    ASSERT_EQ(back->width(), 64);
    EXPECT_FALSE(back->transparent());
    EXPECT_TRUE(near(back->getPixel32(40, 20), photo.getPixel32(40, 20), 12));
    EXPECT_EQ(back->getPixel32(0, 0) >> 24, 0xFFu);
    // The alpha is dropped, not blended against a background: red at a quarter alpha comes back as
    // full red, not as a pale or dark shade.
    EXPECT_TRUE(near(back->getPixel32(4, 4), 0xFFFF0000, 12));
    // Out-of-range qualities are brought inside.
    EXPECT_NO_THROW(decoded(photo.encodeJPEG(0)));
    EXPECT_NO_THROW(decoded(photo.encodeJPEG(1000)));

    BitmapData gone(1, 1);
    // A disposed bitmap has no pixels left to encode, and both encoders must report that as an
    // Error.
    gone.dispose();
    EXPECT_THROW(gone.encodeJPEG(), Error);
    EXPECT_THROW(gone.encodePNG(), Error);
}

} // namespace
