/*
 * Drives the event popups of the running app end to end: level-ups, unlocked cards, trophies,
 * league results and the rating prompt. A test starts the app, then causes a popup through a
 * scripted server tick, a direct call to the holder or league manager, or PopMessageMgr itself. It
 * then finds the content by name on the layer "popup" and compares texts, positions and classes.
 * Time moves when a test advances the clock, so slides, gauges and held presses are checked at
 * chosen moments. A popup has to be closed, and its slide given time, before the next one is
 * looked up under the same names.
 */
#include "app/core/dialogs/CarteDebloqueeDialog.h"
#include "app/core/dialogs/LevelUpDialog.h"
#include "app/core/dialogs/RaterBox.h"

#include "app/WholeAppFixture.h"
#include "app/controls/HolderBooster.h"
#include "app/controls/HolderCards.h"
#include "app/controls/HolderTrophees.h"
#include "app/gui/cards/CardBaseMc.h"
#include "app/gui/cards/CardPreview.h"
#include "app/gui/common/LabelTxt.h"
#include "app/gui/common/SlotCash.h"
#include "app/gui/common/SlotPlix.h"
#include "app/gui/ligues/LigueMgr.h"
#include "app/gui/trophees/RdrTropheeList.h"
#include "framework/mobile/RateBox.h"
#include "ondrel/containers/Layer.h"
#include "ondrel/containers/UIVGroup.h"
#include "ondrel/controls/UIFTEText.h"
#include "ondrel/core/managers/LayerManager.h"
#include "platform/core/Log.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Shape.h"
#include "platform/events/MouseEvent.h"
#include "platform/services/RecordingOpener.h"
#include "platform/storage/SharedObject.h"
#include "platform/text/TextField.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace apptest {
namespace {

using nlohmann::json;

std::string textOf(const std::shared_ptr<platform::DisplayObject>& shown) {
    if (auto label = std::dynamic_pointer_cast<ondrel::UIFTEText>(shown)) {
        return label->text().value_or("");
    }
    if (auto field = std::dynamic_pointer_cast<platform::TextField>(shown)) {
        return field->text();
    }
    return "<none>";
}

// The dialogs as the popup manager shows them in the running app, fed by the real stand-in's answers.
class EventDialogs : public WholeApp {
protected:
    void SetUp() override {
        // The base fixture is set up first; the sink then collects what is logged from here on,
        // not the lines of the base set-up.
        WholeApp::SetUp();
        platform::Log::setSink([this](platform::Log::Level, std::string_view text) { logLines.emplace_back(text); });
    }
    void TearDown() override {
        // The sink holds this fixture's pointer, so it is replaced before the fixture goes away; a
        // line logged later would otherwise be written into a destroyed vector.
        platform::Log::setSink({});
        WholeApp::TearDown();
    }
    // The object of that name on the layer "popup".
    static std::shared_ptr<platform::DisplayObject> onPopupLayer(const std::string& name) {
        // The search ends at the first layer with that name. Without such a layer the result is
        // null, which callers also use to check that a content is absent.
        for (const auto& layer : ondrel::LayerManager::getLayers()) {
            if (layer->name() == "popup") {
                return descendant(layer, name);
            }
        }
        return nullptr;
    }
    std::shared_ptr<app::CardPreview> openPreview() const {
        for (const auto& layer : ondrel::LayerManager::getLayers()) {
            // The layer's name is part of the loop condition, so other layers are skipped without
            // a nested test. Direct children alone are looked at: a preview nested deeper in a
            // popup would not be found.
            for (int i = 0; layer->name() == "popup" && i < layer->numChildren(); ++i) {
                if (auto preview = std::dynamic_pointer_cast<app::CardPreview>(layer->getChildAt(i))) {
                    return preview;
                }
            }
        }
        return nullptr;
    }
    std::string shownType() const {
        const auto& shown = app::PopMessageMgr::gI()->currentDescriptor();
        // No current popup gives an empty string, so comparing with "" checks that nothing is
        // shown, and a failed comparison prints the type that was there instead.
        return shown ? shown->type() : std::string();
    }
    // The app's next server tick answers this once.
    void nextTickAnswers(const json& answer) {
        // The answer has to be scripted before the clock moves, or the tick would get the usual
        // one. The 20 seconds then bring the tick about, and settling lets its effects arrive
        // before the caller looks.
        standin().control("POST", "/_control/script", {{"action", "Game_tick"}, {"answer", answer}});
        advance(20000);
        settle();
    }
    bool logged(const std::string& text) const {
        // Matches a part of a line, so a test can name the message without any prefix or suffix
        // around it.
        return std::any_of(logLines.begin(), logLines.end(),
                           [&](const std::string& line) { return line.find(text) != std::string::npos; });
    }
    static std::shared_ptr<ondrel::UIVGroup> trophyStack() {
        // Null both when nothing has that name and when the object is of another class; the tests
        // assert the result before counting rows.
        return std::dynamic_pointer_cast<ondrel::UIVGroup>(onPopupLayer("trophees"));
    }

    std::vector<std::string> logLines;
};

TEST_F(EventDialogs, ALevelUpOfAServerAnswerShowsTheLevelAndCrystalsAndLeavesOutARewardItCannotShow) {
    loginAs();
    ASSERT_TRUE(waitForScreen("welcome"));
    // The unknown reward stands between two others on purpose. The 5 crystals come after the
    // booster, so seeing them proves that the reward loop goes on past an entry it cannot show
    // instead of stopping there.
    nextTickAnswers({{"gains",
                      {{"new_level",
                        {{"new_level", 7},
                         {"rewards", json::array({{{"type", "refill_pe"}},
                                                  {{"type", "booster"}, {"amount", 1}},
                                                  {{"type", "cash"}, {"amount", 5}}})}}}}}});
    ASSERT_EQ(shownType(), "levelup") << "an unknown reward does not lose the popup";
    EXPECT_TRUE(logged("Reward de level up non géré (booster)"));
    auto content = onPopupLayer("levelUp");
    ASSERT_TRUE(content);
    // The clip is taken as the content's last child, so this lookup depends on nothing being added
    // above it.
    auto clip = std::dynamic_pointer_cast<platform::MovieClip>(
        content->asContainer()->getChildAt(content->asContainer()->numChildren() - 1));
    ASSERT_TRUE(clip);
    EXPECT_EQ(textOf(clip->getChildByName("txt_num_lvl")), "7");
    EXPECT_EQ(textOf(clip->getChildByName("txt_crystaux")), "5");
    // Scale and position are compared after 700 ms, the time by which the clip must have come to
    // rest at full size.
    advance(700);
    EXPECT_DOUBLE_EQ(clip->scaleX(), 1);
    EXPECT_DOUBLE_EQ(clip->y(), -100);
    EXPECT_DOUBLE_EQ(clip->x(), 0);
    shoot("level-up.png");
}

TEST_F(EventDialogs, UnlockedHeroesShowTheirPortraitsInOrderAndATapOpensThatCard) {
    loginAs();
    ASSERT_TRUE(waitForScreen("welcome"));
    std::vector<std::int64_t> ids;
    for (const auto& record : app->cardHolder()->getGlobalList()) {
        // Keeps the first three ids in catalogue order. The assertion on the size below guards the
        // indexing in the later loop, should the account hold fewer cards.
        if (ids.size() < 3) {
            ids.push_back((*record)["id"].get<std::int64_t>());
        }
    }
    ASSERT_EQ(ids.size(), 3u);
    // The ids travel in the popup's JSON data, so this path needs no server event. The single
    // button "Continuer" has no action of its own.
    app::PopMessageMgr::gI()->showCustomMessage("carte_debloquee", "", {}, {{"Continuer", {}}},
                                                {{"no_bg", true}, {"idCartesDebloquees", ids}});
    auto row = onPopupLayer("portraits");
    ASSERT_TRUE(row);
    ASSERT_EQ(row->asContainer()->numChildren(), 3);
    for (int i = 0; i < 3; ++i) {
        // The name carries the card's id, so comparing by index checks the order as well as the
        // choice: child 0 must be the first id given, child 2 the last.
        EXPECT_EQ(row->asContainer()->getChildAt(i)->name(), "portrait" + std::to_string(ids[i]));
    }
    auto second = row->asContainer()->getChildAt(1);
    advance(1000); // the popup's slide
    tapOn(*second);
    auto preview = openPreview();
    ASSERT_TRUE(preview) << "the preview lies above the popup";
    EXPECT_TRUE(app::PopMessageMgr::gI()->currentDescriptor()) << "the popup stays";
}

// Trophy events reach only administrators' apps.
TEST_F(EventDialogs, AWonTrophyIsShownFromTheHeldRecordOrFetchedOnceAndThenHeld) {
    loginAs({{"admin", true}});
    ASSERT_TRUE(waitForScreen("welcome"));
    const auto& holder = app::HolderTrophees::gI();
    ASSERT_TRUE(holder->getTropheeByID(1));
    // The trophy 2 is not held yet: the popup asks the stand-in for it.
    json kept = json::array();
    // The held list is rebuilt without trophy 2, so that of the two events below one can be
    // answered from memory and the other needs a request.
    for (const auto& record : holder->getTrophees()) {
        if ((*record)["id"] != 2) {
            kept.push_back(*record);
        }
    }
    holder->setTrophees(kept);
    ASSERT_FALSE(holder->getTropheeByID(2));

    // Both wins arrive in one answer. They are shown as two popups in the order of the array, the
    // second one after the first is closed.
    nextTickAnswers(
        {{"tropheesDeclenchement", json::array({{{"type", "success"}, {"id", 1}}, {{"type", "success"}, {"id", 2}}})}});
    ASSERT_EQ(shownType(), "trophee");
    struct Expected {
        int id;
        const char* name;
        const char* xp;
    };
    for (const Expected& e : {Expected{1, "First duel", "20 XP"}, Expected{2, "First victory", "30 XP"}}) {
        SCOPED_TRACE(e.id);
        settle();
        // The content of trophy 2 depends on a server answer, so the test waits for it to appear
        // instead of expecting it at once.
        ASSERT_TRUE(waitFor([] { return onPopupLayer("tropheeGagne") != nullptr; }));
        EXPECT_EQ(std::dynamic_pointer_cast<app::LabelTxt>(onPopupLayer("titre"))->text(),
                  framework::Translator::tr("_BRAVO_TROPHEE", "Bravo !"));
        EXPECT_EQ(std::dynamic_pointer_cast<app::LabelTxt>(descendant(onPopupLayer("tropheeGagne"), "nom"))->text(),
                  e.name);
        auto picture = std::dynamic_pointer_cast<app::UiBitmapDatas>(descendant(onPopupLayer("tropheeGagne"), "image"));
        ASSERT_TRUE(picture);
        // The picture's id is that of the trophy, which tells the second popup's content from a
        // leftover of the first.
        EXPECT_EQ(picture->id, e.id);
        EXPECT_TRUE(waitFor([&] { return picture->isLoaded; })) << "the stand-in serves the trophy's picture";
        EXPECT_TRUE(std::dynamic_pointer_cast<app::SlotCash>(descendant(onPopupLayer("tropheeGagne"), "cash")));
        EXPECT_EQ(textOf(descendant(descendant(onPopupLayer("tropheeGagne"), "xp"), "txt")), e.xp);
        EXPECT_TRUE(onPopupLayer("pivotLumiere"));
        // The angle is remembered first and compared 300 ms later, so the check holds whatever the
        // speed or direction of the turn.
        const double turned = onPopupLayer("pivotLumiere")->rotation();
        advance(300);
        EXPECT_NE(onPopupLayer("pivotLumiere")->rotation(), turned) << "the light turns while shown";
        // The held record must be marked as owned. For trophy 2, which was removed above, this
        // also proves that the fetched record went into the holder.
        EXPECT_EQ((*holder->getTropheeByID(e.id))["possede"], 1);
        app::PopMessageMgr::gI()->closeCurrentPopup();
        // Gives the closing popup time to leave, so the lookups of the next pass find the new
        // content and not the old one under the same names.
        advance(1000);
    }
    // The whole list of requests is compared: a fetch for trophy 1, or a second one for trophy 2,
    // would make it differ from the single call with the argument 2.
    EXPECT_EQ(requestsOf("TropheeGateway_get_trophee_by_id"), (std::vector<json>{json::array({2})}))
        << "only the trophy not held was fetched";
}

TEST_F(EventDialogs, ATrophyFetchedForAPopupThatClosedMeanwhileIsKeptButNotShown) {
    loginAs({{"admin", true}});
    ASSERT_TRUE(waitForScreen("welcome"));
    const auto& holder = app::HolderTrophees::gI();
    // With an empty holder, trophy 3 has to be requested.
    holder->setTrophees(json::array());
    // The delay of 500 ms leaves room to close the popup while the answer is still on its way.
    standin().setFault({{"kind", "delay"}, {"delayMs", 500}, {"action", "TropheeGateway_get_trophee_by_id"}});
    app::PopMessageMgr::gI()->showCustomMessage("trophee", "", {}, {{"Continuer", {}}},
                                                {{"no_bg", true}, {"data", {{"type", "success"}, {"id", 3}}}});
    // This pointer keeps the stack alive after the popup is gone, so its children can still be
    // counted once the late answer has come.
    auto stack = trophyStack();
    ASSERT_TRUE(stack);
    EXPECT_EQ(stack->numChildren(), 0) << "nothing until the trophy comes";
    app::PopMessageMgr::gI()->closeCurrentPopup();
    // One second is longer than the delay, so the answer reaches a popup that is already closed.
    advance(1000);
    settle();
    EXPECT_TRUE(holder->getTropheeByID(3)) << "the fetched trophy is held for later popups";
    EXPECT_EQ(stack->numChildren(), 0) << "the closed popup shows nothing late";
    EXPECT_FALSE(onPopupLayer("tropheeGagne"));
    // A further popup must still come up, which shows that the late answer did not leave the
    // manager stuck.
    app::PopMessageMgr::gI()->showAlertMessage("after");
    EXPECT_EQ(popupMessage(), "after");
}

TEST_F(EventDialogs, ProgressRowsAnimateFromTheOldValueToTheNewOneOneAfterTheOther) {
    loginAs({{"admin", true}});
    ASSERT_TRUE(waitForScreen("welcome"));
    // Trophy 5 has the target 10, trophy 3 the target 50. The events go straight to the holder, as the gateway
    // hands them over, so that the clock starts with the popup.
    app::HolderTrophees::gI()->handleGatewayResult(
        {{"tropheesDeclenchement",
          json::array({{{"type", "progress"}, {"id", 5}, {"value", 5}, {"old_value", 2}},
                       {{"type", "progress"}, {"id", 999}, {"value", 1}, {"old_value", 0}},
                       {{"type", "progress"}, {"id", 3}, {"value", 10}, {"old_value", 10}}})}});
    ASSERT_EQ(shownType(), "trophee");
    auto stack = trophyStack();
    ASSERT_TRUE(stack);
    ASSERT_EQ(stack->numChildren(), 2) << "a trophy that is not held gives no row";
    auto moving = std::dynamic_pointer_cast<app::RdrTropheeList>(stack->getChildAt(0));
    auto still = std::dynamic_pointer_cast<app::RdrTropheeList>(stack->getChildAt(1));
    ASSERT_TRUE(moving && still);
    EXPECT_EQ(moving->progressText(), "2 / 10");
    EXPECT_EQ(moving->gaugeFrame(), 20);
    EXPECT_EQ(moving->nameText(), "Collector");
    EXPECT_EQ(still->progressText(), "10 / 50") << "the same percent: the new value at once";
    EXPECT_EQ(still->gaugeFrame(), 20);
    // 900 ms is just short of the one second wait, so the gauge must still stand at its old value.
    advance(900);
    EXPECT_EQ(moving->gaugeFrame(), 20) << "the first row waits a second";
    // Now 2200 ms have passed in all, enough for the wait and the whole movement, so text and
    // gauge are both at the end value.
    advance(1300);
    EXPECT_EQ(moving->progressText(), "5 / 10");
    EXPECT_EQ(moving->gaugeFrame(), 50);
    EXPECT_EQ(still->gaugeFrame(), 20);
    // A key that is absent reads as a JSON null here. Had the popup written the event's old_value
    // into the shared record, this would be 2 and later users of the holder would see it.
    EXPECT_EQ((*app::HolderTrophees::gI()->getTropheeByID(5)).value("old_value", json()), json())
        << "the rows animate copies of the held records";
}

TEST_F(EventDialogs, ATrophyRowShowsItsProgressAndAHeldPressShowsItsTooltip) {
    loginAs();
    ASSERT_TRUE(waitForScreen("welcome"));
    struct Case {
        const char* what;
        json record;
        std::string text;
        int gauge;
        bool grey;
        double colourShare; // of the row's height, from its bottom; -1: the colour copy whole
    };
    const json base = {{"id", 5}, {"version", 1}, {"id_nom", 3005}, {"id_description", 3105}};
    // Starts from a copy of the base record, and the given keys are added or replace its own, so
    // one case cannot leak into the next.
    const auto with = [&](json more) {
        json r = base;
        r.update(more);
        return r;
    };
    // The gauge is a percentage with 1 as its lowest expected frame: 3 of 10 gives 30, while 0 of
    // 1 gives 1. A target of 0 cannot be divided by and counts as no progress, even with a
    // progression of 4. Ownership is accepted both as the number 1 and as true.
    const std::vector<Case> cases = {
        {"under way", with({{"target", 10}, {"progression", 3}}), "3 / 10", 30, true, 0.3},
        {"owned", with({{"target", 10}, {"progression", 10}, {"possede", 1}}), "Completed", 100, false, -1},
        {"owned, as the stand-in says it", with({{"target", 10}, {"progression", 10}, {"possede", true}}), "Completed",
         100, false, -1},
        {"a single step not owned", with({{"target", 1}, {"progression", 0}}), "Uncompleted", 1, true, 0},
        {"a target of 0", with({{"target", 0}, {"progression", 4}}), "Uncompleted", 1, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto row = std::make_shared<app::RdrTropheeList>(600, 130);
        row->setData(std::make_shared<json>(c.record));
        EXPECT_EQ(row->progressText(), c.text);
        EXPECT_EQ(row->gaugeFrame(), c.gauge);
        EXPECT_EQ(row->greyImage()->visible(), c.grey);
        EXPECT_EQ(row->colourImage()->id, 5);
        if (c.colourShare < 0) {
            EXPECT_FALSE(row->colourImage()->mask());
        } else {
            EXPECT_EQ(row->colourImage()->mask().get(), row->colourMask().get());
            // The bounds are taken in the row's own coordinates, where the bottom edge lies at
            // 130. A share of 0.3 gives a mask 39 high, reaching from 91 down to 130.
            const auto box = row->colourMask()->getBounds(row.get());
            EXPECT_NEAR(box.height, 130 * c.colourShare, 0.5);
            // A mask without height has no meaningful bottom edge, so its position is checked for
            // shares above zero alone.
            if (c.colourShare > 0) {
                EXPECT_NEAR(box.y + box.height, 130, 0.5) << "the colour rises from the bottom";
            }
        }
    }

    // In a progress popup, a held press opens the tooltip with the description and rewards; a release closes it; a
    // press that moves first (a scroll) opens nothing.
    app::PopMessageMgr::gI()->showCustomMessage(
        "trophee", "", {}, {{"Continuer", {}}},
        {{"no_bg", true},
         {"type", "progress"},
         {"trophees", json::array({{{"id", 5}, {"value", 3}, {"old_value", 3}}})}});
    advance(1000); // the popup's slide
    auto row = std::dynamic_pointer_cast<app::RdrTropheeList>(trophyStack()->getChildAt(0));
    ASSERT_TRUE(row);
    auto& stage = runtime->stage();
    // The pointer calls take stage coordinates, so the row's centre is converted first. This is
    // done after the slide, or the press would land where the row no longer is.
    const auto middle = row->localToGlobal({row->width() / 2, row->height() / 2});
    stage.pointerMove(middle.x, middle.y);
    stage.pointerDown(middle.x, middle.y);
    // The press has to be held for a while before the tooltip opens; 200 ms is enough for that.
    advance(200);
    ASSERT_TRUE(row->tooltipOpen());
    EXPECT_EQ(std::dynamic_pointer_cast<app::LabelTxt>(descendant(row->tooltip(), "description"))->text(),
              "Own 10 cards.");
    auto rewards = descendant(row->tooltip(), "recompenses");
    ASSERT_TRUE(rewards);
    EXPECT_EQ(rewards->asContainer()->numChildren(), 2) << "the crystals and the experience";
    EXPECT_EQ(textOf(descendant(descendant(rewards, "xp"), "txt")), "100 XP");
    EXPECT_FALSE(row->filters().empty()) << "the row glows";
    stage.pointerUp(middle.x, middle.y);
    // No time passes between the release and this check: tooltip and glow must go at once.
    EXPECT_FALSE(row->tooltipOpen());
    EXPECT_TRUE(row->filters().empty());
    stage.pointerDown(middle.x, middle.y);
    // The finger moves 30 up before the hold time has run out, which must cancel the pending
    // tooltip and not merely delay it, as the 200 ms that follow show.
    stage.pointerMove(middle.x, middle.y - 30);
    advance(200);
    EXPECT_FALSE(row->tooltipOpen());
    stage.pointerUp(middle.x, middle.y - 30);
}

TEST_F(EventDialogs, LeaguePopupsShowTheLeagueOfTheBlockAndTheSeasonsReward) {
    loginAs();
    ASSERT_TRUE(waitForScreen("welcome"));
    ASSERT_EQ(app::LigueMgr::getName(2), "Silver") << "the table and names of the stand-in's start-up data";
    const auto cards = app->cardHolder()->getGlobalList();
    ASSERT_FALSE(cards.empty());
    // The card and booster rewards use ids from the loaded catalogues, so they can be resolved
    // whatever data the server sends.
    const json cardId = (*cards.front())["id"];
    const auto& boosters = app->holderBoosters()->getBoosterList();
    ASSERT_FALSE(boosters.empty());
    const json boosterId = (*boosters.front())["id"];
    struct Case {
        const char* what;
        json block;
        int icon; // icon id, 0: none
        double iconX;
        double messageX;
        double messageWidth;
        std::string reward; // the reward's class, empty: none
    };
    // Just the reward varies between the blocks built here, so a difference among these cases
    // comes from the reward.
    const auto endSeason = [](json reward) {
        return json{{"moved", true},
                    {"status", 8},
                    {"idLigue", 1},
                    {"endSeason", {{"ligue", 2}, {"position", 7}, {"season", 4}, {"reward", std::move(reward)}}}};
    };
    // An icon beside the message costs it room: with the icon at -70 the text starts at 180 and is
    // 410 wide, without one it starts at 0 and takes all 600. At the season's end the icon stands
    // elsewhere, so the text keeps its full width. A card that cannot be found drops the reward
    // but not the popup.
    const std::vector<Case> cases = {
        {"a promotion", {{"moved", true}, {"status", 6}, {"idLigue", 2}}, 200, -70, 180, 410, ""},
        {"an entry without a league", {{"moved", true}, {"status", 3}, {"idLigue", 0}}, 0, 0, 0, 600, ""},
        {"plix at the season's end", endSeason({{"type", "plix"}, {"value", 300}}), 203, 175, 0, 600, "SlotPlix"},
        {"crystals", endSeason({{"type", "cash"}, {"value", 40}}), 203, 175, 0, 600, "SlotCash"},
        {"a card", endSeason({{"type", "card"}, {"value", cardId}}), 203, 175, 0, 600, "CardBaseMc"},
        {"a booster", endSeason({{"type", "booster"}, {"value", boosterId}}), 203, 175, 0, 600, "UiBitmapDatas"},
        {"a card not in the catalogue", endSeason({{"type", "card"}, {"value", 987654}}), 203, 175, 0, 600, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        app::LigueMgr::traitementResult(c.block);
        ASSERT_EQ(shownType(), "ligue");
        // The presence of endSeason, not the status, decides which of the two contents is
        // expected.
        const bool end = c.block.contains("endSeason");
        auto content = onPopupLayer(end ? "ligueFinSaison" : "ligue");
        ASSERT_TRUE(content);
        auto icon = std::dynamic_pointer_cast<app::UiBitmapDatas>(descendant(content, "icone"));
        if (c.icon == 0) {
            EXPECT_FALSE(icon);
        } else {
            ASSERT_TRUE(icon);
            EXPECT_EQ(icon->id, c.icon);
            EXPECT_DOUBLE_EQ(icon->x(), c.iconX);
            EXPECT_TRUE(waitFor([&] { return icon->isLoaded; })) << "the stand-in serves the league's icon";
        }
        auto message = std::dynamic_pointer_cast<app::LabelTxt>(descendant(content, "message"));
        ASSERT_TRUE(message);
        EXPECT_DOUBLE_EQ(message->x(), c.messageX);
        EXPECT_DOUBLE_EQ(message->width(), c.messageWidth);
        if (end) {
            // Each case with an endSeason also names an icon, so the pointer was asserted above
            // and can be used here.
            EXPECT_EQ(icon->y(), -150);
            EXPECT_TRUE(descendant(content, "nouvelleSaison"));
            EXPECT_EQ(content->height(), 700);
            auto reward = descendant(content, "recompense");
            // Compares two truth values, so it fails both for a missing reward and for one shown
            // where none is expected.
            EXPECT_EQ(reward != nullptr, !c.reward.empty());
            if (c.reward == "SlotPlix") {
                EXPECT_TRUE(std::dynamic_pointer_cast<app::SlotPlix>(reward));
            } else if (c.reward == "SlotCash") {
                // A cast to SlotCash would also succeed for a class derived from it, so SlotPlix
                // is ruled out explicitly.
                EXPECT_TRUE(std::dynamic_pointer_cast<app::SlotCash>(reward) &&
                            !std::dynamic_pointer_cast<app::SlotPlix>(reward));
            } else if (c.reward == "CardBaseMc") {
                EXPECT_TRUE(std::dynamic_pointer_cast<app::CardBaseMc>(reward));
            } else if (c.reward == "UiBitmapDatas") {
                auto picture = std::dynamic_pointer_cast<app::UiBitmapDatas>(reward);
                ASSERT_TRUE(picture);
                EXPECT_EQ(picture->type(), app::UiBitmapDatas::TYPE_BOOSTER);
                // The picture's id is wrapped in JSON so that it is compared by value with the id
                // as the catalogue holds it.
                EXPECT_EQ(json(picture->id), boosterId);
            }
            // The run's Facebook session shares the season's end.
            EXPECT_TRUE(descendant(content, "btnPublish"));
        } else {
            EXPECT_EQ(textOf(descendant(descendant(content, "titre"), "txt")),
                      framework::Translator::tr("_TITRE_CLASSEMENT_LIGUE", "Ligue {0}",
                                                app::LigueMgr::getName(c.block["idLigue"].get<int>())));
        }
        app::PopMessageMgr::gI()->closeCurrentPopup();
        advance(1000);
    }
}

// The rating prompt's own buttons; the mail's texts reach the composer percent-encoded.
TEST_F(EventDialogs, TheRatingPromptsAnswersRateWriteOrSilenceIt) {
    auto counts = platform::SharedObject::getLocal("000000000com.dozuzezo.app");
    auto opener = std::make_shared<platform::RecordingOpener>();
    // The recorder takes the opener's place until the end of this test. It is installed before the
    // launch, so links are noted down instead of being opened.
    platform::ServiceProvider<platform::Opener>::Scope scope(platform::Opener::provider(),
                                                             std::static_pointer_cast<platform::Opener>(opener));
    launch();
    settle();
    app->initNext();
    settle();
    // The texts hold characters that would break a mail link: a bare & or = would start or split a
    // parameter. Encoded, & becomes %26, = becomes %3D, a space %20 and the line break %0A, while
    // é takes two bytes in UTF-8 and becomes %C3%A9.
    framework::Translator::setTranslation("_RATEBOX_MAIL_SUBJECT", std::string("Avis & idées"));
    framework::Translator::setTranslation("_RATEBOX_MAIL_BODY", std::string("Bonjour,\ncc=all@x.test"));
    const struct {
        const char* button;
        std::vector<std::string> opened;
        bool neverRemind;
    } answers[] = {
        {"_RATEBOX_5ETOILES", {"market://details?id=com.dozuzezo.app&reviewId=0"}, false},
        {"_RATEBOX_4ETOILES",
         {"mailto:support@dozuzezo.invalid?subject=Avis%20%26%20id%C3%A9es&body=Bonjour%2C%0Acc%3Dall%40x.test"},
         true},
        {"_RATEBOX_NON", {}, true},
    };
    for (const auto& a : answers) {
        SCOPED_TRACE(a.button);
        // The flag is reset in each pass; otherwise the true left by the four-star answer would
        // make the refusal's check pass by itself.
        counts->data()[framework::RateBox::NEVER_REMIND] = false;
        opener->calls().clear();
        app->showRater();
        ASSERT_EQ(shownType(), "rater");
        EXPECT_TRUE(app::PopMessageMgr::gI()->currentDescriptor()->boutons().empty()) << "the answers are its own";
        advance(1000);
        auto button = onPopupLayer(a.button);
        ASSERT_TRUE(button);
        tapOn(*button);
        // Checked straight after the tap, before the clock moves: the prompt stops being the
        // current popup at once, even if its slide takes longer.
        EXPECT_EQ(shownType(), "") << "each answer closes the prompt";
        EXPECT_EQ(opener->opened(), a.opened);
        EXPECT_EQ(counts->data()[framework::RateBox::NEVER_REMIND], a.neverRemind);
        advance(1000);
    }
    // A follow-up given with the prompt runs after five stars only, once.
    int followed = 0;
    for (const char* button : {"_RATEBOX_NON", "_RATEBOX_5ETOILES"}) {
        SCOPED_TRACE(button);
        // The popup's data is JSON and cannot carry a function, so the callback is kept aside and
        // the popup gets its id.
        const auto id = app::RaterBox::keepOpenedCallback([&followed] { ++followed; });
        app::PopMessageMgr::gI()->showCustomMessage("rater", "?", {}, {},
                                                    {{"popupHeight", 600}, {"openedCallback", id}});
        advance(1000);
        tapOn(*onPopupLayer(button));
        advance(1000);
    }
    // The refusal comes first and must not run its callback, so the single call counted here is
    // that of the five stars.
    EXPECT_EQ(followed, 1);

    // Five stars while another popup waits: that one shows at once and the store's page opens.
    opener->calls().clear();
    // The prompt is shown first, so the alert has to wait behind it until an answer is given.
    app->showRater();
    app::PopMessageMgr::gI()->showAlertMessage("waiting");
    advance(1000);
    tapOn(*onPopupLayer("_RATEBOX_5ETOILES"));
    EXPECT_EQ(popupMessage(), "waiting");
    EXPECT_EQ(opener->opened().size(), 1u);
    // Empties the stored counters, so the flag set here does not carry over to whatever uses the
    // same storage next.
    counts->clear();
}

} // namespace
} // namespace apptest
