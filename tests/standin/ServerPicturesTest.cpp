#include "standin/PictureMaker.h"

#include "StandinFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace standin {
namespace {

using ServerPictures = StandinFixture;

// Width and height from a PNG's header.
std::pair<int, int> pngSize(const std::string& png) {
    auto be32 = [&png](std::size_t at) {
        return static_cast<int>(static_cast<unsigned char>(png[at]) << 24 |
                                static_cast<unsigned char>(png[at + 1]) << 16 |
                                static_cast<unsigned char>(png[at + 2]) << 8 | static_cast<unsigned char>(png[at + 3]));
    };
    return {be32(16), be32(20)};
}

TEST_F(ServerPictures, EveryTypeIsDrawnAtBothDensitiesTheVersionStampIgnored) {
    auto http = client();
    for (const auto& type : PictureMaker::types()) {
        SCOPED_TRACE(type);
        auto ld = http.Get("/images/LD/" + type + "/7.png?v=3");
        auto hd = http.Get("/images/HD/" + type + "/7.png");
        ASSERT_TRUE(ld && hd);
        ASSERT_EQ(ld->status, 200);
        ASSERT_EQ(hd->status, 200);
        EXPECT_EQ(ld->get_header_value("Content-Type"), "image/png");
        EXPECT_EQ(ld->body.substr(1, 3), "PNG");
        auto [w, h] = pngSize(ld->body);
        EXPECT_EQ(pngSize(hd->body), std::make_pair(2 * w, 2 * h));
        // The same picture every time.
        EXPECT_EQ(http.Get("/images/LD/" + type + "/7.png")->body, ld->body);
    }
}

TEST_F(ServerPictures, UnknownTypesAndBadIdsAreNotFound) {
    auto http = client();
    for (std::string path : {"/images/HD/cards/1.png", "/images/HD/shibi/0.png", "/images/XD/shibi/1.png",
                             "/images/HD/boosters/small/1.png", "/images/HD/shibi/1234567890.png"}) {
        SCOPED_TRACE(path);
        auto res = http.Get(path);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 404);
    }
    expectAlive();
}

TEST(PictureMaker, NeighbouringIdsLookDifferent) {
    for (const auto& type : PictureMaker::types()) {
        SCOPED_TRACE(type);
        auto one = PictureMaker::draw(type, 1, false);
        auto two = PictureMaker::draw(type, 2, false);
        ASSERT_TRUE(one && two);
        int differing = 0;
        for (std::size_t i = 0; i < one->pixels.size(); ++i) {
            differing += one->pixels[i] != two->pixels[i] ? 1 : 0;
        }
        EXPECT_GT(differing, static_cast<int>(one->pixels.size() / 10));
    }
}

} // namespace
} // namespace standin
