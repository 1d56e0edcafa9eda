// The sharing rewards on the real stand-in: a share the share sheet reports done is credited once by the server,
// a cancelled one reports nothing; a feed post goes through the Facebook login and feed dialog of the stand-in's
// social network (a test plays the user's browser); the popup and the screen are left by their close button and
// the back key.

#include "app/Globals.h"
#include "app/assets/Assets.h"
#include "app/core/PopMessageMgr.h"
#include "app/core/PopupDescriptor.h"
#include "app/core/ScreenMgr.h"
#include "app/core/ServerDefMgr.h"
#include "app/gui/boutique/ShopFields.h"
#include "app/gui/boutique/ShopPopupFixture.h"
#include "app/gui/boutique/SocialOffer.h"
#include "app/gui/player/PlayerInfos.h"
#include "framework/i18n/Translator.h"
#include "framework/mobile/ConfigXMLManager.h"
#include "framework/social/WebDialog.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/services/RecordingShareSheet.h"
#include "platform/services/RecordingStageWebView.h"
#include "support/GraphBrowser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace apptest {
namespace {

using json = nlohmann::json;
using platform::RecordingShareSheet;
using platform::ShareSheet;

class SharingRewards : public ShopPopups {
protected:
    void SetUp() override {
        ShopPopups::SetUp();
        ShareSheet::provider().install(sheet_);
        // The counter is static, so it runs on across the tests of the process and each gets a
        // network user of its own, with a feed that starts empty.
        email_ = "sharer" + std::to_string(++users_) + "@social.test";
        user_ = browser_.addUser("Sharer", email_, "secret1");
    }
    void TearDown() override {
        // The base teardown runs while the recording sheet is still installed; the provider is
        // reset only afterwards.
        ShopPopups::TearDown();
        ShareSheet::provider().reset();
    }

    // Taps the tier's row and lets the share and its report end.
    void shareTier(const std::string& root, const std::string& type) {
        clickDrawn(root + "/tier_" + type);
        // Both conditions are needed: the sheet may have answered while the report to the server
        // still holds the overlay, or the overlay may not tell of an answer still due.
        EXPECT_TRUE(waitFor([this] { return !app->screenMgr()->loadingScreen() && sheet_->pendingAnswers() == 0; }));
        advance(1000);
    }
    // Filters by the sheet's operation name, which is not always the tier's type: the "twitter"
    // tier is recorded as "tweet". Only the arguments are returned, in the order of the calls.
    std::vector<json> shares(const std::string& operation) const {
        std::vector<json> out;
        for (const auto& call : sheet_->calls().calls()) {
            if (call.operation == operation) {
                out.push_back(call.args);
            }
        }
        return out;
    }

    // The social network's page the app opened, once loaded: its address holds the path.
    std::shared_ptr<platform::RecordingStageWebView> networkPage(const std::string& path) {
        // A page that never opens gives null after the wait, so callers assert the result before
        // they use it. A page with another address fails the expectation below but is still
        // returned.
        if (!waitFor([] { return framework::WebDialog::current() != nullptr; })) {
            return nullptr;
        }
        settle();
        // The cast holds because the webViews_ factory makes recording views only.
        auto view = std::dynamic_pointer_cast<platform::RecordingStageWebView>(framework::WebDialog::current());
        EXPECT_TRUE(view && view->location().find(path) != std::string::npos) << (view ? view->location() : "");
        return view;
    }
    // The user answers the network's page: the address it went to goes back to the app.
    void answer(const std::shared_ptr<platform::RecordingStageWebView>& view, const std::string& location) {
        view->navigate(location);
        settle();
    }
    // Its fatal assertion returns from this helper alone, so tests call it inside
    // ASSERT_NO_FATAL_FAILURE to stop as well.
    void logInToTheNetwork() {
        auto view = networkPage("/graph/dialog/oauth?");
        ASSERT_TRUE(view);
        answer(view, browser_.logIn(view->location(), email_, "secret1"));
    }
    json feed() const { return standin().control("GET", "facebook/feed/" + user_)["data"]; }
    void openSocialPopup(json state) {
        ASSERT_NO_FATAL_FAILURE(openHome(std::move(state)));
        // With true the offer opens as a popup over the home screen; without an argument it opens
        // as a screen of its own.
        app->screenMgr()->chargerBoutiqueSocial(true);
        ASSERT_TRUE(waitFor([] { return shownType() == "social"; }));
        advance(1000);
    }

    std::shared_ptr<RecordingShareSheet> sheet_ = std::make_shared<RecordingShareSheet>();
    testsupport::GraphBrowser browser_{standin()};
    std::string email_;
    std::string user_;
    static inline int users_ = 0;
    // As a member it is built before SetUp runs, so the factory is already in place when the app
    // is brought up. The cast gives the lambda the base pointer type that the provider's factory
    // returns.
    platform::ServiceProvider<platform::StageWebView>::Scope webViews_{
        platform::StageWebView::provider(), platform::ServiceProvider<platform::StageWebView>::Factory([] {
            return std::static_pointer_cast<platform::StageWebView>(
                std::make_shared<platform::RecordingStageWebView>());
        })};
};

TEST_F(SharingRewards, AShareReportedDoneIsCreditedOnceAndACancelledOneReportsNothing) {
    ASSERT_NO_FATAL_FAILURE(openHome({{"coins", 4}, {"cash", 10}}));
    app->screenMgr()->chargerBoutiqueSocial(true);
    ASSERT_TRUE(waitFor([] { return shownType() == "social"; }));
    advance(1000);
    for (const char* type : {"facebook", "twitter", "email", "rater"}) {
        EXPECT_TRUE(find(std::string("banqueSocial/tier_") + type)) << type;
    }
    writeScreenshot("sharing-rewards.png");

    shareTier("banqueSocial", "email");
    ASSERT_EQ(shares("email").size(), 1u);
    const std::string body = shares("email")[0][0].get<std::string>();
    const json code = app->playerInfo()->get("code_parrainage");
    ASSERT_TRUE(code.is_string()) << code;
    // The shared link names the sponsor by the player's code, and its "aw" value tells the
    // channel: mailshare here, twshare for a tweet, fbshare for a feed post.
    EXPECT_NE(body.find("?parrain=" + code.get<std::string>() + "&aw=mailshare"), std::string::npos) << body;
    const std::string version = framework::ConfigXMLManager::getOption("__.versionNumber");
    ASSERT_EQ(requestsOf(app::SocialOffer::ACTION_SHARED).size(), 1u);
    EXPECT_EQ(requestsOf(app::SocialOffer::ACTION_SHARED)[0], json::array({"email", version}));
    // 10 at the start and 50 for the share make 60.
    EXPECT_EQ(server()["cash"], 60) << "the tier's crystals, the sponsor reward for a tier without";
    expectBalancesAsTheServer();

    // The same tier again in the same day: reported, credited nothing.
    shareTier("banqueSocial", "email");
    // The app reports every finished share; it is the server that refuses the second credit, so
    // the count rises to 2 while the crystals stay at 60.
    EXPECT_EQ(requestsOf(app::SocialOffer::ACTION_SHARED).size(), 2u);
    EXPECT_EQ(server()["cash"], 60);
    expectBalancesAsTheServer();

    // A tweet goes out with the server's short link; cancelled, it reports nothing.
    sheet_->script().push("tweet", platform::ServiceOutcome::cancelled());
    shareTier("banqueSocial", "twitter");
    ASSERT_EQ(shares("tweet").size(), 1u);
    EXPECT_NE(shares("tweet")[0][0].get<std::string>().find(standin().baseUrl() + "s/"), std::string::npos)
        << shares("tweet")[0][0];
    ASSERT_EQ(requestsOf(app::SocialOffer::ACTION_SHORTEN).size(), 1u);
    // The long link with its channel tag goes to the server for shortening; the tweet itself
    // carries only the short one.
    EXPECT_NE(requestsOf(app::SocialOffer::ACTION_SHORTEN)[0][0].get<std::string>().find("&aw=twshare"),
              std::string::npos);
    EXPECT_EQ(requestsOf(app::SocialOffer::ACTION_SHARED).size(), 2u);
    // The tweet carries the pixels of the art "iconTW".
    ASSERT_EQ(sheet_->shares().size(), 3u);
    const auto& picture = sheet_->shares().back().image;
    ASSERT_TRUE(picture);
    auto art = std::dynamic_pointer_cast<platform::Bitmap>(app::Assets::get("iconTW"));
    ASSERT_TRUE(art && art->bitmapData());
    // Compares the encoded pixels, so the picture may be a copy of the art and need not be the
    // same bitmap object.
    EXPECT_EQ(picture->encodePNG(), art->bitmapData()->encodePNG());

    clickDrawn("banqueSocial/btnClose");
    EXPECT_TRUE(waitFor([] { return shownType().empty(); }));
}

TEST_F(SharingRewards, ASecondTapWhileAShareIsOnItsWayStartsNothingAndTheBackKeyLeaves) {
    ASSERT_NO_FATAL_FAILURE(openHome({{"cash", 0}}));
    // The held-back answer keeps the share open well past the 100 advanced below, so the back key
    // meets it half way.
    sheet_->script().push("email", platform::ServiceOutcome::success(nullptr, 5000));
    app->screenMgr()->chargerBoutiqueSocial(true);
    ASSERT_TRUE(waitFor([] { return shownType() == "social"; }));
    advance(1000);
    clickDrawn("banqueSocial/tier_email");
    advance(100);
    // The overlay is up; a tap that reaches the offer anyway shares nothing more.
    pressBack();
    EXPECT_EQ(shownType(), "social") << "the back key waits for the share";
    EXPECT_TRUE(waitFor([this] { return !app->screenMgr()->loadingScreen(); }));
    advance(1000);
    EXPECT_EQ(shares("email").size(), 1u);
    EXPECT_EQ(server()["cash"], 50);
    expectBalancesAsTheServer();
    // The same key that did nothing during the share now closes the popup, as no answer is awaited
    // any more.
    pressBack();
    EXPECT_TRUE(waitFor([] { return shownType().empty(); }));
}

TEST_F(SharingRewards, AFeedPostLogsInToFacebookFirstThenGoesStraightToTheDialogAndIsCreditedOnce) {
    ASSERT_NO_FATAL_FAILURE(openSocialPopup({{"cash", 0}}));
    clickDrawn("banqueSocial/tier_facebook");
    ASSERT_NO_FATAL_FAILURE(logInToTheNetwork());
    // The login is only the first half of the post: if the overlay ended here, the player could
    // tap again before the dialog opens.
    EXPECT_TRUE(app->screenMgr()->loadingScreen()) << "the overlay waits for the dialog";
    auto view = networkPage("/graph/dialog/feed?");
    ASSERT_TRUE(view);
    answer(view, browser_.confirm(view->location()));
    ASSERT_TRUE(waitFor([this] { return !app->screenMgr()->loadingScreen(); }));
    advance(1000);
    const json posts = feed();
    ASSERT_EQ(posts.size(), 1u);
    const json code = app->playerInfo()->get("code_parrainage");
    ASSERT_TRUE(code.is_string()) << code;
    using framework::Translator;
    EXPECT_EQ(posts[0]["name"], Translator::tr("_RECRUTEMENT_FB_TITRE"));
    EXPECT_EQ(posts[0]["caption"], Translator::tr("_FB_CAPTION"));
    EXPECT_EQ(posts[0]["message"], "");
    // The text has a gap for the reward, filled from the server's define and not from a number in
    // the app.
    EXPECT_EQ(posts[0]["description"],
              Translator::tr("_RECRUTEMENT_FB", "", app::shopfields::defineText("REWARD_CASH_FILLEUL")));
    EXPECT_EQ(posts[0]["link"],
              app::Globals::url("parrainage") + "?parrain=" + code.get<std::string>() + "&aw=fbshare");
    EXPECT_EQ(posts[0]["picture"], app::Globals::url("imagePublishFB"));
    const std::string version = framework::ConfigXMLManager::getOption("__.versionNumber");
    // Compares the whole list, so it checks at once that there was a single report and what it
    // held.
    EXPECT_EQ(requestsOf(app::SocialOffer::ACTION_SHARED), (std::vector<json>{json::array({"facebook", version})}));
    EXPECT_EQ(server()["cash"], 50);
    expectBalancesAsTheServer();
    EXPECT_TRUE(shares("feedPost").empty()) << "the share sheet has no part in a feed post";

    // Logged in now: the dialog opens at once; the second post of the day credits nothing.
    clickDrawn("banqueSocial/tier_facebook");
    // networkPage checks the address, so a second login page would fail here.
    view = networkPage("/graph/dialog/feed?");
    ASSERT_TRUE(view);
    answer(view, browser_.confirm(view->location()));
    ASSERT_TRUE(waitFor([this] { return !app->screenMgr()->loadingScreen(); }));
    advance(1000);
    EXPECT_EQ(feed().size(), 2u);
    EXPECT_EQ(requestsOf(app::SocialOffer::ACTION_SHARED).size(), 2u);
    EXPECT_EQ(server()["cash"], 50);
    expectBalancesAsTheServer();
}

TEST_F(SharingRewards, ACancelledFacebookLoginOrFeedDialogEndsTheOverlayAndReportsNothing) {
    ASSERT_NO_FATAL_FAILURE(openSocialPopup({{"cash", 0}}));
    struct Case {
        const char* name;
        bool logIn; // the login goes through and the dialog is cancelled
    };
    // The order matters: the cancelled login leaves no session, so the second case is still asked
    // to log in before it reaches the dialog. The other way round the login page would not appear.
    for (const Case& c : {Case{"login cancelled", false}, Case{"dialog cancelled", true}}) {
        SCOPED_TRACE(c.name);
        clickDrawn("banqueSocial/tier_facebook");
        if (c.logIn) {
            ASSERT_NO_FATAL_FAILURE(logInToTheNetwork());
            auto view = networkPage("/graph/dialog/feed?");
            ASSERT_TRUE(view);
            // The false makes the user refuse the dialog; the network still sends the app an
            // address to return to, and that is how the app learns of the refusal.
            answer(view, browser_.confirm(view->location(), false));
        } else {
            auto view = networkPage("/graph/dialog/oauth?");
            ASSERT_TRUE(view);
            answer(view, browser_.submit(view->location(), "cancel=1").location);
        }
        EXPECT_TRUE(waitFor([this] { return !app->screenMgr()->loadingScreen(); }));
        advance(1000);
        EXPECT_TRUE(feed().empty());
        EXPECT_TRUE(requestsOf(app::SocialOffer::ACTION_SHARED).empty());
        EXPECT_EQ(server()["cash"], 0);
    }
}

TEST_F(SharingRewards, TheScreenListsWhatTheSheetCanShareAndLeadsHome) {
    // Set before the app opens the offer, since the tiers are chosen by what the sheet can share
    // at that time.
    sheet_->setAvailable(ShareSheet::Kind::Tweet, false);
    ASSERT_NO_FATAL_FAILURE(openHome({{"cash", 0}}));
    // Both ways out are tried in one run, so the second round also shows that the screen opens
    // again after it was left.
    for (const bool back : {false, true}) {
        SCOPED_TRACE(back);
        app->screenMgr()->chargerBoutiqueSocial();
        ASSERT_TRUE(waitForScreen("boutiqueSocial"));
        advance(1000);
        EXPECT_TRUE(find("boutiqueSocial/tier_email"));
        EXPECT_FALSE(find("boutiqueSocial/tier_twitter")) << "no tweet sheet here";
        if (back) {
            pressBack();
        } else {
            clickDrawn("boutiqueSocial/btnClose");
        }
        EXPECT_TRUE(waitForScreen("welcome"));
        advance(1000);
    }
}

TEST(SocialOfferTiers, TheRatingOnceClaimedAndTheGenericTierAreLeftOutAndCrystalsDefault) {
    // This define is the reward for a tier whose own nb_cash is zero or absent: twitter has 0 and
    // email has none, so both come out at 50.
    app::ServerDefMgr::setDefines({{"REWARD_CASH_PARRAIN", 50}});
    const json define = json::array({{{"type", "twitter"}, {"nb_cash", 0}},
                                     {{"type", "generic"}, {"nb_cash", 5}},
                                     {{"type", "rater"}, {"nb_cash", 20}},
                                     {{"type", "email"}},
                                     {{"type", "facebook"}, {"nb_cash", 30}}});
    RecordingShareSheet sheet;
    // Flattens each tier to type:crystals@index, so that one comparison covers choice, order,
    // reward and index.
    const auto types = [](const std::vector<json>& tiers) {
        std::vector<std::string> out;
        for (const json& tier : tiers) {
            out.push_back(tier["type"].get<std::string>() + ":" + tier["nb_cash"].dump() + "@" + tier["index"].dump());
        }
        return out;
    };
    using V = std::vector<std::string>;
    // The index is the tier's place in the define, not in the result: generic at 1 is left out,
    // yet rater keeps 2, email 3 and facebook 4.
    EXPECT_EQ(types(app::SocialOffer::tiers(define, &sheet, false, true)),
              (V{"twitter:50@0", "rater:20@2", "email:50@3", "facebook:30@4"}));
    EXPECT_EQ(types(app::SocialOffer::tiers(define, &sheet, true, false)), (V{"twitter:50@0", "email:50@3"}))
        << "no Facebook session: no feed post";
    // A null sheet turns the whole filter off: the claimed rating, the feed post without a session
    // and even the generic tier stay in.
    EXPECT_EQ(types(app::SocialOffer::tiers(define, nullptr, true, false)).size(), 5u) << "no sheet: every tier";
    // The defines are static and this test has no fixture to put them back, so it clears them
    // itself.
    app::ServerDefMgr::setDefines(nullptr);
}

} // namespace
} // namespace apptest
