#include "app/Globals.h"
#include "app/gui/common/Avatar.h"
#include "app/gui/common/SlotCash.h"
#include "app/gui/common/SlotPlix.h"
#include "app/gui/common/SlotTxtInfos.h"

#include "app/ShellFixture.h"
#include "ondrel/controls/UIBitmap.h"
#include "ondrel/controls/UIFTEText.h"
#include "ondrel/controls/UISymbolicText.h"
#include "platform/display/BitmapData.h"
#include "platform/display/MovieClip.h"
#include "platform/net/HttpClient.h"
#include "standin/PictureMaker.h"
#include "support/StandinSuite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace apptest {
namespace {

using Badges = Shell;

TEST_F(Badges, EachBadgeShowsItsIconAtItsSizeWithTheAmountAcrossTheMiddle) {
    struct Case {
        bool plix;
        bool big;
        const char* icon;
        double size; // 0: the icon art's own size
    };
    const std::vector<Case> cases = {
        {false, true, "clipIcoCashBig", 0},
        {false, false, "clipIcoCash", 0},
        {true, true, "clipIcoPlix", 175},
        {true, false, "clipIcoPlix", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.icon) + (c.big ? " big" : " small"));
        // Both kinds are held as SlotCash, so one set of checks runs on either of them.
        std::shared_ptr<app::SlotCash> badge =
            c.plix ? std::make_shared<app::SlotPlix>(0, c.big) : std::make_shared<app::SlotCash>(0, c.big);
        // A separate copy of the art gives the expected natural size. Only the big plix badge has
        // a size of its own, 175 both ways.
        auto art = app::Assets::get(c.icon);
        ASSERT_TRUE(art);
        const double w = c.size > 0 ? c.size : art->width();
        const double h = c.size > 0 ? c.size : art->height();
        EXPECT_DOUBLE_EQ(badge->icon()->width(), w);
        EXPECT_DOUBLE_EQ(badge->width(), w);
        EXPECT_DOUBLE_EQ(badge->height(), h);
        ASSERT_TRUE(badge->label());
        EXPECT_EQ(badge->label()->text(), "0");
        // Neither the badge nor its children are mouse targets, so a badge cannot take a click.
        EXPECT_FALSE(badge->mouseEnabled());
        EXPECT_FALSE(badge->mouseChildren());
        // The text sits in the vertical middle of the badge.
        const double textTop = badge->clipTxt()->y() + badge->label()->y();
        // The label's own y stands on both sides, so this compares clipTxt's y plus half the text
        // height with half the badge height, to within half a pixel.
        EXPECT_NEAR(textTop + badge->label()->measuredHeight() / 2, h / 2 + badge->label()->y(), 0.5);
    }
    // A negative amount keeps its sign.
    EXPECT_EQ(app::SlotCash(-42).label()->text(), "-42");
}

TEST_F(Badges, TheInformationBoxGrowsToItsTextWithTwentyPixelsAboveAndBelow) {
    for (const std::string message :
         {"", "Une ligne", "Un texte assez long pour passer sur plusieurs lignes dans la boite"}) {
        SCOPED_TRACE(message);
        auto box = onLayer(std::make_shared<app::SlotTxtInfos>(message, 300));
        ASSERT_TRUE(box->text());
        // The height follows the measured text, so even the empty message gets a box with the 40
        // of margin around it.
        EXPECT_DOUBLE_EQ(box->height(), box->text()->measuredHeight() + 40);
        EXPECT_DOUBLE_EQ(box->text()->x(), 15);
        EXPECT_DOUBLE_EQ(box->text()->y(), 15);
        // The text wraps at the box's width less 15 a side: 300 - 30 = 270.
        EXPECT_DOUBLE_EQ(box->text()->maxWidth(), 270);
    }
}

// Uses no fixture, since resolve works on the source and the root alone and needs neither a stage
// nor a server.
TEST(AvatarSources, ResolveToTheServerTheAppsFilesOrAnHttpAddressAndNothingElse) {
    using Kind = app::Avatar::Resolved::Kind;
    // A Remote address is a complete URL, a Packaged one is a path relative to the app's files,
    // and None comes with an empty address.
    struct Case {
        const char* source;
        Kind kind;
        const char* address;
    };
    // The root ends with a slash; the avatar path is appended to it as it is.
    const std::string root = "http://127.0.0.1:1/";
    // Custom pictures sit in a folder named after the first character in lower case, so Bob.png is
    // under b/. The character is taken whole, not by byte: é becomes %C3%A9. default.png has an
    // empty folder name, which leaves a double slash. Packaged paths are collapsed first, so
    // portraits/../12.png becomes 12.png, while a path that climbs above its root or starts at /
    // gives None. Web schemes match in either case and the source keeps its spelling; the text
    // "null" counts as no source.
    const std::vector<Case> cases = {
        {"avatar://custom/Bob.png", Kind::Remote, "http://127.0.0.1:1/avatars/custom/b/Bob.png"},
        {"avatar://custom/default.png", Kind::Remote, "http://127.0.0.1:1/avatars/custom//default.png"},
        {"avatar://custom/été 1.png", Kind::Remote, "http://127.0.0.1:1/avatars/custom/%C3%A9/%C3%A9t%C3%A9%201.png"},
        // A name is one segment: its slashes and dots cannot climb out of the server's folder.
        {"avatar://custom/../../admin.php", Kind::Remote, "http://127.0.0.1:1/avatars/custom/./..%2F..%2Fadmin.php"},
        {"avatar://custom/..", Kind::None, ""},
        {"avatar://custom/", Kind::None, ""},
        {"avatar://portraits/12.png", Kind::Packaged, "portraits/12.png"},
        {"avatar://portraits/../12.png", Kind::Packaged, "12.png"},
        {"avatar://../../etc/passwd", Kind::None, ""},
        {"avatar:///etc/passwd", Kind::None, ""},
        {"avatar://", Kind::None, ""},
        {"https://pictures.example/me.jpg", Kind::Remote, "https://pictures.example/me.jpg"},
        {"HTTP://pictures.example/me.jpg", Kind::Remote, "HTTP://pictures.example/me.jpg"},
        {"file:///etc/passwd", Kind::None, ""},
        {"javascript:alert(1)", Kind::None, ""},
        {"ftp://pictures.example/me.jpg", Kind::None, ""},
        {"null", Kind::None, ""},
        {"", Kind::None, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        const auto resolved = app::Avatar::resolve(c.source, root);
        EXPECT_EQ(resolved.kind, c.kind);
        EXPECT_EQ(resolved.address, c.address);
    }
}

// The avatar against pictures served by the stand-in.
class AvatarTest : public testsupport::StandinSuiteOver<Shell> {
protected:
    // Runs once for the suite. Both names hold the same bytes, because the tests tell the pictures
    // apart by the path requested and not by their look. The folders b/ and a/ are the ones
    // resolve derives from the names.
    static void SetUpTestSuite() {
        auto image = standin::PictureMaker::draw("avatars", 3, false);
        const std::string png = standin::PictureMaker::encodePng(*image);
        servedFiles().write("avatars/custom/b/Bob.png", png);
        servedFiles().write("avatars/custom/a/Alice.png", png);
        startStandin();
    }
    void SetUp() override {
        StandinSuiteOver::SetUp();
        app::Globals::urlroot = standin().baseUrl();
    }
    void TearDown() override {
        app::Globals::resetForTesting();
        StandinSuiteOver::TearDown();
    }
    // Runs the loop until no transfer is active, giving up at the limit, then one frame more for
    // whatever waits on a frame. With nothing under way it returns quickly. A failed assertion
    // here leaves only this helper; the calling test goes on.
    void settle() {
        ASSERT_TRUE(
            runtime->loop().runUntil([] { return platform::HttpClient::instance().activeTransfers() == 0; }, 10000));
        frames(1);
    }
    // The paths in the order of the server's log, so a test can check both what was requested and
    // what was not.
    std::vector<std::string> requested() const {
        std::vector<std::string> paths;
        for (const auto& entry : standin().log()) {
            paths.push_back(entry["path"].get<std::string>());
        }
        return paths;
    }
};

TEST_F(AvatarTest, ACustomPictureLoadsFromTheServerAndReplacesTheDefaultOne) {
    int shown = 0;
    auto avatar = std::make_shared<app::Avatar>("avatar://custom/Bob.png", 80, 80, [&shown] { ++shown; });
    ondrel::LayerManager::addToLayer(avatar, "content");
    // The loop has not run since the construction, so the default picture has to stand in until
    // the load is done.
    EXPECT_TRUE(avatar->defaultAvatar()->visible());
    EXPECT_FALSE(avatar->bmpAvatar()->visible());
    settle();
    EXPECT_EQ(requested(), std::vector<std::string>{"/avatars/custom/b/Bob.png"});
    // The callback comes once per picture shown; the second source below brings it to 2.
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(avatar->defaultAvatar()->visible());
    EXPECT_TRUE(avatar->bmpAvatar()->visible());
    EXPECT_DOUBLE_EQ(avatar->bmpAvatar()->width(), 80);

    // A new source brings the default picture back until it has loaded.
    avatar->setSource(nlohmann::json("avatar://custom/Alice.png"));
    EXPECT_TRUE(avatar->defaultAvatar()->visible());
    EXPECT_FALSE(avatar->bmpAvatar()->visible());
    settle();
    EXPECT_EQ(shown, 2);
    EXPECT_TRUE(avatar->bmpAvatar()->visible());
}

TEST_F(AvatarTest, APictureThatLoadsAfterItsAvatarIsGoneCallsNothing) {
    int shown = 0;
    std::shared_ptr<ondrel::UIBitmap> picture;
    {
        // Never on a stage, so never cleaned up; its loading picture is held beyond it.
        auto avatar = std::make_shared<app::Avatar>("avatar://custom/Bob.png", 80, 80, [&shown] { ++shown; });
        // Keeps the picture alive past its avatar, so the load can still finish with nobody left
        // to tell.
        picture = avatar->bmpAvatar();
    }
    settle();
    // Shows that the picture really was requested; without this, a count of zero could just mean
    // that no load had begun.
    EXPECT_EQ(requested(), std::vector<std::string>{"/avatars/custom/b/Bob.png"});
    EXPECT_EQ(shown, 0);
}

TEST_F(AvatarTest, EmptySourcesAndFailedLoadsKeepTheDefaultPictureAndCallNothing) {
    int shown = 0;
    // The sources fail at different stages: null, "null" and the empty text name nothing,
    // Nobody.png resolves but is not on the server, none.png is missing from the app's files, and
    // the file: address is refused by resolve.
    for (const nlohmann::json& source :
         {nlohmann::json(), nlohmann::json("null"), nlohmann::json(""), nlohmann::json("avatar://custom/Nobody.png"),
          nlohmann::json("avatar://nowhere/none.png"), nlohmann::json("file:///etc/hostname")}) {
        SCOPED_TRACE(source.dump());
        auto avatar = onLayer(std::make_shared<app::Avatar>(source, 80, 80, [&shown] { ++shown; }));
        settle();
        // Extra frames give a late swap of the pictures time to show.
        frames(2);
        EXPECT_TRUE(avatar->defaultAvatar()->visible());
        EXPECT_FALSE(avatar->bmpAvatar()->visible());
    }
    EXPECT_EQ(shown, 0);
}

TEST_F(AvatarTest, ASourceSetBeforeTheLoadEndsWinsAndADisposedAvatarTakesNoMore) {
    int shown = 0;
    auto avatar = std::make_shared<app::Avatar>("avatar://custom/Bob.png", 80, 80, [&shown] { ++shown; });
    ondrel::LayerManager::addToLayer(avatar, "content");
    // Replaces the source before settle has let the first load finish. When Bob.png does arrive,
    // it must neither be shown nor reach the callback.
    avatar->setSource(nlohmann::json(nullptr));
    settle();
    EXPECT_EQ(shown, 0);
    EXPECT_TRUE(avatar->defaultAvatar()->visible());

    avatar->setSource(nlohmann::json("avatar://custom/Bob.png"));
    settle();
    // Establishes that this avatar does load and report, so the silence after dispose means
    // something.
    ASSERT_EQ(shown, 1);
    avatar->dispose();
    avatar->setSource(nlohmann::json("avatar://custom/Alice.png"));
    settle();
    EXPECT_EQ(shown, 1);
    const auto paths = requested();
    // Looks for Alice.png alone, as the number of requests for Bob.png does not matter here. A
    // disposed avatar must not even start a transfer.
    EXPECT_EQ(std::count(paths.begin(), paths.end(), "/avatars/custom/a/Alice.png"), 0);
}

} // namespace
} // namespace apptest
