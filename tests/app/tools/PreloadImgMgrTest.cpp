/*
 * Checks the order in which card pictures are queued for preloading, that the queue runs to its
 * end, and that it can be stopped. The tests set the owned and displayed cards on the card holder,
 * start the preload and watch its shared queue and index. Expected entries are built from the
 * catalogue of the logged-in app, so no real card ids are fixed here.
 */
#include "app/tools/PreloadImgMgr.h"

#include "app/WholeAppFixture.h"
#include "app/controls/HolderCards.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace apptest {
namespace {

using nlohmann::json;
using Entry = app::PreloadImgMgr::Entry;

// The preloader over the card holder of a logged-in app, with the player's and display cards the test sets.
class Preloader : public WholeApp {
protected:
    void SetUp() override {
        WholeApp::SetUp();
        loginAs();
        ASSERT_TRUE(waitForScreen("welcome"));
        // Read after the login, when the welcome screen is up. A record without a version counts
        // as version 0, and the tests need at least three cards.
        for (const auto& record : app->cardHolder()->getGlobalList()) {
            catalogue.push_back({(*record)["id"].get<std::int32_t>(), (*record).value("version", 0)});
        }
        ASSERT_GE(catalogue.size(), 3u);
    }
    void TearDown() override {
        // Queue and index are static, so they are cleared here before the app goes away; otherwise
        // they would carry over into the next test.
        app::PreloadImgMgr::resetForTesting();
        WholeApp::TearDown();
    }
    struct Card {
        std::int32_t id;
        std::int32_t version;
    };
    std::vector<Card> catalogue;
};

TEST_F(Preloader, QueuesPortraitsThenDisplayPortraitsThenBackgroundsAndSkipsUnknownCards) {
    const Card a = catalogue[0], b = catalogue[1], c = catalogue[2];
    // With a and b owned and c displayed, the portraits come first as a, b, c, followed by two
    // backgrounds each for a and b. A card that is merely displayed gets no background, and id
    // 999999 is left out whether it is displayed or owned.
    const struct {
        const char* name;
        json player;  // "cartes_player"
        json display; // "cartes_display"
        std::vector<Entry> queue;
    } cases[] = {
        {"nothing", json::object(), json::array(), {}},
        {"owned and shown",
         {{std::to_string(a.id), {{"id_carte", a.id}}}, {std::to_string(b.id), {{"id_carte", b.id}}}},
         json::array({c.id, 999999}),
         {{"shibi", a.id, a.version},
          {"shibi", b.id, b.version},
          {"shibi", c.id, c.version},
          {"cards_bg", a.id, a.version},
          {"shibi_bg", a.id, a.version},
          {"cards_bg", b.id, b.version},
          {"shibi_bg", b.id, b.version}}},
        {"an owned card the catalogue lacks",
         {{"999999", {{"id_carte", 999999}}}},
         json::array({a.id}),
         {{"shibi", a.id, a.version}}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        app->cardHolder()->setPlayerCards(k.player);
        app->cardHolder()->setDisplayCards(k.display);
        app::PreloadImgMgr::preloadShibi();
        EXPECT_EQ(app::PreloadImgMgr::currentArray(), k.queue);
        // The index reaches the queue's length at the end, and the wait keeps the next row from
        // starting in the middle of this one.
        ASSERT_TRUE(waitFor([] {
            return app::PreloadImgMgr::currentIndex() == static_cast<int>(app::PreloadImgMgr::currentArray().size());
        })) << "every picture is fetched, one after another";
    }
}

TEST_F(Preloader, StoppingWhileAPictureLoadsFetchesNothingMore) {
    const Card a = catalogue[0], b = catalogue[1];
    app->cardHolder()->setPlayerCards(
        {{std::to_string(a.id), {{"id_carte", a.id}}}, {std::to_string(b.id), {{"id_carte", b.id}}}});
    app->cardHolder()->setDisplayCards(json::array());
    app::PreloadImgMgr::preloadShibi();
    // The index already points past the picture being fetched, so it is 1 while the first one
    // loads.
    EXPECT_EQ(app::PreloadImgMgr::currentIndex(), 1) << "the first picture is on its way";
    app::PreloadImgMgr::stopPreload();
    // The open transfer is allowed to finish after the stop; its completion must not take up the
    // queue again, so the index stays at -1.
    settle();
    advance(1000);
    settle();
    EXPECT_EQ(app::PreloadImgMgr::currentIndex(), -1);
    EXPECT_TRUE(app::PreloadImgMgr::currentArray().empty());
}

} // namespace
} // namespace apptest
