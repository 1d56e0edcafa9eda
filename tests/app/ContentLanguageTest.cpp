#include "app/WholeAppDuelFixture.h"
#include "app/core/PopMessageMgr.h"
#include "app/core/ScreenMgr.h"
#include "app/gui/cards/CardBaseMc.h"
#include "app/gui/cards/CardGame.h"
#include "app/gui/game/GameAnimHandlers.h"
#include "app/gui/game/GameInterfaceDozuzeZO.h"
#include "app/gui/game/MatchMaking.h"
#include "app/gui/ligues/LigueMgr.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/MovieClip.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using app::GameInterfaceDozuzeZO;
using app::ScreenMgr;

// What the server gives a player to read follows the player's language as the interface does: the cards' and
// abilities' names, the league popup and the computer's name in a duel against it.
class ContentLanguage : public apptest::WholeAppWithDuels {
protected:
    void TearDown() override {
        app::LigueMgr::resetForTesting();
        WholeAppWithDuels::TearDown();
    }

    // Every text drawn at or below the object.
    static void textsBelow(const platform::DisplayObject& object, std::set<std::string>& out) {
        const std::string text = app::CardBaseMc::fieldText(&object);
        if (!text.empty()) {
            out.insert(text);
        }
        if (const auto* container = object.asContainer()) {
            for (int i = 0; i < container->numChildren(); ++i) {
                if (const auto child = container->getChildAt(i)) {
                    textsBelow(*child, out);
                }
            }
        }
    }
};

TEST_F(ContentLanguage, ThePlayersLanguageNamesCardsAbilitiesTheLeagueAndTheComputer) {
    struct Case {
        const char* device; // the device's language, which the app takes as its own
        const char* league; // the popup of a promotion to league 2
        const char* computer;
        const char* dodged; // the floating words of a fight, the interface's own texts
        // Of the five level-3 cards chosen below: a card's name and an ability of each.
        std::set<std::string> cards;
        std::set<std::string> abilities;
    };
    const std::vector<Case> cases = {
        {"en",
         "You have been moved up! You are now in the 'Silver' league.",
         "Computer",
         "3\n (Dodged!)",
         {"Legendary Sylfine", "Legendary Zerlane", "Legendary Koudou", "Legendary Brakka", "Legendary Lunelle"},
         {"Shield", "Frost", "Curse"}},
        {"fr",
         "Vous venez d'être surclassé ! Vous avez été replacé en ligue 'Argent'.",
         "IA",
         "3\n (Esquive !)",
         {"Sylfine légendaire", "Zerlane légendaire", "Koudou légendaire", "Brakka légendaire", "Lunelle légendaire"},
         {"Bouclier", "Gel", "Malédiction"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        if (app) {
            closeApp();
            app::LigueMgr::resetForTesting();
        }
        useLanguage(c.device);
        // Level 3 all: 27 of rank 3, 15 and 18 of rank 2, 3 and 6 of rank 1.
        const std::int64_t player =
            loginAs({{"cards", {{{"card", 27}}, {{"card", 15}}, {{"card", 18}}, {{"card", 3}}, {{"card", 6}}}},
                     {"chosen", {27, 15, 18, 3, 6}}});
        // Promoted into league 2: the home screen tells it.
        standin().control("POST", "/_control/leagues", {{"player", player}, {"points", 600}, {"status", 6}});
        ASSERT_TRUE(waitForScreen("welcome"));
        ASSERT_TRUE(waitFor([this] { return !popupMessage(app::LigueMgr::POPUP_TYPE).empty(); }));
        EXPECT_EQ(popupMessage(app::LigueMgr::POPUP_TYPE), c.league);
        app::PopMessageMgr::gI()->closeCurrentPopup();

        app::MatchMaking::playPve();
        ASSERT_TRUE(waitFor([this] { return screenKey() == ScreenMgr::KEY_GAMEINTERFACE; }));
        const auto duel =
            std::dynamic_pointer_cast<GameInterfaceDozuzeZO>(app->screenMgr()->getCurrentScreenInstance());
        ASSERT_TRUE(duel);
        EXPECT_EQ(duel->blockText("txt_pseudo_adversaire"), c.computer);
        EXPECT_EQ(app::GameAnimHandlers::damageText(3, {{"esquive", true}}), c.dodged);
        ASSERT_EQ(duel->bench(0).size(), 5u);
        std::set<std::string> names;
        std::set<std::string> texts;
        for (const auto& card : duel->bench(0)) {
            const auto holder = app::CardBaseMc::child(card->mcMain().get(), "txt_titre");
            ASSERT_TRUE(holder);
            names.insert(app::CardBaseMc::fieldText(app::CardBaseMc::child(holder.get(), "txt_titre").get()));
            textsBelow(*card, texts);
        }
        EXPECT_EQ(names, c.cards);
        for (const std::string& ability : c.abilities) {
            EXPECT_EQ(texts.count(ability), 1u) << ability;
        }
    }
}

} // namespace
