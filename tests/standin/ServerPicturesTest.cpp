#include "standin/ServerPictures.h"

#include "StandinFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>

namespace standin {
namespace {

using ServerPicturesRoute = StandinFixture;

// Width and height from a PNG's header.
std::pair<int, int> pngSize(const std::string& png) {
    // Reads four bytes, highest first, as PNG stores its numbers: 00 00 01 20 gives 288. The casts
    // to unsigned char keep a byte of 0x80 or more from being sign-extended into the higher bits.
    auto be32 = [&png](std::size_t at) {
        return static_cast<int>(static_cast<unsigned char>(png[at]) << 24 |
                                static_cast<unsigned char>(png[at + 1]) << 16 |
                                static_cast<unsigned char>(png[at + 2]) << 8 | static_cast<unsigned char>(png[at + 3]));
    };
    // A PNG opens with 8 signature bytes, then the header chunk's 4-byte length and 4-byte name,
    // so the width sits at 16 and the height at 20. The text must hold at least 24 bytes.
    return {be32(16), be32(20)};
}

// The content is read from the source tree at the first call and kept for the rest of the process,
// so the returned reference stays valid across tests.
const content::GameContent& content() {
    static const content::GameContent game =
        content::GameContent::read(std::filesystem::path(DOZ_TEST_SOURCE_DIR) / "assets" / "content");
    return game;
}

TEST_F(ServerPicturesRoute, EveryTypeIsDrawnAtItsSizeAtBothDensitiesTheVersionStampIgnored) {
    // The sizes the app lays the pictures out for, at low density.
    const std::map<std::string, std::pair<int, int>> sizes{
        {"cards_bg", {150, 250}}, {"shibi", {96, 96}},     {"shibi_bg", {96, 96}},       {"capacites", {48, 48}},
        {"aggregats", {64, 64}},  {"boosters", {73, 115}}, {"boosters/big", {150, 236}}, {"trophees", {64, 64}},
        {"ligues", {64, 64}},     {"avatars", {80, 80}},   {"emotes", {64, 64}},         {"bannieres", {288, 96}}};
    // sizes.at() below throws on a type missing from the table; the equal counts catch the
    // opposite case, a table row that no type uses.
    ASSERT_EQ(PictureMaker::types().size(), sizes.size());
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
        const auto [w, h] = sizes.at(type);
        EXPECT_EQ(pngSize(ld->body), std::make_pair(w, h));
        EXPECT_EQ(pngSize(hd->body), std::make_pair(2 * w, 2 * h));
        // The kept copy is the picture drawn afresh.
        EXPECT_EQ(http.Get("/images/LD/" + type + "/7.png")->body,
                  PictureMaker::encodePng(*ServerPictures::draw(content(), type, 7, false)));
    }
}

// The paths fail for different reasons: a type that is not served, id 0, an unknown density, an
// unknown subfolder of a type, and an id of ten digits.
TEST_F(ServerPicturesRoute, UnknownTypesAndBadIdsAreNotFound) {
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

// The app asks an emote's picture at the image root + "emotes/" + its "url".
TEST_F(ServerPicturesRoute, EveryEmoteOfTheContentHasItsPictureWhereTheAppAsksForIt) {
    auto http = client();
    // Without this check, content with no emotes would let the loop pass having tested nothing.
    ASSERT_FALSE(content().emotes().empty());
    for (const auto& [id, emote] : content().emotes().items()) {
        SCOPED_TRACE(id);
        auto res = http.Get("/images/HD/emotes/" + emote.at("url").get<std::string>());
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200);
    }
}

TEST(ServerPictures, ACardsLookComesFromItsGroupGradeRarityAndFirstAbility) {
    auto legend = ServerPictures::cardLook(content(), 3);
    ASSERT_TRUE(legend);
    EXPECT_EQ(legend->name, "Brakka");
    EXPECT_EQ(legend->grade, 3);
    EXPECT_EQ(legend->rarity, 0);
    EXPECT_EQ(legend->kind, "bouclier");
    // The same character at every grade, whatever the grade's own name says.
    auto seasoned = ServerPictures::cardLook(content(), 41);
    auto first = ServerPictures::cardLook(content(), 40);
    ASSERT_TRUE(seasoned && first);
    EXPECT_EQ(seasoned->name, first->name);
    EXPECT_EQ(seasoned->grade, 2);
    EXPECT_EQ(first->kind, "alteration");
    EXPECT_FALSE(ServerPictures::cardLook(content(), 9999));
    // A card the content does not hold still has pictures, from its id.
    EXPECT_TRUE(ServerPictures::draw(content(), "cards_bg", 9999, false));
}

// What a picture is made of: how many colours, and how much of its middle is a character's dark outline.
struct Makeup {
    std::size_t colours = 0;
    double outline = 0;
};

// Counts distinct pixel values over the whole image, but dark pixels just in a middle window. For
// a 150 by 250 card that window is columns 30 to 119 and rows 50 to 161, 10080 pixels, so an
// outline share above 0.01 takes at least 101 dark ones.
Makeup makeupOf(const PictureMaker::Image& image) {
    std::set<std::uint32_t> colours(image.pixels.begin(), image.pixels.end());
    int inked = 0, middle = 0;
    for (int y = image.height / 5; y < image.height * 13 / 20; ++y) {
        for (int x = image.width / 5; x < image.width * 4 / 5; ++x) {
            const std::uint32_t p = image.pixels[static_cast<std::size_t>(y) * image.width + x];
            const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            // Alpha is the top byte. 0xFF302820 counts as ink, being opaque with a sum of 120;
            // 0xFF404040 does not, with a sum of 192.
            inked += (p >> 24) == 0xFF && r + g + b < 150 ? 1 : 0;
            ++middle;
        }
    }
    return {colours.size(), static_cast<double>(inked) / middle};
}

// Every card of the game, in each of its three pictures: a picture of its own, never a flat field.
TEST(ServerPictures, EveryCardHasACharacterOfItsOwnInEachOfItsPictures) {
    ASSERT_EQ(content().cartes().size(), 66u);
    for (const char* type : {"cards_bg", "shibi", "shibi_bg"}) {
        SCOPED_TRACE(type);
        // Keyed by the pixels themselves and started afresh for each type, so equal pictures are
        // looked for among cards of one type.
        std::map<std::vector<std::uint32_t>, std::string> seen;
        for (const auto& [key, card] : content().cartes().items()) {
            SCOPED_TRACE("card " + key);
            auto image = ServerPictures::draw(content(), type, std::stoll(key), false);
            ASSERT_TRUE(image);
            const Makeup makeup = makeupOf(*image);
            EXPECT_GT(makeup.colours, 1500u);
            EXPECT_GT(makeup.outline, 0.01);
            // emplace leaves an existing entry in place, so on a clash `at` names the earlier card
            // with the same pixels.
            auto [at, fresh] = seen.emplace(image->pixels, key);
            EXPECT_TRUE(fresh) << "the same picture as card " << at->second;
        }
    }
}

TEST(ServerPictures, APictureIsTheSameEachTimeItIsDrawn) {
    for (const char* type : {"cards_bg", "shibi", "avatars", "boosters/big", "trophees"}) {
        SCOPED_TRACE(type);
        auto once = ServerPictures::draw(content(), type, 17, true);
        auto again = ServerPictures::draw(content(), type, 17, true);
        ASSERT_TRUE(once && again);
        EXPECT_EQ(PictureMaker::encodePng(*once), PictureMaker::encodePng(*again));
    }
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
        // More than a tenth of the pixels must differ: at least 641 in a picture of 6400.
        EXPECT_GT(differing, static_cast<int>(one->pixels.size() / 10));
    }
}

} // namespace
} // namespace standin
