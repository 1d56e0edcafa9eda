/*
 * Checks how an avatar file becomes what is uploaded: decoded, scaled down within the limits, then
 * encoded as base64 JPEG or PNG. The pictures are built in memory, and the encoded result is
 * decoded again to judge it by its format, size and pixels.
 */
#include "app/gui/options/AvatarUpload.h"

#include "platform/core/Base64.h"
#include "platform/core/Error.h"
#include "platform/image/ImageDecoder.h"
#include "platform/image/PngCodec.h"

#include <gtest/gtest.h>
#include <zlib.h>

namespace {

using app::AvatarUpload;
using platform::PixelBuffer;

// Sides shrink by one common factor to fit 320 x 290, are cut to whole pixels, stay at least 1 and
// are never enlarged. For 480 x 640 the factor is 290 / 640, and 217.5 becomes 217; for 4000 x 1
// the height of 0.08 is raised to 1.
TEST(AvatarUpload, TheSizeSentKeepsWithinBothLimits) {
    const struct Case {
        int width, height;
        AvatarUpload::Size sent;
    } cases[] = {
        {300, 200, {300, 200}}, {320, 290, {320, 290}}, {640, 480, {320, 240}},
        {480, 640, {217, 290}}, {300, 300, {290, 290}}, {1000, 950, {305, 290}},
        {321, 10, {320, 9}},    {10, 2900, {1, 290}},   {4000, 1, {320, 1}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AvatarUpload::scaledSize(c.width, c.height), c.sent) << c.width << " x " << c.height;
    }
}

TEST(AvatarUpload, ScalingTakesTheNearestPixelFromTheTopLeftCorner) {
    // Four columns of distinct colours, halved: columns 0 and 2 remain.
    PixelBuffer picture(640, 2, false);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 640; ++x) {
            picture.row(y)[x] = 0xFF000000u | static_cast<std::uint32_t>(x / 160);
        }
    }
    PixelBuffer small = AvatarUpload::scaled(picture);
    ASSERT_EQ(small.width(), 320);
    EXPECT_EQ(small.row(0)[0], 0xFF000000u);
    // Pixel 80 reads source column 160, the first of the second colour band; pixel 319 reads
    // column 638, in the fourth. Blending neighbours would give other values.
    EXPECT_EQ(small.row(0)[80], 0xFF000001u);
    EXPECT_EQ(small.row(0)[319], 0xFF000003u);
}

TEST(AvatarUpload, AnOpaquePictureGoesAsJpegAndOneSeeThroughPixelMakesItPng) {
    PixelBuffer photo(400, 300, false, 0xFF336699);
    AvatarUpload::Encoded sent = AvatarUpload::encode(photo);
    EXPECT_TRUE(sent.opaque);
    std::vector<std::uint8_t> bytes = platform::Base64::decode(sent.base64);
    EXPECT_EQ(platform::ImageDecoder::sniff(bytes), platform::ImageFormat::JPEG);
    PixelBuffer back = platform::ImageDecoder::decode(bytes);
    EXPECT_EQ(back.width(), 320);
    EXPECT_EQ(back.height(), 240);
    EXPECT_EQ(sent.base64.find('\n'), std::string::npos);

    PixelBuffer icon(100, 100, true, 0xFF336699);
    // The very last pixel, so a search for transparency that stops early would miss it.
    icon.row(99)[99] = 0x80000000;
    sent = AvatarUpload::encode(icon);
    EXPECT_FALSE(sent.opaque);
    bytes = platform::Base64::decode(sent.base64);
    ASSERT_EQ(platform::ImageDecoder::sniff(bytes), platform::ImageFormat::PNG);
    back = platform::ImageDecoder::decode(bytes);
    EXPECT_EQ(back.width(), 100);
    EXPECT_EQ(back.row(99)[99] >> 24, 0x80u);
    EXPECT_EQ(back.row(0)[0], 0xFF336699u);
}

TEST(AvatarUpload, DecodingRefusesWhatIsNoPictureOrTooLarge) {
    const std::vector<std::uint8_t> garbage = {'G', 'I', 'F', '8', '9', 'a', 0, 0};
    EXPECT_THROW(AvatarUpload::decode(garbage), platform::Error);
    std::vector<std::uint8_t> truncated = platform::PngCodec::encode(PixelBuffer(50, 50, true, 0xFF00FF00));
    truncated.resize(truncated.size() / 2);
    EXPECT_THROW(AvatarUpload::decode(truncated), platform::Error);
    // A header that claims 4000 x 3001 pixels, beyond the cap: refused before any pixel is made.
    std::vector<std::uint8_t> huge = platform::PngCodec::encode(PixelBuffer(1, 1, false, 0xFF000000));
    const std::uint32_t width = 4000, height = 3001;
    for (int i = 0; i < 4; ++i) {
        // In a PNG the width is at byte 16 and the height at byte 20, high byte first: 4000 is
        // written 0, 0, 0x0F, 0xA0.
        huge[16 + i] = static_cast<std::uint8_t>(width >> (24 - 8 * i));
        huge[20 + i] = static_cast<std::uint8_t>(height >> (24 - 8 * i));
    }
    // The checksum covers the 4 type bytes and 13 data bytes from byte 12. It is renewed so that
    // the refusal comes from the size and not from a damaged header.
    const std::uint32_t crc = static_cast<std::uint32_t>(crc32(0, huge.data() + 12, 17));
    for (int i = 0; i < 4; ++i) {
        huge[29 + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
    }
    EXPECT_THROW(AvatarUpload::decode(huge), platform::Error);
}

} // namespace
