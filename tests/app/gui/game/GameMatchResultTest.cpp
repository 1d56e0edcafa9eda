/*
 * Shows GameMatchResult screens built from a recorded match result and checks what they display,
 * what they ask of their host and where their buttons lead. The host keeps the callbacks of its
 * requests until a test answers them, and the fake clock has to be advanced before the closing
 * buttons appear. Two logs must not be confused: host.actions holds requests made to the host,
 * while the fixture's actions holds the close, replay and chest callbacks. Screens stay on the
 * stage until removed, and successive screens in a test share one host, so tests reset its
 * balances where they matter.
 */
#include "app/gui/game/GameMatchResult.h"

#include "DuelRecording.h"
#include "GameFixture.h"
#include "app/core/TxtMgr.h"
#include "app/defines/CardDef.h"
#include "app/gui/cards/CardCarousel.h"
#include "app/gui/cards/CardGame.h"
#include "app/gui/common/BtnAction.h"
#include "app/gui/common/BtnFacebook.h"
#include "app/gui/game/IGameMatchResultHost.h"
#include "platform/display/MovieClip.h"
#include "platform/events/MouseEvent.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace apptest {
namespace {

class ResultHost : public app::IGameMatchResultHost {
public:
    void execute(const std::string& action, Answer callback) override {
        actions.push_back(action);
        // One callback is kept per action name, so a second screen's request replaces the first
        // one's and answer() then reaches the newer screen.
        answers[action] = std::move(callback);
    }
    void answer(const std::string& action, const nlohmann::json& value) {
        // An action that was never requested yields an empty callback and nothing happens. The
        // callback is not removed after use, so a test can answer the same request twice.
        if (auto cb = answers[action]) {
            cb(value);
        }
    }
    void storeResult(const nlohmann::json& result) override { stored = result; }
    bool hasAccess(const std::string& key) const override { return key != "ligues" || ligues; }
    void ligueResult(const nlohmann::json& ligue) override { ligueBlocks.push_back(ligue); }
    void changeFond(int index) override { fond = index; }
    // Sets the balance outright, whereas raiseCash adds to it; an answer without "cash" leaves it
    // as it was. The difference lets tests tell a balance taken over from crystals added on top.
    void setRewardBalances(const nlohmann::json& a) override { cash = a.value("cash", cash); }
    void raiseCash(int amount) override { cash += amount; }
    void raiseXp(int amount) override { xp += amount; }
    void showLevelUp(const nlohmann::json&) override { ++levelUps; }
    std::string platform() const override { return device; }
    void submitGameCenterScore(double score, const std::string& board) override {
        // The score is cut to a whole number, so 1234.0 is logged as "1234" after the board's
        // name.
        scores.push_back(board + " " + std::to_string(static_cast<int>(score)));
    }
    bool canPublishFB() const override { return true; }
    void publishFB(const std::string& title, const std::string& message, const std::string& link,
                   const std::string& image) override {
        posts.push_back({title, message, link, image});
    }
    std::string url(const std::string& key) const override { return "https://example.test/" + key; }
    std::string playerField(const std::string& key) const override { return key == "code_parrainage" ? "AB12" : ""; }
    void setBackFunction(std::function<void()> fn) override { back = std::move(fn); }

    std::vector<std::string> actions;
    std::map<std::string, Answer> answers;
    nlohmann::json stored;
    bool ligues = true;
    std::vector<nlohmann::json> ligueBlocks;
    // Starts at -1 so that a change to index 0 can be told from no change at all.
    int fond = -1;
    int cash = 100;
    int xp = 0;
    int levelUps = 0;
    std::string device = "ANDROID_DEVICE";
    std::vector<std::string> scores;
    std::vector<std::vector<std::string>> posts;
    std::function<void()> back;
};

// damage is what the card took and dealt is what it inflicted: 2 and 5 make a win, 5 and 2 a loss.
// Every card has name id 10, so one text entry names them all.
nlohmann::json card(int id, bool played, int damage, int dealt) {
    return {{"id_listing", id},     {"version", 1},     {"id_nom", 10},
            {"has_played", played}, {"damage", damage}, {"damage_adversaire", dealt}};
}

class GameMatchResultTest : public GameFixture {
protected:
    // The server's match result anim, with the decks and gains the web services add to it.
    static nlohmann::json result(nlohmann::json extra) {
        // auto makes a copy, so the edits below leave the shared recording as it was.
        auto anim = DuelRecording::shared().first("leave")["anim_list"][0][0];
        anim["pseudoUser"] = "Me";
        anim["pseudoOpp"] = "Them";
        anim["deckUser"] = nlohmann::json::array({card(1, true, 2, 5), card(2, true, 3, 3), card(3, false, 0, 0)});
        anim["deckOpp"] = nlohmann::json::array({card(4, true, 5, 2), card(5, true, 3, 3)});
        // update() replaces whole top-level values: a test that passes "gains" or "deckUser" gets
        // exactly its own, not a mix with those set before.
        anim.update(extra);
        return anim;
    }
    std::shared_ptr<app::GameMatchResult> show(const nlohmann::json& r) {
        // This local hides the fixture's screen group; the result goes directly on the stage.
        auto screen = std::make_shared<app::GameMatchResult>(
            768, 1024, r, host, [this] { actions.push_back("close"); }, [this] { actions.push_back("replay"); },
            [this] { actions.push_back("chest"); });
        runtime->stage().addChild(screen);
        return screen;
    }
    // A press and release in the middle of an object, through the stage.
    void tapOn(const platform::DisplayObject& object) {
        // The bounds are taken in stage coordinates because the pointer calls expect those,
        // however deeply the object is nested.
        const auto r = object.getBounds(&runtime->stage());
        runtime->stage().pointerMove(r.x + r.width / 2, r.y + r.height / 2);
        runtime->stage().pointerDown(r.x + r.width / 2, r.y + r.height / 2);
        runtime->stage().pointerUp(r.x + r.width / 2, r.y + r.height / 2);
    }
    // The stat box's text and colour; empty when it shows nothing.
    static std::pair<std::string, std::uint32_t> stats(const app::GameMatchResult& screen) {
        const auto& box = screen.statBox();
        // A missing box and an empty one both read as an empty text with colour 0, which is what a
        // card that did not play must give.
        if (!box || box->numChildren() == 0) {
            return {};
        }
        auto field =
            std::dynamic_pointer_cast<platform::DisplayObjectContainer>(at(box->getChildAt(0), "text"))->getChildAt(0);
        return {app::CardBaseMc::fieldText(field.get()), app::CardBaseMc::fieldColor(field.get())};
    }
    void pressMain(app::GameMatchResult& screen) {
        // The click goes straight to the button, so unlike tapOn it does not depend on position or
        // on what lies above.
        platform::MouseEvent click(platform::MouseEvent::CLICK);
        screen.mainButton()->dispatchEvent(click);
    }

    ResultHost host;
    std::vector<std::string> actions;
};

TEST_F(GameMatchResultTest, StoresTheResultReportsTheEndAndHandsTheLeagueBlockOn) {
    auto r = result({{"gains", {{"cash", 30}}}});
    auto screen = show(r);
    EXPECT_EQ(host.stored, r);
    EXPECT_EQ(host.fond, 0);
    EXPECT_EQ(host.actions, std::vector<std::string>{"Game_endGame"});
    // An empty league object counts as no league and is not handed on; the second answer, with an
    // id in it, is.
    host.answer("Game_endGame", {{"ligue", nlohmann::json::object()}});
    EXPECT_TRUE(host.ligueBlocks.empty());
    host.answer("Game_endGame", {{"ligue", {{"id", 3}}}});
    ASSERT_EQ(host.ligueBlocks.size(), 1U);
}

TEST_F(GameMatchResultTest, TheNextStepFollowsFromTheGainsTheChestTheChallengeAndTheEndReason) {
    struct Case {
        const char* name;
        nlohmann::json extra;
        const char* label;
        const char* action;
        bool closeShown;
    };
    // With gains, the crystals case leads to the chest and hides the close button, while goCoffre
    // false in a challenge leads to a plain close. Without gains, a time-out offers a replay
    // unless the match was a challenge, and an end by score still leads to the chest, this time
    // with the close button shown.
    const std::vector<Case> cases{
        {"crystals, no goCoffre", {{"gains", {{"cash", 30}}}}, "Ouvrir coffre", "chest", false},
        {"gains, no chest, challenge",
         {{"gains", {{"xp", 10}}}, {"goCoffre", false}, {"isDefi", true}},
         "_CONTINUER",
         "close",
         true},
        {"no gains, time-out", {{"endReason", "time_out"}}, "REPARTIR AU COMBAT", "replay", true},
        {"no gains, time-out, challenge", {{"endReason", "time_out"}, {"isDefi", true}}, "_CONTINUER", "close", true},
        {"no gains, score", {{"endReason", "score"}}, "Ouvrir coffre", "chest", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        actions.clear();
        auto screen = show(result(c.extra));
        EXPECT_FALSE(screen->buttonsShown());
        // The back function must not be set while the result is still playing out; it comes with
        // the buttons.
        EXPECT_FALSE(host.back);
        advance(3100);
        ASSERT_TRUE(screen->buttonsShown());
        EXPECT_EQ(screen->mainButton()->getTxt(), c.label);
        EXPECT_EQ(screen->closeButton()->visible(), c.closeShown);
        pressMain(*screen);
        EXPECT_EQ(actions, std::vector<std::string>{c.action});
        ASSERT_TRUE(host.back);
        // Cleared so that the next case's check for an unset back function is not met by this
        // screen's.
        host.back = nullptr;
        runtime->stage().removeChild(screen);
    }
}

TEST_F(GameMatchResultTest, RowsShowEachCardsOutcomeAndTheMatchSound) {
    auto seven = nlohmann::json::array();
    for (int i = 0; i < 7; ++i) {
        seven.push_back(card(i + 1, true, 3, 3));
    }
    // Seven cards are given but a column shows five rows. A value of 2 is a draw, which plays
    // neither the win nor the lose sound.
    auto screen = show(result({{"value", 2}, {"deckUser", seven}}));
    EXPECT_EQ(screen->rows(0).size(), 5U);
    EXPECT_EQ(count("_youwin") + count("_youloose"), 0);
    const auto& row = screen->rows(0)[0];
    EXPECT_TRUE(at(row, "txt_draw")->visible());
    EXPECT_FALSE(at(row, "txt_win")->visible());
    EXPECT_EQ(app::CardBaseMc::fieldText(
                  std::dynamic_pointer_cast<platform::DisplayObjectContainer>(at(row, "txt_draw_score/text"))
                      ->getChildAt(0)
                      .get()),
              "3");
    // The frame follows the outcome: 3 for this draw, and 1 below for the opponent's first card,
    // which took 5 and dealt 2 and so lost.
    EXPECT_EQ(clip(row, "cadre")->currentFrame(), 3);
    // A card that did not play shows its portrait only.
    auto other = show(result({{"value", 0}}));
    const auto& benched = other->rows(0)[2];
    EXPECT_FALSE(at(benched, "cadre")->visible());
    EXPECT_FALSE(at(benched, "txt_win")->visible());
    EXPECT_EQ(clip(other->rows(1)[0], "cadre")->currentFrame(), 1);
    // The earlier draw added nothing to the log, so this one sound belongs to the second screen,
    // whose value 0 is a win.
    EXPECT_EQ(count("_youwin"), 1);
    struct Case {
        nlohmann::json card;
        app::GameMatchResult::Outcome outcome;
    };
    for (const Case& c : {Case{card(1, true, 2, 5), app::GameMatchResult::Outcome::Win},
                          Case{card(1, true, 5, 2), app::GameMatchResult::Outcome::Lose},
                          Case{card(1, true, 3, 3), app::GameMatchResult::Outcome::Draw},
                          Case{card(1, false, 3, 9), app::GameMatchResult::Outcome::None}}) {
        EXPECT_EQ(app::GameMatchResult::outcomeOf(c.card), c.outcome) << c.card.dump();
    }
}

TEST_F(GameMatchResultTest, ATappedRowShowsItsColumnInACarouselWithTheOutcomeOfTheCardInFront) {
    auto screen = show(result({{"gains", {{"cash", 30}}}}));
    advance(3000);
    // Frames are run before a tap so that what has just been shown is drawn and can take it.
    runtime->loop().advanceFrames(2);
    // Column 1 is the opponent's, and its second row is card 5, so the carousel must hold two
    // pages and open at index 1.
    tapOn(*screen->rows(1)[1]);
    EXPECT_EQ(count("_clic"), 1);
    ASSERT_TRUE(screen->preview());
    EXPECT_FALSE(screen->content()->visible()) << "the rows hide behind the preview";
    auto carousel = screen->previewCarousel();
    ASSERT_TRUE(carousel);
    EXPECT_EQ(carousel->pageCount(), 2);
    EXPECT_EQ(carousel->index(), 1);
    auto* front = dynamic_cast<app::CardGame*>(carousel->getCurrentCard());
    ASSERT_TRUE(front);
    EXPECT_EQ(front->size(), app::CardDef::CARD_SIZE_MID);
    EXPECT_EQ((*front->data())["id_listing"], 5);
    // The number under the outcome is the damage dealt: card 5 took 3 and dealt 3, and card 4, in
    // front after the turn, took 5 and dealt 2, hence "LOSE" over 2.
    EXPECT_EQ(stats(*screen), std::make_pair(std::string("DRAW\n3"), 0xC6CCDAu));
    // Turning the carousel rebuilds the stat box for the card now in front.
    carousel->setIndex(0, false);
    EXPECT_EQ(stats(*screen), std::make_pair(std::string("LOSE\n2"), 0xFF5A4Eu));

    runtime->loop().advanceFrames(2);
    tapOn(*screen->previewCloseButton());
    EXPECT_EQ(count("_clic"), 2);
    EXPECT_FALSE(screen->preview());
    // The test's own pointer keeps the carousel alive after the preview is gone, so its detachment
    // can be checked.
    EXPECT_EQ(carousel->parent(), nullptr);
    EXPECT_TRUE(screen->content()->visible());

    // The player's column; a card that did not play shows no outcome.
    runtime->loop().advanceFrames(2);
    tapOn(*screen->rows(0)[2]);
    ASSERT_TRUE(screen->preview());
    EXPECT_EQ(screen->previewCarousel()->pageCount(), 3);
    EXPECT_EQ(screen->previewCarousel()->index(), 2);
    EXPECT_EQ(stats(*screen), std::make_pair(std::string(), 0u));
    screen->previewCarousel()->setIndex(0, false);
    EXPECT_EQ(stats(*screen), std::make_pair(std::string("WIN\n5"), 0x7EDB3Cu));
}

TEST_F(GameMatchResultTest, AnEmptyOpponentDeckStillLeadsToTheButtons) {
    auto screen = show(result({{"deckOpp", nlohmann::json::array()}, {"gains", {{"cash", 5}}}}));
    advance(3000);
    EXPECT_TRUE(screen->buttonsShown());
    // With both decks null there are no rows to wait for, and the buttons show without the clock
    // moving.
    auto bare = show(result({{"deckOpp", nullptr}, {"deckUser", nullptr}}));
    EXPECT_TRUE(bare->buttonsShown());
}

TEST_F(GameMatchResultTest, TheLevelUpWaitsForItsRewardCountsCrystalsOnceAndGivesUpWaitingAtLast) {
    auto r = result({{"gains", {{"cash", 30}, {"xp", 50}, {"new_level", 4}}}});
    auto screen = show(r);
    advance(3100);
    EXPECT_TRUE(screen->levelUpDone());
    // The buttons are held back while the reward's answer is pending, even though the level-up
    // step is done.
    EXPECT_FALSE(screen->buttonsShown());
    EXPECT_EQ(host.actions.back(), "Player_rewardOnNewLevel");
    // The reward's balance already holds the crystals won; the experience comes from the answer too.
    host.answer("Player_rewardOnNewLevel", {{"success", true}, {"cash", 160}, {"coins", 9}});
    EXPECT_EQ(host.levelUps, 1);
    // The balance goes from 100 to the answer's 160; adding the 30 crystals on top would give 190.
    EXPECT_EQ(host.cash, 160);
    EXPECT_EQ(host.xp, 0);
    EXPECT_TRUE(screen->buttonsShown());

    // A refused reward: no popup, the gains and the buttons; the crystals are counted there.
    host.cash = 100;
    auto refused = show(r);
    advance(3100);
    host.answer("Player_rewardOnNewLevel", {{"success", false}});
    EXPECT_EQ(host.levelUps, 1);
    // No balance came with the refusal, so the screen adds the crystals itself: 100 + 30 = 130.
    // The level-up count stays at the first screen's 1.
    EXPECT_EQ(host.cash, 130);
    EXPECT_TRUE(refused->buttonsShown());

    // No answer at all: the way on shows after the wait.
    auto silent = show(r);
    // The clock stands at 12100 here with the buttons still hidden, and at 13200 after the next
    // step with them shown, so the wait must end between those two.
    advance(3100 + 9000);
    EXPECT_FALSE(silent->buttonsShown());
    advance(1100);
    EXPECT_TRUE(silent->buttonsShown());
    EXPECT_TRUE(silent->closeButton()->visible() == !silent->chestOffered());
}

// The end-of-game answer's gains carry the balances they led to (the gateway gives them to the panel): the screen
// then adds nothing of its own, so the panel shows the server's figures once.
TEST_F(GameMatchResultTest, TheEndOfGameAnswersBalancesAreNotCountedAgain) {
    const struct {
        const char* name;
        nlohmann::json answer;
        int cash;
        int xp;
    } cases[] = {
        {"no balances", {{"success", true}, {"gains", {{"cash", 30}, {"xp", 50}}}}, 130, 50},
        {"crystals and experience",
         {{"success", true},
          {"gains", {{"cash", 30}, {"xp", 50}, {"newCash", 130}, {"xpInfos", {{"niveau", 2}, {"xp", 150}}}}}},
         100,
         0},
        {"crystals only", {{"success", true}, {"gains", {{"newCash", 130}}}}, 100, 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host.cash = 100;
        host.xp = 0;
        auto screen = show(result({{"gains", {{"cash", 30}, {"xp", 50}}}}));
        // The answer has to arrive before the clock moves on, since the gains are added during the
        // advance that follows.
        host.answer("Game_endGame", c.answer);
        advance(3100);
        ASSERT_TRUE(screen->buttonsShown());
        EXPECT_EQ(host.cash, c.cash);
        EXPECT_EQ(host.xp, c.xp);
    }
}

TEST_F(GameMatchResultTest, TheSharedPostEscapesTheNicknamesAndListsTheCardsThatPlayed) {
    app::TxtMgr::setText({{"10", "Ortolan"}});
    auto screen = show(result({{"pseudoOpp", "<b>Them</b> & co"}, {"gains", {{"cash", 1}}}}));
    advance(3100);
    ASSERT_TRUE(screen->shareButton());
    platform::MouseEvent click(platform::MouseEvent::CLICK);
    screen->shareButton()->dispatchEvent(click);
    ASSERT_EQ(host.posts.size(), 1U);
    EXPECT_EQ(host.posts[0][0], "Match : Me VS &lt;b&gt;Them&lt;/b&gt; &amp; co");
    // Cards are paired by position with the damage each dealt: 5 against 2 is a win and 3 against
    // 3 a draw. The player's third card did not play and has no line.
    EXPECT_EQ(host.posts[0][1], " Ortolan 5 - Ortolan 2 : WIN.<center></center>\r\n Ortolan 3 - Ortolan 3 : DRAW.");
    EXPECT_EQ(host.posts[0][2], "https://example.test/parrainage?parrain=AB12");
    // The image name depends on the recorded match's value, so the expected one is worked out from
    // the result: 0 for a win, 1 for a loss, otherwise a draw.
    EXPECT_EQ(host.posts[0][3],
              "https://example.test/imagePublishFB" + std::string(screen->result()["value"] == 0   ? "Win"
                                                                  : screen->result()["value"] == 1 ? "Lose"
                                                                                                   : "Draw"));
    // The share button hides after its click, so the same result is not posted twice from it.
    EXPECT_FALSE(screen->shareButton()->visible());
}

TEST_F(GameMatchResultTest, GameCenterGetsTheRatingOnlyOnIosAndLeaguePointsNeedTheirAccess) {
    show(result({{"newELO", 1234}}));
    EXPECT_TRUE(host.scores.empty());
    host.device = "IOS_DEVICE";
    show(result({{"newELO", 1234}}));
    EXPECT_EQ(host.scores, std::vector<std::string>{"DozuzeZO 1234"});

    // League points show with the access only, and only above 0.
    auto pointsShown = [this](bool access, int points) {
        host.ligues = access;
        // The 5 experience differs from the points looked for, so its text cannot be mistaken for
        // them.
        auto screen = show(result({{"gains", {{"xp", 5}}}, {"ptsLigue", points}}));
        advance(3100);
        const auto& content = *screen->content();
        for (int i = 0; i < content.numChildren(); ++i) {
            auto child = content.getChildAt(i);
            // The gains strip is skipped because it has a text of its own that is not the league
            // points. Each call searches just the screen it made, so those left on the stage by
            // earlier calls do not matter.
            if (auto txt = at(child, "txt"); txt && child != screen->gainsStrip() &&
                                             app::CardBaseMc::fieldText(txt.get()) == std::to_string(points)) {
                return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(pointsShown(true, 12));
    EXPECT_FALSE(pointsShown(false, 12));
    EXPECT_FALSE(pointsShown(true, 0));
}

} // namespace
} // namespace apptest
