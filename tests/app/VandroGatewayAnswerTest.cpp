#include "VandroGatewayFixture.h"

#include "framework/net/GatewayEvent.h"

#include <gtest/gtest.h>

#include <ctime>
#include <stdexcept>

namespace gwtest {
namespace {

using VandroGatewayAnswer = GatewayFixture;
using Lines = std::vector<std::string>;

// Builds a maintenance record whose times enclose the present: with now at 10000, debutAnnonce is
// 9880, debut 9940 and fin 13600. The time comes from the system clock, not from the fixture's
// FakeClock. RecordingMaintenance looks at the type alone, so in these tests the type decides
// whether the window counts as active.
json gameWindow(const std::string& type) {
    auto now = static_cast<std::int64_t>(std::time(nullptr));
    return {{"type", type},
            {"debutAnnonce", now - 120},
            {"debut", now - 60},
            {"fin", now + 3600},
            {"textes", json::object()}};
}

// Puts the handled keys into one answer to pin their relative order. The player is an admin
// because the trophies line is written for admins only, and the catalogue key is the text 3
// because the card double looks cards up by the dumped id.
TEST_F(VandroGatewayAnswer, EveryKeyIsHandledInItsPlaceAroundTheCallback) {
    player->admin = true;
    cards->catalogue = {{"3", {{"niveau", 1}}}};
    json trophies = json::array({{{"type", "success"}, {"id", 4}}});
    json answer = {
        {"localNotifications", {{"addNotifications", json::array()}}},
        {"analytics",
         {{"userInfos", {{"level", 3}}},
          {"logEvent", json::array({{{"name", "first"}, {"properties", {{"a", 1}}}}, {{"name", "second"}}})}}},
        {"monnaies", {{"cash", 1}, {"coins", 2}}},
        {"callbacks", json::array({{{"action", "Player_cashCheck"}, {"params", json::array({1, 2})}}})},
        {"alert", {{"type", "message"}, {"text", "Bonjour"}}},
        {"mobile_min_version", "1.0"},
        {"internalCall", json::array({"app.core::Probe", "run"})},
        {"internalCallParams", json::array({4})},
        {"tropheesDeclenchement", trophies},
        {"idCartesDebloquees", json::array({3})},
        {"gains",
         {{"newCash", 10},
          {"newCoins", 20},
          {"energyInfos", {{"pe", 5}}},
          {"xpInfos", {{"xp", 6}}},
          {"new_level", {{"niveau", 7}}}}},
    };
    // The follow-up call's own answer gets the same processing.
    standin_->script("Player_cashCheck", {{"monnaies", {{"cash", 7}, {"coins", 8}}}});
    // One settle() inside call() covers both exchanges: the follow-up is sent while the first
    // answer is processed, so a transfer is still active and the loop goes on until its answer is
    // handled too.
    call("Game_tick", answer);

    // A json object keeps its keys sorted, so this order comes from the gateway and not from the
    // way the answer is written above. The lines before "callback" are the early steps and those
    // after it the late ones. "maintenance null" appears although the answer has no such record,
    // because the service is told about its absence as well. The minimum version 1.0 is below the
    // app's 1.9 and leaves no line.
    const Lines expected = {
        R"(localNotifications {"addNotifications":[]})",
        R"(setUserInfo {"level":3})",
        R"(logEvent first {"a":1})",
        "logEvent second null",
        R"(onCashCheck {"cash":1,"coins":2})",
        "alert Bonjour",
        "maintenance null",
        "callback",
        "internalCall 4",
        "trophees " + trophies.dump(),
        R"(popup carte_debloquee {"idCartesDebloquees":[3],"no_bg":true})",
        "setCash 10",
        "setCoins 20",
        R"(setEnergyValues {"pe":5})",
        R"(setXpValues {"xp":6})",
        R"(popup levelup {"niveau":7,"no_bg":true})",
        // then the follow-up's answer, which had no callback
        R"(onCashCheck {"cash":7,"coins":8})",
        "maintenance null",
    };
    EXPECT_EQ(trace.lines, expected);
    // The follow-up's answer went through the same steps but had no callback, so a single answer
    // is kept under the default name. It must equal the scripted one, which shows that the
    // callback gets the whole answer with its handled keys still in it.
    ASSERT_EQ(answers[""].size(), 1u);
    EXPECT_EQ(answers[""][0], answer);

    json followUp = requests("Player_cashCheck");
    ASSERT_EQ(followUp.size(), 1u);
    // The params value is wrapped as the single element of the argument list, so [1,2] is sent as
    // [[1,2]] and not as two arguments.
    EXPECT_EQ(field(followUp[0], "params"), "[[1,2]]");
    // The popups are, in order, the alert, the unlocked cards and the new level; the checks below
    // skip index 0, the alert. No translation file is loaded in this test, and the button reads
    // "Continuer".
    ASSERT_EQ(popups->shown.size(), 3u);
    EXPECT_EQ(popups->shown[1].labels, Lines{"Continuer"});
    EXPECT_EQ(popups->shown[2].labels, Lines{"Continuer"});
    EXPECT_EQ(cards->displayed, (std::vector<json>{3}));
}

TEST_F(VandroGatewayAnswer, AFatalAnswerRunsNothing) {
    json answer = {{"fatal", true},
                   {"alert", {{"type", "message"}, {"text", "x"}}},
                   {"monnaies", {{"cash", 1}, {"coins", 2}}},
                   {"gains", {{"newCoins", 3}}},
                   {"callbacks", json::array({{{"action", "Player_cashCheck"}}})}};
    // The loading screen is asked for so that the test can also see it go: a fatal answer stops
    // the processing, but the overlay must still be taken away.
    call("Game_tick", answer, {{{"useLoadingScreen", "Patientez"}}});
    EXPECT_TRUE(trace.lines.empty());
    EXPECT_EQ(screens->overlays, (std::vector<json>{"Patientez", false}));
    // The log holds every request to the gateway address, so a count of one means that only
    // Game_tick itself went out.
    EXPECT_EQ(requests().size(), 1u) << "no follow-up call and no relog";
}

TEST_F(VandroGatewayAnswer, AGameMaintenanceWithholdsTheCallbackWhileBalancesAndGainsApply) {
    // The order of the types matters: "game" makes the maintenance double active, then the
    // "combat" record replaces it, and the callback has to run again at once. For "game" three
    // lines are expected, for "combat" four.
    for (const std::string type : {"game", "combat"}) {
        SCOPED_TRACE(type);
        trace.lines.clear();
        json window = gameWindow(type);
        call("Game_tick",
             {{"maintenance", window}, {"monnaies", {{"cash", 1}, {"coins", 2}}}, {"gains", {{"newCoins", 500}}}});
        Lines expected = {R"(onCashCheck {"cash":1,"coins":2})", "maintenance " + window.dump()};
        if (type != "game") {
            expected.push_back("callback");
        }
        expected.push_back("setCoins 500");
        EXPECT_EQ(trace.lines, expected);
    }
}

TEST_F(VandroGatewayAnswer, TheStandinsMaintenanceWindowReachesTheServiceWithEveryAnswer) {
    json window = gameWindow("game");
    standin_->setMaintenance(window);
    gateway->executeWithCallback("Game_checkMaintenance", callback());
    settle();
    EXPECT_EQ(trace.lines, Lines{"maintenance " + window.dump()});

    // An answer without the record ends the window, and callbacks run again.
    trace.lines.clear();
    standin_->clearMaintenance();
    gateway->executeWithCallback("Game_checkMaintenance", callback());
    settle();
    EXPECT_EQ(trace.lines, (Lines{"maintenance null", "callback"}));
}

TEST_F(VandroGatewayAnswer, ANewerMinimumVersionShowsTheUpdateAlertInsteadOfTheCallback) {
    struct Case {
        json minVersion;
        bool skip;
        bool blocked;
    };
    // The app's version is 1.9, and versions are compared part by part as numbers: 1.10 is newer
    // because 10 is above 9, although it sorts lower as text, while 1.8.9 is older because 8 is
    // below 9. An equal version passes. A minimum given as the number 2 counts like the text "2".
    const std::vector<Case> cases = {
        {"2.0", false, true},  {"2.0", true, false},    {"1.9", false, false},
        {"1.10", false, true}, {"1.8.9", false, false}, {2, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.minVersion.dump() + (c.skip ? " skip" : ""));
        trace.lines.clear();
        json answer = {{"mobile_min_version", c.minVersion},
                       {"monnaies", {{"cash", 1}, {"coins", 2}}},
                       {"gains", {{"newCash", 9}}}};
        if (c.skip) {
            // The key's presence is enough to skip the check; its value is null here and the
            // update alert still stays away.
            answer["skip_verifications"] = nullptr;
        }
        call("Game_tick", answer);
        // Balances and the maintenance record are handled before the version check, so they are
        // expected in both outcomes. A blocked answer loses its gains together with its callback,
        // which is why "setCash 9" appears only in the other branch.
        Lines expected = {R"(onCashCheck {"cash":1,"coins":2})", "maintenance null"};
        if (c.blocked) {
            // Reading a json number as a string would throw, so the numeric case gets its expected
            // text written out.
            expected.push_back("chargerVersion " + (c.minVersion.is_string() ? c.minVersion.get<std::string>() : "2"));
        } else {
            expected.insert(expected.end(), {"callback", "setCash 9"});
        }
        EXPECT_EQ(trace.lines, expected);
    }
}

TEST_F(VandroGatewayAnswer, FollowUpCallsGoOutWithTheirParamsAsTheOnlyArgument) {
    // Three of the six entries can be sent. An empty action, a missing action and an entry that is
    // not an object are skipped without stopping the others.
    json calls = json::array({
        {{"action", "Player_cashCheck"}, {"params", json::array({1, 2})}},
        {{"action", "Other_call"}, {"params", {{"a", 1}}}},
        {{"action", "No_params"}},
        {{"action", ""}},
        {{"params", 3}},
        "junk",
    });
    call("Game_tick", {{"callbacks", calls}});
    json sent = requests();
    // Game_tick itself plus the three usable follow-ups. Index 0 is Game_tick, as the log is
    // oldest first, so the loop below starts at 1. Collecting into a map leaves the sending order
    // of the follow-ups unchecked. An entry without params still sends one argument, null.
    ASSERT_EQ(sent.size(), 4u);
    std::map<std::string, std::string> params;
    for (std::size_t i = 1; i < sent.size(); ++i) {
        params[*field(sent[i], "action")] = *field(sent[i], "params");
    }
    EXPECT_EQ(params, (std::map<std::string, std::string>{
                          {"Player_cashCheck", "[[1,2]]"}, {"Other_call", R"([{"a":1}])"}, {"No_params", "[null]"}}));
}

TEST_F(VandroGatewayAnswer, FollowUpCallsAskingForMoreAreBounded) {
    // Every answer asks for the same call again: the chain stops at the depth bound.
    standin_->script("Chain_next", {{"callbacks", json::array({{{"action", "Chain_next"}}})}}, -1);
    call("Chain_start", {{"callbacks", json::array({{{"action", "Chain_next"}}})}});
    // The starting action has another name and is not counted, so the number of Chain_next
    // requests is exactly the depth bound.
    EXPECT_EQ(requests("Chain_next").size(), static_cast<std::size_t>(app::VandroGateway::kMaxFollowUpDepth));

    // One answer asking for many calls gets the first ones only.
    standin_->clearLog();
    json many = json::array();
    // The 40 entries have to outnumber kMaxFollowUpsPerAnswer. With a larger constant only 41
    // requests could go out, and the expected count below would not be reached.
    for (int i = 0; i < 40; ++i) {
        many.push_back({{"action", "Many_" + std::to_string(i)}});
    }
    call("Game_tick", {{"callbacks", many}});
    json sent = requests();
    ASSERT_EQ(sent.size(), 1 + app::VandroGateway::kMaxFollowUpsPerAnswer);
}

TEST_F(VandroGatewayAnswer, UnlockedCardsListTheNewlyDisplayedOnes) {
    struct Case {
        json ids;
        json popupIds; // null: no popup
        std::vector<json> displayed;
    };
    // The popup keeps the ids in the answer's order while the holder receives them from the last
    // to the first: ["7",3] is shown as it stands but displayed as 3, then "7". A repeated id is
    // refused by the holder the second time and so listed once. A value that is not an array is
    // ignored.
    const std::vector<Case> cases = {
        // 5 is above level 1, 8 is owned, 9 is not in the catalogue.
        {json::array({3, 5, 8, 9}), json::array({3}), {3}},
        // Walked from the last: the holder appends 7 before 3.
        {json::array({3, 7}), json::array({3, 7}), {7, 3}},
        {json::array({3, 3}), json::array({3}), {3}},
        {json::array({"7", 3}), json::array({"7", 3}), {3, "7"}},
        {json::array({5, 8}), nullptr, {}},
        {json::array(), nullptr, {}},
        {"3", nullptr, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ids.dump());
        trace.lines.clear();
        popups->shown.clear();
        cards->displayed.clear();
        // The keys are dumped ids, so the number 7 and the text "7" are separate entries, the
        // second with its quotes in the key. Card 7 has no niveau and still counts as unlocked;
        // card 5 has its niveau as text and is still compared.
        cards->catalogue = {{"3", {{"niveau", 1}}},
                            {"5", {{"niveau", "2"}}},
                            {"7", json::object()},
                            {"\"7\"", {{"niveau", 0}}},
                            {"8", {{"niveau", 1}}}};
        cards->owned = {"8"};
        call("Game_tick", {{"idCartesDebloquees", c.ids}});
        EXPECT_EQ(cards->displayed, c.displayed);
        if (c.popupIds.is_null()) {
            EXPECT_TRUE(popups->shown.empty());
        } else {
            ASSERT_EQ(popups->shown.size(), 1u);
            EXPECT_EQ(popups->shown[0].type, "carte_debloquee");
            EXPECT_EQ(popups->shown[0].message, "");
            EXPECT_EQ(popups->shown[0].options, (json{{"no_bg", true}, {"idCartesDebloquees", c.popupIds}}));
        }
    }

    // Without the card holder nothing is looked at.
    popups->shown.clear();
    // The last case left displayed empty and card 3 is in the catalogue and not owned, so the card
    // would be new; the absence of a popup comes from the missing holder alone.
    application->cards = nullptr;
    call("Game_tick", {{"idCartesDebloquees", json::array({3})}});
    EXPECT_TRUE(popups->shown.empty());
}

TEST_F(VandroGatewayAnswer, TrophiesAndGainsNeedThePlayerRecord) {
    json answer = {{"tropheesDeclenchement", json::array({{{"type", "progress"}}})},
                   {"monnaies", {{"cash", 1}, {"coins", 2}}},
                   {"gains", {{"newCoins", 4}, {"newCash", nullptr}}}};
    struct Case {
        std::string who;
        Lines expected;
    };
    // The same answer runs for three players. Trophies need an admin, gains need any player
    // record, and without a record the balances are dropped too, since they go to the player. The
    // null newCash never gives a setCash line.
    const std::vector<Case> cases = {
        {"admin",
         {R"(onCashCheck {"cash":1,"coins":2})", "maintenance null", "callback", R"(trophees [{"type":"progress"}])",
          "setCoins 4"}},
        {"player", {R"(onCashCheck {"cash":1,"coins":2})", "maintenance null", "callback", "setCoins 4"}},
        {"nobody", {"maintenance null", "callback"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.who);
        trace.lines.clear();
        player->admin = c.who == "admin";
        application->player = c.who == "nobody" ? nullptr : player;
        call("Game_tick", answer);
        EXPECT_EQ(trace.lines, c.expected);
    }
}

TEST_F(VandroGatewayAnswer, AlertsOfTypeMessageShowTheirTextOrTheirKey) {
    // The stand-in's English texts.
    platform::URLRequest texts(standin_->baseUrl() + "i18n/toXML.php");
    texts.data = platform::URLVariables{{"lang", "us"}};
    framework::Translator::retry();
    framework::Translator::loadTranslationFile(texts);
    settle();
    ASSERT_TRUE(framework::Translator::isComplete());

    struct Case {
        json alert;
        Lines expected;
    };
    // A text that is not empty wins over the key, an empty one falls back to the key's
    // translation, and a key without translation is shown as it is. With neither, with another
    // type or with a value that is not an object, no alert appears.
    const std::vector<Case> cases = {
        {{{"type", "message"}, {"text", "Salut"}, {"key", "_BRAVO_TROPHEE"}}, {"alert Salut"}},
        {{{"type", "message"}, {"key", "_NO_TRANSLATION"}}, {"alert _NO_TRANSLATION"}},
        {{{"type", "message"}, {"text", ""}, {"key", "_BRAVO_TROPHEE"}}, {"alert Well done!"}},
        {{{"type", "other"}, {"text", "Salut"}}, {}},
        {{{"type", "message"}}, {}},
        {"message", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.alert.dump());
        trace.lines.clear();
        // Calling this step directly leaves the alert alone in the trace; the maintenance line
        // that a complete answer brings is not written here.
        gateway->handleGatewayCommonProcessBeforeCallback({{"alert", c.alert}});
        EXPECT_EQ(trace.lines, c.expected);
    }

    // The public operation hands its callback to the alert.
    bool answered = false;
    gateway->handleGatewayCommonProcessBeforeCallback({{"alert", {{"type", "message"}, {"text", "Local"}}}},
                                                      [&](const json&) { answered = true; });
    ASSERT_FALSE(popups->shown.empty());
    // Checked before the call because calling an empty std::function throws, which would hide the
    // real reason of the failure.
    ASSERT_TRUE(popups->shown.back().callback);
    popups->shown.back().callback(nullptr);
    EXPECT_TRUE(answered);

    // The popups of the after-callback keys have translated buttons too.
    gateway->handleGatewayCommonProcessAfterCallback({{"gains", {{"new_level", {{"niveau", 2}}}}}});
    EXPECT_EQ(popups->shown.back().type, "levelup");
    EXPECT_EQ(popups->shown.back().labels, Lines{"Continue"});
}

TEST_F(VandroGatewayAnswer, AnAnswerThatDoesNotDecodeCallsNothingAndLeavesNoOverlay) {
    standin_->setFault({{"path", "/gateway.php"}, {"kind", "notJson"}, {"status", 200}, {"times", 1}});
    gateway->executeWithCallback("Game_tick", callback(), {{{"useLoadingScreen", "Patientez"}}});
    // Looked at before the loop runs: the overlay goes up when the request is sent, not when
    // something comes back.
    EXPECT_TRUE(screens->overlayUp());
    settle();
    EXPECT_TRUE(trace.lines.empty());
    EXPECT_FALSE(screens->overlayUp());

    // Empty and false answers are no answers either.
    for (const json& nothing : {json(false), json(0), json(nullptr), json("")}) {
        SCOPED_TRACE(nothing.dump());
        call("Game_tick", nothing, {{{"useLoadingScreen", ""}}});
        EXPECT_TRUE(trace.lines.empty());
        EXPECT_FALSE(screens->overlayUp());
    }
}

TEST_F(VandroGatewayAnswer, ANetworkFailureCallsNothingAndTakesTheOverlayAway) {
    for (const json& fault : {json{{"kind", "status"}, {"status", 500}}, json{{"kind", "unavailable"}}}) {
        SCOPED_TRACE(fault.dump());
        json spec = fault;
        spec["path"] = "/gateway.php";
        spec["times"] = 1;
        standin_->setFault(spec);
        // Cleared so that each kind of failure has to show exactly one overlay and hide it again.
        screens->overlays.clear();
        gateway->executeWithCallback("Game_tick", callback(), {{{"useLoadingScreen", "Patientez"}}});
        settle();
        EXPECT_TRUE(trace.lines.empty());
        EXPECT_EQ(screens->overlays, (std::vector<json>{"Patientez", false}));
    }
    // The gateway forgot the failed requests: a later answer is processed as usual.
    call("Game_tick", {{"ok", 1}});
    EXPECT_EQ(trace.lines, (Lines{"maintenance null", "callback"}));
}

TEST_F(VandroGatewayAnswer, ARequestWithoutCallbackGetsTheCommonProcessingAndNoEvent) {
    int events = 0;
    gateway->addEventListener(framework::GatewayEvent::GATEWAY, [&](platform::Event&) { ++events; });
    standin_->script("Game_tick", {{"monnaies", {{"cash", 5}, {"coins", 6}}}});
    gateway->executeWithCallback("Game_tick", nullptr);
    settle();
    // Leaving out the callback removes only its own line; the balances and the maintenance update
    // still happen.
    EXPECT_EQ(trace.lines, (Lines{R"(onCashCheck {"cash":5,"coins":6})", "maintenance null"}));
    EXPECT_EQ(events, 0);
}

TEST_F(VandroGatewayAnswer, TheBaseHooksRunRightAfterTheCallback) {
    // This hook is static and captures the fixture, so TearDown() sets it back to null before the
    // fixture is gone.
    framework::GatewayAbstract::commonCallback = [this](const json&) { trace.add("commonCallback"); };
    gateway->setUserNotConnectedCB([this](const json&) { trace.add("userNotConnected"); });
    for (const json& errorNumber : {json("10"), json(10), json(0), json(11)}) {
        SCOPED_TRACE(errorNumber.dump());
        trace.lines.clear();
        call("Game_tick", {{"errno", errorNumber}, {"gains", {{"newCash", 1}}}});
        Lines expected = {"maintenance null", "callback", "commonCallback"};
        // A json text never equals a json number, so both forms of 10 are compared; 0 and 11 must
        // not trigger the hook.
        if (errorNumber == "10" || errorNumber == 10) {
            expected.push_back("userNotConnected");
        }
        expected.push_back("setCash 1");
        EXPECT_EQ(trace.lines, expected);
    }
}

TEST_F(VandroGatewayAnswer, ACallbackThatThrowsStillLeavesTheGainsApplied) {
    standin_->script("Game_tick", {{"gains", {{"newCoins", 12}}}});
    // The callback writes its line before it throws, which proves that it ran and that the gains
    // were applied after the exception.
    gateway->executeWithCallback("Game_tick", [this](const json&) {
        trace.add("callback");
        throw std::runtime_error("a screen failed");
    });
    settle();
    EXPECT_EQ(trace.lines, (Lines{"maintenance null", "callback", "setCoins 12"}));
    call("Game_tick", {{"ok", 1}});
    // The trace was not cleared, so only its last line is compared: the gateway still delivers
    // answers after the exception.
    EXPECT_EQ(trace.lines.back(), "callback");
}

} // namespace
} // namespace gwtest
