// Ranked duels against the computer on the real servers, then what the progression screens show of them: the
// player's row in the rankings, the match in the history with its deck view, a trophy's progress, and a league
// season that ends on the stand-in's clock.

#include "WholeAppDuelFixture.h"
#include "app/controls/HolderTrophees.h"
#include "app/core/PopMessageMgr.h"
#include "app/core/ScreenMgr.h"
#include "app/gui/amis/AmisText.h"
#include "app/gui/classement/Classement.h"
#include "app/gui/classement/ClassementLigue.h"
#include "app/gui/classement/RdrJoueurClassementList.h"
#include "app/gui/common/BtnSmall.h"
#include "app/gui/game/DuelPlay.h"
#include "app/gui/game/MatchMaking.h"
#include "app/gui/history/History.h"
#include "app/gui/history/RdrPartieList.h"
#include "app/gui/ligues/LigueMgr.h"
#include "app/gui/options/MenuPageParts.h"
#include "app/gui/player/PlayerInfos.h"
#include "app/gui/trophees/RdrTropheeList.h"
#include "app/gui/trophees/Trophees.h"
#include "framework/controls/TimerTextField.h"
#include "framework/i18n/Translator.h"
#include "ondrel/containers/UIListRenderer.h"
#include "platform/display/MovieClip.h"
#include "platform/text/TextField.h"

#include <string>

namespace apptest {
namespace {

using json = nlohmann::json;
using app::ScreenMgr;

// The text of an art's named text child (a text field, or a clip holding one named "txt").
std::string artText(const std::shared_ptr<platform::DisplayObject>& art, const char* child) {
    const std::string text = app::AmisText::get(art.get(), child);
    if (!text.empty()) {
        return text;
    }
    auto found = testsupport::AppSession::descendant(art, child);
    return found ? app::AmisText::get(found.get(), "txt") : std::string();
}

// The rows of a list now bound to an entry, in entry order.
template <class Row> std::vector<std::shared_ptr<Row>> boundRows(const ondrel::UIListRenderer& list) {
    std::vector<std::shared_ptr<Row>> rows;
    for (int i = 0; i < list.numItems(); ++i) {
        auto row = std::dynamic_pointer_cast<Row>(list.getItemAt(i));
        if (row && row->data() && !row->data()->empty() && row->indexRenderer >= 0) {
            rows.push_back(row);
        }
    }
    std::sort(rows.begin(), rows.end(),
              [](const auto& a, const auto& b) { return a->indexRenderer < b->indexRenderer; });
    return rows;
}

class ProgressionScreens : public WholeAppWithDuels {
protected:
    void TearDown() override {
        app::LigueMgr::resetForTesting();
        WholeAppWithDuels::TearDown();
    }
    // An administrator (the trophies are its screen) with five level-3 cards: its duels are ranked.
    std::int64_t open(bool ligues) {
        standin().control(
            "POST", "/_control/access",
            {{"amis", true}, {"defis", true}, {"ligues", ligues}, {"card_stats", true}, {"sounds", true}});
        const std::int64_t id =
            loginAs({{"admin", true},
                     {"cards", {{{"card", 27}}, {{"card", 15}}, {{"card", 18}}, {{"card", 3}}, {{"card", 6}}}},
                     {"chosen", {27, 15, 18, 3, 6}}});
        EXPECT_TRUE(waitForScreen("welcome"));
        return id;
    }
    void closePopups() {
        for (int i = 0; i < 10 && app::PopMessageMgr::gI()->currentDescriptor(); ++i) {
            app::PopMessageMgr::gI()->closeCurrentPopup();
            advance(800);
        }
    }
    // A whole duel against the computer, then home.
    void playDuel() {
        closePopups();
        app::MatchMaking::playPve();
        ASSERT_TRUE(waitFor([this] { return screenKey() == ScreenMgr::KEY_GAMEINTERFACE; }));
        auto duel = std::dynamic_pointer_cast<app::GameInterfaceDozuzeZO>(app->screenMgr()->getCurrentScreenInstance());
        ASSERT_TRUE(duel);
        ASSERT_TRUE(playToResult(*this, *duel)) << "round " << duel->round();
        advance(2000);
        closePopups();
        app->screenMgr()->chargerWelcome();
        ASSERT_TRUE(waitForScreen("welcome"));
        advance(1000);
    }
    template <class Screen> std::shared_ptr<Screen> current() const {
        return std::dynamic_pointer_cast<Screen>(app->screenMgr()->getCurrentScreenInstance());
    }
};

TEST_F(ProgressionScreens, ARankedDuelMovesThePlayerInTheRankingEntersTheHistoryAndRaisesATrophy) {
    const std::int64_t id = open(false);
    const auto duelsTrophy = [] { return app::HolderTrophees::gI()->getTropheeByID(3); };
    ASSERT_TRUE(duelsTrophy());
    EXPECT_EQ((*duelsTrophy())["progression"], 0);

    // Not ranked yet: the top, without the player.
    app->screenMgr()->chargerClassement();
    ASSERT_TRUE(waitFor([this] { return current<app::Classement>() && current<app::Classement>()->requests() > 0; }));
    auto before = current<app::Classement>();
    ASSERT_TRUE(waitFor([&] { return before->viewButton()->visible() || before->list(); }));
    EXPECT_FALSE(before->neighbourhoodView());
    EXPECT_EQ(before->title()->text(), framework::Translator::tr("_30_PREMIERS", "30 premiers joueurs*"));
    app->screenMgr()->chargerWelcome();
    ASSERT_TRUE(waitForScreen("welcome"));

    ASSERT_NO_FATAL_FAILURE(playDuel());
    const json rating = standin().control("GET", "/_control/ratings/" + std::to_string(id));
    ASSERT_EQ(rating["duels"], 1);

    app->screenMgr()->chargerClassement();
    ASSERT_TRUE(waitFor([this] { return current<app::Classement>() && current<app::Classement>()->list(); }));
    auto ranking = current<app::Classement>();
    EXPECT_TRUE(ranking->neighbourhoodView());
    EXPECT_EQ(ranking->positionText()->text(), "#" + std::to_string(rating["position"].get<int>()));
    advance(500);
    const auto rows = boundRows<app::RdrJoueurClassementList>(*ranking->list());
    const auto own = std::find_if(rows.begin(), rows.end(), [](const auto& row) {
        return row->frame() == app::RdrJoueurClassementList::kFrameOwnRow;
    });
    ASSERT_NE(own, rows.end());
    EXPECT_EQ(artText((*own)->clip(), "txt_score"),
              std::to_string(rating["elo"].get<int>()) + " " + framework::Translator::tr("_PTS_MIN", "pts*"));
    ASSERT_TRUE(ranking->countdown());
    EXPECT_TRUE(ranking->countdown()->visible());
    // The only player's row stands above the neighbourhood's first visible row; the top shows it.
    ranking->switchView();
    advance(300);
    shoot("classement.png");

    // The trophy of fifty duels counts this one; the match result brought it.
    EXPECT_EQ((*duelsTrophy())["progression"], 1);
    app->screenMgr()->chargerTrophees();
    ASSERT_TRUE(waitFor([this] { return current<app::Trophees>() != nullptr; }));
    advance(500);
    bool shown = false;
    for (const auto& row : boundRows<app::RdrTropheeList>(*current<app::Trophees>()->list())) {
        if ((*row->data())["id"] == 3) {
            EXPECT_EQ(row->progressText(), "1 / 50");
            EXPECT_EQ(row->gaugeFrame(), 2);
            shown = true;
        }
    }
    EXPECT_TRUE(shown);
    shoot("trophees.png");

    app->screenMgr()->chargerHistory();
    ASSERT_TRUE(waitFor([this] { return current<app::History>() && current<app::History>()->list(); }));
    auto history = current<app::History>();
    advance(500);
    const auto matches = boundRows<app::RdrPartieList>(*history->list());
    ASSERT_EQ(matches.size(), 1u);
    const auto& match = matches[0];
    const json& record = *match->data();
    EXPECT_EQ(record["jid_1"], id);
    const int mine = record["j1_score"];
    const int theirs = record["j2_score"];
    const char* expected = mine > theirs ? "fond_win" : (mine < theirs ? "fond_lose" : "fond_draw");
    EXPECT_EQ(app::RdrPartieList::frameLabel(match->outcome()), std::string(expected));
    EXPECT_EQ(artText(match->clip(), "txt_score_Joueur1"), std::to_string(mine));
    EXPECT_EQ(artText(history->title(), "txt"), framework::Translator::tr("_VOS_COMBATS", "VOS COMBATS*", "1"));
    const auto nickname = [&](const char* name) { return match->clip()->getChildByName(name); };
    const platform::Point home{nickname("pseudo")->x(), nickname("pseudo")->y()};
    // A tap turns the row into the deck view: the rounds played, framed, then the cards never played.
    tapOn(*match);
    ASSERT_TRUE(match->deckViewShown());
    ASSERT_TRUE(match->deckView());
    ASSERT_TRUE(match->shownDecks());
    const auto& decks = *match->shownDecks();
    ASSERT_EQ(decks.player.size(), 5u);
    ASSERT_EQ(decks.opponent.size(), 5u);
    const std::size_t rounds = json::parse(record["matches"].get<std::string>()).size();
    EXPECT_GE(rounds, 3u);
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(decks.player[i].frame == app::RdrPartieList::Frame::None, i >= rounds) << i;
    }
    // The nicknames stand clear of the deck view, which covers their places in the score view, and come back.
    for (const char* name : {"pseudo", "pseudo2"}) {
        EXPECT_TRUE(drawnBounds(*nickname(name)).intersection(drawnBounds(*match->deckView())).isEmpty()) << name;
    }
    shoot("history.png");
    // Each score stands whole in the row, clear of the cards beside it (its text is laid out once drawn).
    auto* view = match->deckView()->asContainer();
    ASSERT_NE(view, nullptr);
    const auto row = drawnBounds(*match->clip());
    int scores = 0;
    for (int i = 0; i < view->numChildren(); ++i) {
        const auto score = view->getChildAt(i);
        if (score->name().rfind("score_", 0) != 0) {
            continue;
        }
        ++scores;
        const auto drawn = drawnBounds(*score);
        EXPECT_TRUE(drawn.left() >= row.left() - 0.5 && drawn.right() <= row.right() + 0.5 &&
                    drawn.top() >= row.top() - 0.5 && drawn.bottom() <= row.bottom() + 0.5)
            << score->name() << " " << drawn.x << "," << drawn.y << " " << drawn.width << "x" << drawn.height << " row "
            << row.x << "," << row.y << " " << row.width << "x" << row.height;
        for (int j = 0; j < view->numChildren(); ++j) {
            const auto card = view->getChildAt(j);
            if (card->name().rfind("carte", 0) == 0) {
                EXPECT_TRUE(drawn.intersection(drawnBounds(*card)).isEmpty()) << score->name() << " " << card->name();
            }
        }
    }
    EXPECT_EQ(scores, 2);
    tapOn(*match);
    EXPECT_FALSE(match->deckViewShown());
    EXPECT_EQ(nickname("pseudo")->x(), home.x);
    EXPECT_EQ(nickname("pseudo")->y(), home.y);

    // Leaving the screens frees their avatar caches.
    app->screenMgr()->chargerWelcome();
    ASSERT_TRUE(waitForScreen("welcome"));
    EXPECT_EQ(app::RdrPartieList::cachedAvatars(), 0u);
    EXPECT_EQ(app::RdrJoueurClassementList::cachedAvatars(), 0u);
}

// A season of an hour on a stand-in whose sessions outlast it, so that its clock can be moved past the season's end.
class LeagueSeasons : public ProgressionScreens {
public:
    static void SetUpTestSuite() { startServers(0, {"--season-length", "3600", "--session-idle-seconds", "864000"}); }
};

TEST_F(LeagueSeasons, ASeasonsEndResetsTheDivisionShowsTheLeaguePopupAndGrantsItsRewardOnce) {
    const std::int64_t id = open(true);
    ASSERT_NO_FATAL_FAILURE(playDuel());
    app->screenMgr()->chargerClassement();
    ASSERT_TRUE(waitFor([this] { return current<app::ClassementLigue>() && current<app::ClassementLigue>()->list(); }));
    auto ranking = current<app::ClassementLigue>();
    EXPECT_TRUE(ranking->neighbourhoodView());
    EXPECT_EQ(ranking->title()->text(),
              framework::Translator::tr("_TITRE_CLASSEMENT_LIGUE", "Ligue {0}", app::LigueMgr::getName(1)));
    EXPECT_EQ(ranking->division()->text(),
              framework::Translator::tr("_TITRE_CLASSEMENT_DIVISION", "Division {0}", "1"));
    EXPECT_TRUE(ranking->header()->visible());
    ASSERT_TRUE(ranking->countdown());
    shoot("classement-ligue.png");

    const json season = standin().control("GET", "/_control/leagues/season");
    const std::int64_t cash = standin().control("GET", "/_control/players/" + std::to_string(id))["cash"];
    const std::int32_t shownCash = app->playerInfo()->nbCash();
    const std::int64_t now = standin().control("POST", "/_control/clock", {{"advance", 0}})["now"];
    standin().control("POST", "/_control/clock", {{"advance", season["fin"].get<std::int64_t>() - now + 1}});
    EXPECT_EQ(standin().control("GET", "/_control/players/" + std::to_string(id))["cash"], cash)
        << "nothing moves before someone asks";

    // Home: the end of the season in its popup; closing it grants the reward.
    app->screenMgr()->chargerWelcome();
    ASSERT_TRUE(waitFor([] {
        const auto& shown = app::PopMessageMgr::gI()->currentDescriptor();
        return shown && shown->type() == app::LigueMgr::POPUP_TYPE;
    }));
    const auto& popup = app::PopMessageMgr::gI()->currentDescriptor();
    EXPECT_EQ(popup->options()["popupHeight"], app::LigueMgr::kPopupHeightReward);
    EXPECT_EQ(popup->options()["endSeason"]["reward"], (json{{"type", "cash"}, {"value", 25}}));
    EXPECT_EQ(standin().control("GET", "/_control/players/" + std::to_string(id))["cash"], cash + 25);
    answerPopup(0);
    ASSERT_TRUE(waitFor([&] { return app->playerInfo()->nbCash() == shownCash + 25; }));

    // Once: home again tells nothing more and credits nothing more.
    app->screenMgr()->chargerClassement();
    ASSERT_TRUE(waitFor([this] { return current<app::ClassementLigue>() && current<app::ClassementLigue>()->list(); }));
    auto after = current<app::ClassementLigue>();
    ASSERT_TRUE(waitFor([&] { return after->unrankedPanel()->visible(); }));
    EXPECT_FALSE(after->header()->visible());
    EXPECT_FALSE(after->list()->visible());
    shoot("classement-ligue-non-classe.png");
    app->screenMgr()->chargerWelcome();
    ASSERT_TRUE(waitForScreen("welcome"));
    advance(3000);
    EXPECT_FALSE(app::PopMessageMgr::gI()->currentDescriptor() &&
                 app::PopMessageMgr::gI()->currentDescriptor()->type() == app::LigueMgr::POPUP_TYPE);
    EXPECT_EQ(standin().control("GET", "/_control/players/" + std::to_string(id))["cash"], cash + 25);
}

} // namespace
} // namespace apptest
