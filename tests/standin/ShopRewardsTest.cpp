#include "AppSession.h"

#include "support/StandinSuite.h"

#include <gtest/gtest.h>

#include <httplib.h>

#include <atomic>
#include <string>

namespace standin {
namespace {

using nlohmann::json;

// The promotion window, the sharing tiers ("_SOCIAL_PALLIER": facebook, twitter and email at the sponsor reward of
// 50, rater at 20) and the offer wall, each decided by the stand-in.
class ShopRewardsTest : public testsupport::StandinSuite {
protected:
    // Creates the player through the control route, then logs the app in as that player. The
    // pseudo, password and starter fields replace whatever the caller put in `state`; other
    // fields, such as cash or coins, are passed on as given. Returns the new player's id.
    static std::int64_t logIn(AppSession& app, json state = json::object()) {
        // Numbers the names Sharer1, Sharer2 and so on, so no two players made in this process
        // share one.
        static std::atomic<int> next{0};
        pseudo_ = "Sharer" + std::to_string(++next);
        const std::string& pseudo = pseudo_;
        state["pseudo"] = pseudo;
        state["password"] = "secret1";
        state["starter"] = false;
        const json made = standin().control("POST", "players", state);
        EXPECT_EQ(app.call("LoginGateway_login", {pseudo, "secret1"})["success"], true);
        return made["id"].get<std::int64_t>();
    }
    // Logged in again: a day on the clock outlives the session.
    static void logInAgain(AppSession& app) {
        EXPECT_EQ(app.call("LoginGateway_login", {pseudo_, "secret1"})["success"], true);
    }
    // The name of the last player logIn made. logInAgain reads it, so a second logIn in a test
    // changes whom it logs in.
    static inline std::string pseudo_;
    static json balances(AppSession& app) { return app.call("Player_cashCheck"); }
    static std::int64_t now() { return standin().control("GET", "clock")["now"].get<std::int64_t>(); }
    // Uses a new connection for the request. The result is empty when no answer came, so check it
    // before reading the status or body.
    static httplib::Result post(const std::string& path, const json& body) {
        httplib::Client client(standin().host(), standin().port());
        return client.Post(path, body.dump(), "application/json");
    }
};

TEST_F(ShopRewardsTest, ThePromotionRunsFromTheStandinsClock) {
    AppSession app(standin());
    logIn(app);
    EXPECT_EQ(app.call("Load_get_promos"), (json{{"active", false}, {"fin", 0}})) << "no window";
    const std::int64_t start = now();
    standin().control("POST", "promotion", {{"debut", start + 100}, {"fin", start + 3600}});
    EXPECT_EQ(app.call("Load_get_promos")["active"], false) << "not yet";
    // About start + 200, inside the window from start + 100 to start + 3600. The next advance adds
    // to this one and reaches about start + 3800, past the end.
    standin().control("POST", "clock", {{"advance", 200}});
    EXPECT_EQ(app.call("Load_get_promos"), (json{{"active", true}, {"fin", start + 3600}}));
    standin().control("POST", "clock", {{"advance", 3600}});
    EXPECT_EQ(app.call("Load_get_promos")["active"], false) << "ended";
    standin().control("POST", "promotion", {{"debut", "soon"}, {"fin", nullptr}});
    EXPECT_EQ(app.call("Load_get_promos")["active"], false) << "a window it cannot read is none";
}

TEST_F(ShopRewardsTest, EachTierIsCreditedOncePerPeriod) {
    AppSession app(standin());
    logIn(app, {{"cash", 0}});
    const auto shared = [&](const std::string& kind, const std::string& version) {
        return app.call("Player_shared", {kind, version});
    };
    EXPECT_EQ(shared("email", "1.0")["credited"], 50);
    EXPECT_EQ(shared("email", "1.0")["credited"], 0) << "the same day";
    EXPECT_EQ(shared("tweeter", "1.0")["credited"], 50) << "a tweet is the twitter tier";
    EXPECT_EQ(shared("rater", "1.0")["credited"], 20);
    EXPECT_EQ(shared("generic", "1.0")["credited"], 0) << "no such tier offered";
    // 50 for the email, 50 for the tweet and 20 for the rating; the repeat and the unknown kind
    // added nothing. The next day's email and the rating of version 1.1 bring it to 190.
    EXPECT_EQ(balances(app)["cash"], 120);
    standin().control("POST", "clock", {{"advance", 86400}});
    logInAgain(app);
    EXPECT_EQ(shared("email", "1.0")["credited"], 50) << "the next day";
    EXPECT_EQ(shared("rater", "1.0")["credited"], 0) << "a rating counts once per version";
    EXPECT_EQ(shared("rater", "1.1")["credited"], 20);
    EXPECT_EQ(balances(app)["cash"], 190);
    EXPECT_EQ(app.call("Player_shared", {"email"})["error"]["code"], "bad_params")
        << app.call("Player_shared", {"email"});
}

TEST_F(ShopRewardsTest, AShortLinkLeadsToItsAddressAndOnlyWebAddressesAreShortened) {
    AppSession app(standin());
    logIn(app);
    const std::string link = "https://dozuzezo.test/parrainage.php?parrain=ABC&aw=twshare";
    const json first = app.call("Utils_urlShortner", {link});
    ASSERT_TRUE(first["url"].is_string()) << first;
    EXPECT_EQ(app.call("Utils_urlShortner", {link})["url"], first["url"]) << "the same address keeps its code";
    // The base address ends in a slash, and starting one character before its end keeps that slash
    // as the first of the path, as the client's Get needs.
    const std::string path = first["url"].get<std::string>().substr(standin().baseUrl().size() - 1);
    httplib::Client client(standin().host(), standin().port());
    // The client does not follow redirects unless told to, so the 302 and its Location can be read
    // here.
    const auto res = client.Get(path);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 302);
    EXPECT_EQ(res->get_header_value("Location"), link);
    EXPECT_EQ(client.Get("/s/999999")->status, 404);
    // Refused are a scheme other than the web's, an address with a space in it, and values that
    // are not text.
    for (const json& bad : {json("javascript:alert(1)"), json("https://a.test/x y"), json(12), json(nullptr)}) {
        EXPECT_EQ(app.call("Utils_urlShortner", json::array({bad}))["error"]["code"], "bad_params") << bad;
    }
}

TEST_F(ShopRewardsTest, TheOfferWallCreditsEachOfferOnceAndReportsThePointsOnce) {
    AppSession app(standin());
    const std::int64_t player = logIn(app, {{"coins", 5}});
    // The wall knows a player by id, a number and a two-letter language joined by underscores, for
    // example 12_1_fr.
    const std::string user = std::to_string(player) + "_1_fr";
    for (int i = 0; i < 2; ++i) {
        const auto done = post("/_control/offerwall/complete", {{"user", user}, {"offer", "survey"}});
        ASSERT_TRUE(done);
        // The second completion of the same offer succeeds but credits 0, so the coins go from 5
        // to 20 and stay there.
        EXPECT_EQ(json::parse(done->body)["credited"], i == 0 ? 15 : 0);
    }
    EXPECT_EQ(balances(app)["coins"], 20);
    // `earned` is what came in since the last report, and asking clears it. `balance` stays at 15:
    // it counts the wall's points, not the 5 coins the player started with.
    EXPECT_EQ(json::parse(post("/offerwall/points", {{"user", user}})->body), (json{{"earned", 15}, {"balance", 15}}));
    EXPECT_EQ(json::parse(post("/offerwall/points", {{"user", user}})->body), (json{{"earned", 0}, {"balance", 15}}))
        << "reported once";
    // The first four bodies hold a user that departs from that form. A well-formed user whose id
    // belongs to no player gets 404 instead, and an unknown offer gets 400.
    const struct {
        json body;
        int status;
    } refused[] = {
        {{{"user", "x_1_fr"}}, 400},
        {{{"user", std::to_string(player) + "_1"}}, 400},
        {{{"user", std::to_string(player) + "_1_f2"}}, 400},
        {{{"user", 42}}, 400},
        {{{"user", "99999999_1_fr"}, {"offer", "survey"}}, 404},
        {{{"user", user}, {"offer", "jackpot"}}, 400},
    };
    for (const auto& c : refused) {
        const auto res = post("/_control/offerwall/complete", c.body);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, c.status) << c.body;
    }
    // Only the service's side queues a full-screen ad, of a kind it has, for a player it knows.
    const struct {
        const char* path;
        json body;
        int status;
    } queues[] = {
        {"/_control/offerwall/fullscreen", {{"user", user}, {"kind", "jackpot"}}, 400},
        {"/_control/offerwall/fullscreen", {{"user", user}}, 400},
        {"/_control/offerwall/fullscreen", {{"user", "99999999_1_fr"}, {"kind", "ad"}}, 404},
        {"/offerwall/fullscreen", {{"user", user}, {"kind", "ad"}}, 404},
    };
    for (const auto& c : queues) {
        const auto res = post(c.path, c.body);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, c.status) << c.path << " " << c.body;
    }
    // None of the refused requests left an ad behind for this player.
    EXPECT_FALSE(json::parse(post("/offerwall/points", {{"user", user}})->body).contains("fullscreen"));
    EXPECT_EQ(post("/offerwall/points", json::array())->status, 400);
    EXPECT_EQ(post("/offerwall/other", {{"user", user}})->status, 404);
    // A client of the wall cannot report an offer done.
    EXPECT_EQ(post("/offerwall/complete", {{"user", user}, {"offer", "survey"}})->status, 404);
    // Still 5 + 15: the refused requests since the last balance check moved no coins.
    EXPECT_EQ(balances(app)["coins"], 20);
}

} // namespace
} // namespace standin
