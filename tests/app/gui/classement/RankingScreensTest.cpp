// The ranking, league ranking and history screens in the whole app against the stand-in, their answers scripted:
// the views, the scroll to the player's row, the empty panels, the countdowns' fetch on the fake clock, the deck
// view, and what the screens do with answers they cannot use.

#include "app/WholeAppFixture.h"
#include "app/core/ScreenMgr.h"
#include "app/gui/classement/Classement.h"
#include "app/gui/classement/ClassementLigue.h"
#include "app/gui/classement/RdrJoueurClassementList.h"
#include "app/gui/common/BtnSmall.h"
#include "app/gui/history/History.h"
#include "app/gui/history/RdrPartieList.h"
#include "app/gui/ligues/LigueMgr.h"
#include "framework/controls/TimerTextField.h"
#include "ondrel/containers/UIListRenderer.h"
#include "platform/display/MovieClip.h"
#include "platform/text/TextField.h"

#include <gtest/gtest.h>

#include <ctime>
#include <fstream>
#include <iterator>
#include <string>

namespace apptest {
namespace {

using json = nlohmann::json;
using Frame = app::RdrPartieList::Frame;

// A duel is a triple of two cards and a result: 0 when the first card won, 1 when the second did,
// 2 for a draw. The player's card may stand on either side, so [7,2,0] means that the opponent's 7
// beat the player's 2. Played cards come first, in duel order, and the rest of the deck follows
// without a frame.
TEST(RdrPartieListDecks, DuelsInPlayOrderFramedThenTheUnplayedCards) {
    using Slots = std::vector<app::RdrPartieList::Slot>;
    // The three lists are JSON texts inside JSON strings, the form in which the history answer
    // carries them. When both decks hold the played card, its id cannot tell the sides apart. In
    // [[6,1,0],[4,4,0]] the first duel has the player second, so the player's 4 is also taken as
    // the second card and has lost.
    const struct {
        const char* name;
        json matches, mine, theirs;
        Slots player, opponent;
    } cases[] = {
        {"three duels from five-card decks",
         "[[1,6,0],[7,2,0],[3,8,2]]",
         "[1,2,3,4,5]",
         "[6,7,8,9,10]",
         {{1, Frame::Won}, {2, Frame::Lost}, {3, Frame::Drawn}, {4, Frame::None}, {5, Frame::None}},
         {{6, Frame::Lost}, {7, Frame::Won}, {8, Frame::Drawn}, {9, Frame::None}, {10, Frame::None}}},
        {"card b won and was the player's", "[[6,1,1]]", "[1]", "[6]", {{1, Frame::Won}}, {{6, Frame::Lost}}},
        {"the same card on both sides takes the earlier duel's side",
         "[[6,1,0],[4,4,0]]",
         "[1,4]",
         "[6,4]",
         {{1, Frame::Lost}, {4, Frame::Lost}},
         {{6, Frame::Won}, {4, Frame::Won}}},
        {"the same card in the first duel is side 0", "[[4,4,1]]", "[4]", "[4]", {{4, Frame::Lost}}, {{4, Frame::Won}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto decks = app::RdrPartieList::deckSlots(c.matches, c.mine, c.theirs);
        ASSERT_TRUE(decks);
        // The size is asserted before the loop indexes both lists. An assertion in a lambda leaves
        // only the lambda, so the opponent's deck is still checked when the player's differs.
        const auto same = [](const Slots& got, const Slots& want) {
            ASSERT_EQ(got.size(), want.size());
            for (std::size_t i = 0; i < got.size(); ++i) {
                EXPECT_EQ(got[i].card, want[i].card) << i;
                EXPECT_EQ(got[i].frame, want[i].frame) << i;
            }
        };
        same(decks->player, c.player);
        same(decks->opponent, c.opponent);
    }
    // Texts that are no JSON lists: no deck view.
    for (const json& bad : {json(), json("[1,2"), json("{}"), json(3)}) {
        // The bad values are null, a list cut short, an object and a bare number. Here each stands
        // in for the duels, with both decks readable.
        EXPECT_FALSE(app::RdrPartieList::deckSlots(bad, "[1]", "[2]")) << bad.dump();
        // Now the duels are a readable empty list, so the refusal can come only from the player's
        // deck.
        EXPECT_FALSE(app::RdrPartieList::deckSlots("[]", bad, "[2]")) << bad.dump();
    }
}

TEST(RdrJoueurClassementListFrames, FollowTheRankBandsAndTheOwnRow) {
    // Positions on both sides of the band edges. The overall values fit bands of 500 capped at
    // frame 8: 3499 / 500 is 6, plus 1 gives 7, while 90000 stays at 8. With leagues the bands are
    // much narrower, and 13 is already in the second.
    const struct {
        std::int64_t position;
        bool ligues;
        int frame;
    } cases[] = {{499, false, 1}, {500, false, 2}, {3499, false, 7}, {3500, false, 8}, {90000, false, 8},
                 {12, true, 1},   {13, true, 2},   {88, true, 8},    {1, true, 1}};
    for (const auto& c : cases) {
        // Id 5 is not the player's id 7, so the position alone decides the frame.
        const json entry{{"id", 5}, {"classement", c.position}};
        EXPECT_EQ(app::RdrJoueurClassementList::backgroundFrame(&entry, 7, c.ligues), c.frame)
            << c.position << (c.ligues ? " with leagues" : "");
    }
    // The player's own row has a frame that overrides the bands: position 3000 would otherwise
    // give 7. A row without an entry gets frame 10.
    const json own{{"id", 7}, {"classement", 3000}};
    EXPECT_EQ(app::RdrJoueurClassementList::backgroundFrame(&own, 7, false), 9);
    EXPECT_EQ(app::RdrJoueurClassementList::backgroundFrame(nullptr, 7, false), 10);
}

// A logged-in player on the home screen; the ranking answers come from the stand-in's script.
class RankingScreens : public WholeApp {
protected:
    // The league manager keeps static state that would carry over into the next test's log-in.
    void TearDown() override {
        app::LigueMgr::resetForTesting();
        WholeApp::TearDown();
    }
    // Sets the access flags before the log-in, so that the session starts with them. The ligues
    // flag decides which ranking chargerClassement() opens, Classement or ClassementLigue. The
    // wait uses EXPECT because a fatal assertion cannot be used in a function that returns a
    // value.
    std::int64_t open(bool ligues) {
        standin().control(
            "POST", "/_control/access",
            {{"amis", true}, {"defis", true}, {"ligues", ligues}, {"card_stats", true}, {"sounds", true}});
        const std::int64_t id = loginAs();
        EXPECT_TRUE(waitForScreen("welcome"));
        return id;
    }
    // Answers scripted for the same action are served in the order they were given, which the
    // countdown test relies on for its first and second fetch.
    void script(const std::string& action, const json& answer, int times = 1) {
        standin().control("POST", "/_control/script", {{"action", action}, {"answer", answer}, {"times", times}});
    }
    // Counts the logged gateway calls whose form holds the given action; a form is a list of name
    // and value pairs. The log covers the whole session, so callers compare with a count taken
    // earlier.
    std::size_t requestsOf(const std::string& action) {
        std::size_t n = 0;
        for (const json& entry : standin().log("/gateway.php")) {
            for (const json& field : entry["form"]) {
                if (field[0] == "action" && field[1] == action) {
                    ++n;
                }
            }
        }
        return n;
    }
    // Makes rows with ids from 1000, ranks from 1 and falling elo, and puts the player's id at
    // index at. entries(3, me, 1) has the ids 1000, me and 1002. The default of -1 matches no
    // index, so the player is absent.
    static json entries(std::int64_t count, std::int64_t playerId = -1, std::int64_t at = -1) {
        json list = json::array();
        for (std::int64_t i = 0; i < count; ++i) {
            list.push_back({{"id", i == at ? playerId : 1000 + i},
                            {"pseudo", "J" + std::to_string(i)},
                            {"classement", i + 1},
                            {"avatar", nullptr},
                            {"avatarPortail", ""},
                            {"elo", 1500 - i}});
        }
        return list;
    }
    // Gives null while a screen of another type is showing, so the waits can poll it during a
    // change of screen.
    template <class Screen> std::shared_ptr<Screen> current() const {
        return std::dynamic_pointer_cast<Screen>(app->screenMgr()->getCurrentScreenInstance());
    }
};

TEST_F(RankingScreens, ThePlayersIndexDecidesTheScrollAndAnAbsentPlayerScrollsNowhere) {
    const std::int64_t me = open(false);
    // The expected rows fit the index less 3, but at least 1: index 10 scrolls to row 7, and
    // indexes 0 and 2 both to row 1. An absent player leaves the list at the top.
    const struct {
        std::int64_t index; // -1: not in the list
        int row;
    } cases[] = {{2, 1}, {0, 1}, {10, 7}, {-1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        script("History_getClassements",
               {{"success", true}, {"classements", {entries(20, me, c.index), entries(30)}}, {"myPosition", 5}});
        app->screenMgr()->chargerClassement();
        // The screen can be current before its answer has arrived, and the list exists only after
        // that, so both are awaited.
        ASSERT_TRUE(waitFor([this] { return current<app::Classement>() && current<app::Classement>()->list(); }));
        auto screen = current<app::Classement>();
        // Repeats the screen's own layout sum, in which 7.375 rows fill the height less 190 and
        // rows are 5 apart. On a screen 780 high a row would be 80, and row 7 would start at 7 *
        // 85 = 595. The cast drops the fraction, as scrollY() is a whole number.
        const double rowHeight = (screen->height() - 190) / 7.375;
        EXPECT_EQ(screen->list()->scrollY(), static_cast<int>(c.row * (rowHeight + 5)));
        EXPECT_TRUE(screen->neighbourhoodView());
        // The text comes from "myPosition" in the answer and not from the player's place in the
        // list, which differs in these cases.
        EXPECT_EQ(screen->positionText()->text(), "#5");
        // The button shows the top, and back.
        screen->switchView();
        EXPECT_FALSE(screen->neighbourhoodView());
        EXPECT_EQ(screen->list()->scrollY(), 0);
        // The position belongs to the neighbourhood view, so it goes when the top is shown.
        EXPECT_FALSE(screen->positionText()->visible());
        EXPECT_TRUE(screen->viewButton()->visible());
        screen->switchView();
        EXPECT_TRUE(screen->neighbourhoodView());
        // Going home ends this visit. Otherwise the next case's wait would be met at once by the
        // old screen and its old list.
        app->screenMgr()->chargerWelcome();
        ASSERT_TRUE(waitForScreen("welcome"));
    }
}

TEST_F(RankingScreens, WithoutANeighbourhoodTheTopShowsWithoutTheButtonAndAnErrorAnswerChangesNothing) {
    open(false);
    // The first list is the neighbourhood and the second the top. A null first list means that
    // there is no neighbourhood, which is not the same as an empty one.
    script("History_getClassements", {{"success", true}, {"classements", {nullptr, entries(3)}}, {"myPosition", 0}});
    app->screenMgr()->chargerClassement();
    ASSERT_TRUE(waitFor([this] { return current<app::Classement>() && current<app::Classement>()->list(); }));
    auto screen = current<app::Classement>();
    EXPECT_FALSE(screen->neighbourhoodView());
    EXPECT_FALSE(screen->viewButton()->visible());
    EXPECT_FALSE(screen->countdown()) << "no \"time\": no countdown";
    screen->switchView();
    EXPECT_FALSE(screen->neighbourhoodView()) << "no neighbourhood to go to";
    // The title is kept before the failed answer is handed straight to the screen, without a
    // request, so that any change it made would show.
    const std::string title = screen->title()->text();
    screen->onAnswer({{"success", false}});
    EXPECT_EQ(screen->title()->text(), title);
    EXPECT_TRUE(screen->list()->visible());
}

TEST_F(RankingScreens, TheCountdownsEndFetchesTheRankingAgainOnTheFakeClock) {
    for (const bool ligues : {false, true}) {
        SCOPED_TRACE(ligues ? "league ranking" : "overall ranking");
        // The second round needs a new log-in with the league flag on, so the running app is
        // closed first. The league manager is static and is reset separately.
        if (app) {
            closeApp();
            app::LigueMgr::resetForTesting();
        }
        open(ligues);
        const std::string action = ligues ? "History_getClassementsLigues" : "History_getClassements";
        // An end already past: the first tick, a second later, fetches again.
        const std::int64_t past = std::time(nullptr) - 10;
        // Both kinds of ranking share this part. They differ in where the end stands: the overall
        // ranking has it in "time", the league ranking in "fin" of its "season".
        json answer = {{"success", true}, {"classements", {entries(2), entries(2)}}, {"myPosition", 1}};
        if (ligues) {
            answer["season"] = {{"fin", past}};
            answer["idLigue"] = 1;
            answer["idLigueMaitre"] = 6;
            answer["divisionName"] = "";
        } else {
            answer["time"] = past;
        }
        json later = answer;
        // The second answer is the first without its end. With the end still in it, the countdown
        // would be over again at once and the screen would go on fetching.
        later.erase(ligues ? "season" : "time");
        script(action, answer);
        script(action, later);
        // Taken before the screen opens, so that opening it counts as the first request and the
        // countdown's end as the second.
        const std::size_t before = requestsOf(action);
        app->screenMgr()->chargerClassement();
        ASSERT_TRUE(
            waitFor([this] { return current<app::ClassementBase>() && current<app::ClassementBase>()->list(); }));
        auto screen = current<app::ClassementBase>();
        EXPECT_EQ(requestsOf(action), before + 1);
        ASSERT_TRUE(screen->countdown());
        // One and a half seconds on the fake clock takes the countdown past its first tick but not
        // to a second one.
        advance(1500);
        ASSERT_TRUE(waitFor([&] { return requestsOf(action) == before + 2; }));
        EXPECT_EQ(screen->requests(), 2);
        // The answer without an end hides the countdown: no further fetch.
        ASSERT_TRUE(waitFor([&] { return !screen->countdown()->visible(); }));
        // Three more seconds would hold several ticks, so an unchanged count shows that the hidden
        // countdown has stopped fetching.
        advance(3000);
        EXPECT_EQ(requestsOf(action), before + 2);
        if (ligues) {
            auto league = std::dynamic_pointer_cast<app::ClassementLigue>(screen);
            ASSERT_TRUE(league);
            EXPECT_EQ(league->division()->text(), "") << "an empty division name: no division line";
        }
    }
}

TEST_F(RankingScreens, TheLeagueRankingsEmptyPanels) {
    const std::int64_t me = open(true);
    // A player not yet placed: the unranked panel with the table's first five league icons, a button to the top.
    script("History_getClassementsLigues", {{"success", true},
                                            {"classements", {json::array(), json::array()}},
                                            {"myPosition", 0},
                                            {"idLigue", 0},
                                            {"divisionName", ""},
                                            {"idLigueMaitre", 6}});
    app->screenMgr()->chargerClassement();
    ASSERT_TRUE(waitFor([this] { return current<app::ClassementLigue>() && current<app::ClassementLigue>()->list(); }));
    auto screen = current<app::ClassementLigue>();
    // Position 0 and league 0 with an empty neighbourhood choose this panel, which takes the place
    // of both the header and the list.
    EXPECT_TRUE(screen->unrankedPanel()->visible());
    EXPECT_FALSE(screen->header()->visible());
    EXPECT_FALSE(screen->list()->visible());
    EXPECT_TRUE(screen->viewButton()->visible());
    auto icons = testsupport::AppSession::descendant(screen->unrankedPanel(), "icones");
    ASSERT_TRUE(icons);
    EXPECT_EQ(icons->asContainer()->numChildren(), 5) << "the content's six leagues: the first five";
    // The master league, empty: its panel, and the button back to the league view.
    screen->switchView();
    EXPECT_FALSE(screen->neighbourhoodView());
    EXPECT_TRUE(screen->emptyMasterPanel()->visible());
    EXPECT_FALSE(screen->unrankedPanel()->visible());
    EXPECT_FALSE(screen->header()->visible());
    EXPECT_TRUE(screen->viewButton()->visible());
    app->screenMgr()->chargerWelcome();
    ASSERT_TRUE(waitForScreen("welcome"));

    // A missing neighbourhood: the master league at once, no button.
    script("History_getClassementsLigues",
           {{"success", true}, {"classements", {nullptr, entries(3, me, 1)}}, {"myPosition", 0}, {"idLigueMaitre", 6}});
    app->screenMgr()->chargerClassement();
    ASSERT_TRUE(waitFor([this] { return current<app::ClassementLigue>() && current<app::ClassementLigue>()->list(); }));
    screen = current<app::ClassementLigue>();
    // Here the neighbourhood is null and not an empty list, so the screen starts on the master
    // league and has no view to switch to. The unranked panel above came from an empty list.
    EXPECT_FALSE(screen->neighbourhoodView());
    EXPECT_FALSE(screen->viewButton()->visible());
    EXPECT_TRUE(screen->header()->visible());
    // "myPosition" is 0, which is no rank to show, even though the player's id is in the list.
    EXPECT_FALSE(screen->positionText()->visible());
    EXPECT_FALSE(screen->emptyMasterPanel()->visible());
}

TEST_F(RankingScreens, AHistoryRowWithoutReadableDuelsHasNoDeckViewAndTheOthersStillShow) {
    const std::int64_t me = open(false);
    // Builds one won game for the player against an opponent with id 0. A null argument leaves
    // "matches" out altogether, which gives the three rows a readable list, no list and a text cut
    // short.
    const auto match = [me](const json& matches) {
        json m = {{"jid_1", me},
                  {"jid_2", 0},
                  {"pseudo1", "Moi"},
                  {"pseudo2", "IA"},
                  {"j1_gagnant", 1},
                  {"j2_gagnant", 0},
                  {"j1_score", 3},
                  {"j2_score", 1},
                  {"debut", "2026-12-31 10:00:00"},
                  {"avatar1", nullptr},
                  {"avatar2", nullptr},
                  {"avatarPortail1", ""},
                  {"avatarPortail2", ""},
                  {"j1_deck", "[1,2,3,4,5]"},
                  {"j2_deck", "[6,7,8,9,10]"}};
        if (!matches.is_null()) {
            m["matches"] = matches;
        }
        return m;
    };
    script("History_getParties",
           {{"success", true}, {"parties", {match("[[1,6,0],[2,7,0],[3,8,0]]"), match(nullptr), match("[[1,6")}}});
    app->screenMgr()->chargerHistory();
    ASSERT_TRUE(waitFor([this] { return current<app::History>() && current<app::History>()->list(); }));
    advance(500);
    auto list = current<app::History>()->list();
    std::vector<std::shared_ptr<app::RdrPartieList>> rows;
    // The list can hold renderers that show none of the three entries, so the rows are picked by
    // their index and not by their place among the items.
    for (int i = 0; i < list->numItems(); ++i) {
        if (auto row = std::dynamic_pointer_cast<app::RdrPartieList>(list->getItemAt(i));
            row && row->indexRenderer >= 0 && row->indexRenderer < 3) {
            rows.push_back(row);
        }
    }
    ASSERT_EQ(rows.size(), 3u);
    for (const auto& row : rows) {
        SCOPED_TRACE(row->indexRenderer);
        EXPECT_TRUE(row->clip()->visible());
        // The outcome comes from the winner fields and the player's side, so it holds for the rows
        // without readable duels too.
        EXPECT_EQ(row->outcome(), app::RdrPartieList::Outcome::Win);
        row->toggle();
        // Tapping a row without readable duels opens nothing; row 0 alone has a deck view to show.
        EXPECT_EQ(row->deckViewShown(), row->indexRenderer == 0);
        EXPECT_EQ(row->hasDeckView(), row->indexRenderer == 0);
    }
    // The third tap shows the same deck view again without building it anew.
    auto first = std::find_if(rows.begin(), rows.end(), [](const auto& r) { return r->indexRenderer == 0; });
    // The view is open at this point, so the next toggle closes it and the one after opens it
    // again. Comparing the pointers shows that it is the same object.
    const auto built = (*first)->deckView();
    (*first)->toggle();
    (*first)->toggle();
    EXPECT_TRUE((*first)->deckViewShown());
    EXPECT_EQ((*first)->deckView(), built);
}

// A picture the stand-in serves, for the rows' avatars.
class RankingAvatars : public RankingScreens {
public:
    static void SetUpTestSuite() {
        std::ifstream in(DOZ_TEST_SOURCE_DIR "/tests/data/pictures/palette_trns.png", std::ios::binary);
        servedFiles().write("faces/face.png", std::string(std::istreambuf_iterator<char>(in), {}));
        startStandin();
    }
};

TEST_F(RankingAvatars, TheAvatarCachesHoldOnePictureASourceAndGoWithTheScreenVisitAfterVisit) {
    const std::int64_t me = open(false);
    const std::string face = standin().baseUrl() + "faces/face.png";
    json list = entries(6, me, 2);
    // All six rows point at one address, so a cache kept by source ends with one picture and a
    // cache kept by row would end with six.
    for (json& entry : list) {
        entry["avatar"] = face;
    }
    json match = {{"jid_1", me},          {"jid_2", 2},      {"pseudo1", "Moi"},
                  {"pseudo2", "Lui"},     {"j1_gagnant", 0}, {"j2_gagnant", 1},
                  {"j1_score", 1},        {"j2_score", 3},   {"debut", "2026-12-31 10:00:00"},
                  {"avatar1", nullptr},   {"avatar2", face}, {"avatarPortail1", ""},
                  {"avatarPortail2", ""}, {"matches", "[]"}, {"j1_deck", "[]"},
                  {"j2_deck", "[]"}};
    // The second visit shows that a cache emptied on leaving fills again, and that nothing adds up
    // from one visit to the next.
    for (int visit = 0; visit < 2; ++visit) {
        SCOPED_TRACE(visit);
        script("History_getClassements", {{"success", true}, {"classements", {list, list}}, {"myPosition", 3}});
        app->screenMgr()->chargerClassement();
        ASSERT_TRUE(waitFor([this] { return current<app::Classement>() && current<app::Classement>()->list(); }));
        ASSERT_TRUE(waitFor([] { return app::RdrJoueurClassementList::cachedAvatars() == 1; }));
        app->screenMgr()->chargerWelcome();
        ASSERT_TRUE(waitForScreen("welcome"));
        // Leaving the screen must empty the cache. The history rows below have a cache of their
        // own, which is checked in the same way.
        EXPECT_EQ(app::RdrJoueurClassementList::cachedAvatars(), 0u);

        script("History_getParties", {{"success", true}, {"parties", {match, match, match}}});
        app->screenMgr()->chargerHistory();
        ASSERT_TRUE(waitFor([this] { return current<app::History>() && current<app::History>()->list(); }));
        // Three games with the same opponent picture, and again a single entry. The player's own
        // avatar is null and adds none.
        ASSERT_TRUE(waitFor([] { return app::RdrPartieList::cachedAvatars() == 1; }));
        app->screenMgr()->chargerWelcome();
        ASSERT_TRUE(waitForScreen("welcome"));
        EXPECT_EQ(app::RdrPartieList::cachedAvatars(), 0u);
    }
}

} // namespace
} // namespace apptest
