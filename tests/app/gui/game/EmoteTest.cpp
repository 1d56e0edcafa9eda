/*
 * Drives the emote fan, the button that opens it and the bubbles over the players. EmoteChooser
 * keeps one static table of emotes, which is set first; a chooser or a layer is then built from
 * it. A tapped emote leaves the chooser as a CHANGE event, and in the layer a tap sends the id
 * through the send callback and starts the button's cool-down. Received emotes take the other
 * path, from receiveEmote to Emote children that open after a delay and are destroyed when they
 * go. The tests move the runtime's clock, since delays and cool-downs run on it.
 */
#include "app/gui/emotes/Emote.h"
#include "app/gui/emotes/EmoteChooser.h"
#include "app/gui/emotes/EmoteLayer.h"

#include "DuelRecording.h"
#include "GameFixture.h"
#include "app/Globals.h"
#include "framework/events/CustomEvent.h"
#include "ondrel/controls/UIBitmap.h"
#include "platform/events/MouseEvent.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <any>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace apptest {
namespace {

namespace fs = std::filesystem;

class EmoteTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        nlohmann::json list = nlohmann::json::array();
        for (int id = 1; id <= 5; ++id) {
            list.push_back({{"id", id}, {"url", fmt::format("e{}.png", id)}, {"version", 2}, {"sound", "_hehe"}});
        }
        // Index 1 is id 2. The other records have no owned key and still count as owned; it is the
        // explicit 0 that keeps this one out of the fan.
        list[1]["owned"] = 0;
        app::EmoteChooser::setEmotesList(list);
    }
    void TearDown() override {
        // The table is static and outlives the fixture, so it is emptied for the tests that
        // follow.
        app::EmoteChooser::setEmotesList(nlohmann::json::array());
        GameFixture::TearDown();
    }
    // Id 11 makes the viewer the first player, and -1 makes a spectator.
    std::shared_ptr<app::EmoteLayer> layer(int ownId = 11) {
        app::EmoteLayer::Setup setup;
        setup.width = 768;
        setup.height = 1024;
        setup.playerBlockTop = 800;
        setup.firstPlayerId = 11;
        setup.ownUserId = ownId;
        setup.send = [this](const nlohmann::json& params) { sent.push_back(params); };
        auto l = std::make_shared<app::EmoteLayer>(setup);
        runtime->stage().addChild(l);
        return l;
    }
    static void click(platform::DisplayObject& target) {
        platform::MouseEvent event(platform::MouseEvent::CLICK);
        target.dispatchEvent(event);
    }
    static std::vector<std::shared_ptr<app::Emote>> bubbles(const app::EmoteLayer& l) {
        std::vector<std::shared_ptr<app::Emote>> out;
        for (int i = 0; i < l.numChildren(); ++i) {
            if (auto e = std::dynamic_pointer_cast<app::Emote>(l.getChildAt(i))) {
                out.push_back(e);
            }
        }
        return out;
    }

    std::vector<nlohmann::json> sent;
};

TEST_F(EmoteTest, TheFanHoldsTheOwnedEmotesInOrderOfIdAndSendsTheTappedOne) {
    auto chooser = std::make_shared<app::EmoteChooser>();
    runtime->stage().addChild(chooser);
    std::vector<int> ids;
    for (const auto& e : chooser->emotes()) {
        ids.push_back(e->id());
        EXPECT_TRUE(e->clickable());
    }
    EXPECT_EQ(ids, (std::vector<int>{1, 3, 4, 5}));
    int chosen = 0;
    framework::ListenerMgr::addListener(
        chooser, app::EmoteChooser::CHANGE, platform::Listener::function([&](platform::Event& event) {
            // The event carries the id as an int inside std::any; any_cast throws if the type is
            // another, even another integer type.
            chosen = std::any_cast<int>(dynamic_cast<framework::CustomEvent&>(event).data);
        }));
    click(*chooser->emotes()[2]);
    EXPECT_EQ(chosen, 4);
    chooser->open();
    advance(300);
    // Positions are fractions of 200: x is -80 for the first emote and 10 for the second, and the
    // fourth stands at y = -432, three steps of 144 up.
    EXPECT_DOUBLE_EQ(chooser->emotes()[0]->x(), -0.4 * 200);
    EXPECT_DOUBLE_EQ(chooser->emotes()[1]->x(), 0.05 * 200);
    EXPECT_DOUBLE_EQ(chooser->emotes()[3]->y(), -3 * 0.72 * 200);
    std::weak_ptr<app::Emote> first = chooser->emotes()[0];
    chooser->garbage();
    EXPECT_TRUE(chooser->emotes().empty());
    EXPECT_EQ(chooser->numChildren(), 0);
    // Someone may still hold the emote, so being marked for destruction counts as much as being
    // freed.
    EXPECT_TRUE(first.expired() || first.lock()->isDestroying());
}

TEST_F(EmoteTest, PointerOverBrightensAnEmoteAndAPressGlowsUntilTheStageHearsTheRelease) {
    auto chooser = std::make_shared<app::EmoteChooser>();
    runtime->stage().addChild(chooser);
    auto& emote = *chooser->emotes()[0];
    platform::MouseEvent over(platform::MouseEvent::ROLL_OVER);
    emote.dispatchEvent(over);
    EXPECT_DOUBLE_EQ(emote.colorTransform().redMultiplier, 1.5);
    platform::MouseEvent out(platform::MouseEvent::ROLL_OUT);
    emote.dispatchEvent(out);
    EXPECT_DOUBLE_EQ(emote.colorTransform().redMultiplier, 1);
    platform::MouseEvent down(platform::MouseEvent::MOUSE_DOWN);
    emote.dispatchEvent(down);
    EXPECT_EQ(emote.filters().size(), 1U);
    platform::MouseEvent up(platform::MouseEvent::MOUSE_UP);
    // The release is sent to the stage and not to the emote, since the pointer may have left the
    // emote by then.
    runtime->stage().dispatchEvent(up);
    EXPECT_TRUE(emote.filters().empty());
    // The release listener went with it: a second press glows again.
    emote.dispatchEvent(down);
    EXPECT_EQ(emote.filters().size(), 1U);
}

TEST_F(EmoteTest, SendingCoolsTheButtonDownForThreeSeconds) {
    auto l = layer();
    ASSERT_TRUE(l->hasButton());
    click(*l->button());
    EXPECT_TRUE(l->chooserOpen());
    EXPECT_TRUE(l->backdrop()->visible());
    click(*l->chooser()->emotes()[1]);
    EXPECT_EQ(sent, std::vector<nlohmann::json>{nlohmann::json::array({3})});
    EXPECT_FALSE(l->chooserOpen());
    EXPECT_FALSE(l->button()->useHandCursor());
    EXPECT_DOUBLE_EQ(l->button()->colorTransform().redMultiplier, 0.2);
    advance(2000);
    // Cleared so that the list holds the sound of the next click alone: the button still clicks
    // while cooling down, but opens nothing.
    played.clear();
    click(*l->button());
    EXPECT_EQ(played, std::vector<std::string>{"_clic"});
    EXPECT_FALSE(l->chooserOpen());
    // At 3 s by the clock the chooser opens again; the button's look comes back on the next frame.
    advance(1000);
    click(*l->button());
    EXPECT_TRUE(l->chooserOpen());
    advance(50);
    EXPECT_TRUE(l->button()->useHandCursor());
    EXPECT_DOUBLE_EQ(l->button()->colorTransform().redMultiplier, 1);
    // The backdrop closes it without sending.
    click(*l->backdrop());
    EXPECT_FALSE(l->chooserOpen());
    EXPECT_EQ(sent.size(), 1U);
}

// The content's "delai" is the cool-down the server applies after that emote: the button waits as long.
TEST_F(EmoteTest, AnEmotesOwnDelayIsItsCoolDown) {
    // Emote 1 has a number for its delay. Emote 2 has a word, which cannot serve as a time, so the
    // default applies.
    nlohmann::json list = nlohmann::json::array(
        {{{"id", 1}, {"url", "e1.png"}, {"delai", 8000}}, {{"id", 2}, {"url", "e2.png"}, {"delai", "soon"}}});
    app::EmoteChooser::setEmotesList(list);
    EXPECT_EQ(app::EmoteLayer::coolDownOf(1), 8000);
    EXPECT_EQ(app::EmoteLayer::coolDownOf(2), app::EmoteLayer::kCoolDownMs) << "a delay that is no number";
    EXPECT_EQ(app::EmoteLayer::coolDownOf(9), app::EmoteLayer::kCoolDownMs) << "an emote not in the table";
    auto l = layer();
    click(*l->button());
    click(*l->chooser()->emotes()[0]);
    ASSERT_EQ(sent.size(), 1U);
    // 7900 ms is well past the default 3 s, so a closed chooser here shows that emote 1's own 8000
    // ms count; the 100 ms further down complete them.
    advance(7900);
    click(*l->button());
    EXPECT_FALSE(l->chooserOpen()) << "still cooling down";
    EXPECT_TRUE(l->coolingDown());
    advance(100);
    click(*l->button());
    EXPECT_TRUE(l->chooserOpen());
}

TEST_F(EmoteTest, BubblesOpenAfterTheirDelayOverTheSendersSideAndAreDestroyedWhenTheyGo) {
    auto l = layer();
    played.clear();
    // Three cases: a delay of 0, no delay field, and an emote that is not in the table, which gets
    // no bubble.
    l->receiveEmote({{"id_emote", 3}, {"id_sender", 11}, {"delay", 0}});
    l->receiveEmote({{"id_emote", 4}, {"id_sender", 12}});
    l->receiveEmote({{"id_emote", 99}, {"id_sender", 12}});
    auto shown = bubbles(*l);
    ASSERT_EQ(shown.size(), 2U);
    // The first player's bubble stands at a quarter of the width, 192, and the other sender's at
    // three quarters, 576. The height is playerBlockTop plus 30.
    EXPECT_DOUBLE_EQ(shown[0]->x(), 768 * 0.25);
    EXPECT_DOUBLE_EQ(shown[1]->x(), 768 * 0.75);
    EXPECT_DOUBLE_EQ(shown[0]->y(), 830);
    // Alternative 4 of the source is the string; the get below throws on any other.
    EXPECT_EQ(shown[0]->picture()->source().index(), 4U);
    EXPECT_EQ(std::get<std::string>(shown[0]->picture()->source()), app::Globals::urlrootStatic + "emotes/e3.png?v=2");
    advance(100);
    EXPECT_TRUE(shown[0]->opened());
    EXPECT_FALSE(shown[1]->opened());
    // The sound belongs to the opening and not to the arrival: two bubbles have arrived, one has
    // opened, one sound was played.
    EXPECT_EQ(count("_hehe"), 1);
    advance(2500);
    EXPECT_TRUE(shown[1]->opened());
    EXPECT_EQ(shown[0]->parent(), nullptr);
    EXPECT_TRUE(shown[0]->isDestroying());
    EXPECT_FALSE(shown[0]->picture());
    advance(2500);
    EXPECT_TRUE(bubbles(*l).empty());
}

TEST_F(EmoteTest, TheServersEmoteOpensOverTheSendersSideWithTheContentsSound) {
    const auto& recording = DuelRecording::shared();
    const auto& received = recording.first("receiveEmote");
    ASSERT_TRUE(received.contains("id_emote"));
    std::ifstream in(fs::path(DOZ_TEST_SOURCE_DIR) / "assets/content/emotes.json");
    const nlohmann::json content = nlohmann::json::parse(in);
    nlohmann::json table = nlohmann::json::array();
    // Walking the content yields its values whether it is an array or an object keyed by id, so
    // the table is a plain array either way.
    for (const auto& emote : content) {
        table.push_back(emote);
    }
    app::EmoteChooser::setEmotesList(table);
    const int first = recording.first("mactchLaunch")["userID_1"];
    app::EmoteLayer::Setup setup;
    setup.width = 768;
    setup.height = 1024;
    setup.playerBlockTop = 800;
    setup.firstPlayerId = first;
    setup.ownUserId = first;
    auto l = std::make_shared<app::EmoteLayer>(setup);
    runtime->stage().addChild(l);
    played.clear();
    l->receiveEmote(received);
    auto shown = bubbles(*l);
    ASSERT_EQ(shown.size(), 1U);
    EXPECT_EQ(shown[0]->id(), received["id_emote"]);
    EXPECT_DOUBLE_EQ(shown[0]->x(), received["id_sender"] == first ? 768 * 0.25 : 768 * 0.75);
    advance(received.value("delay", 500) + 100.0);
    EXPECT_TRUE(shown[0]->opened());
    // The sound is looked up under id 1, so the recorded emote has to be one with that sound.
    EXPECT_EQ(played, std::vector<std::string>{app::EmoteChooser::emotesById().at(1)["sound"].get<std::string>()});
}

TEST_F(EmoteTest, ASpectatorOrAPlayerWithoutEmotesHasNoButtonAndTheMatchResultClearsTheLayer) {
    auto spectator = layer(-1);
    EXPECT_FALSE(spectator->hasButton());
    // A spectator cannot send but still sees the players' emotes.
    spectator->receiveEmote({{"id_emote", 1}, {"id_sender", 11}, {"delay", 0}});
    EXPECT_EQ(bubbles(*spectator).size(), 1U);
    app::EmoteChooser::setEmotesList(nullptr);
    EXPECT_FALSE(layer()->hasButton());

    app::EmoteChooser::setEmotesList(nlohmann::json::array({{{"id", 1}, {"url", "a.png"}}}));
    auto l = layer();
    l->receiveEmote({{"id_emote", 1}, {"id_sender", 12}, {"delay", 0}});
    // Taken before clear, since the layer no longer has it afterwards.
    auto bubble = bubbles(*l)[0];
    l->clear();
    EXPECT_EQ(l->numChildren(), 0);
    EXPECT_TRUE(bubble->isDestroying());
    EXPECT_FALSE(l->chooser());
}

// A segment that is just . or .. has its first dot written as %2E; slashes and the dots inside
// names stay. Question marks, hashes and spaces are percent-encoded, so they cannot start a query
// or a fragment. A missing version leaves v= empty.
TEST_F(EmoteTest, APictureNameStaysBelowTheEmotesFolder) {
    struct Case {
        nlohmann::json record;
        std::string tail;
    };
    for (const Case& c :
         {Case{{{"url", "smile.png"}, {"version", 3}}, "emotes/smile.png?v=3"},
          Case{{{"url", "set/x.png"}, {"version", 1}}, "emotes/set/x.png?v=1"},
          Case{{{"url", "../admin/x.png"}, {"version", "1"}}, "emotes/%2E./admin/x.png?v=1"},
          Case{{{"url", "a/./b"}}, "emotes/a/%2E/b?v="}, Case{{{"url", "a?b#c d"}}, "emotes/a%3Fb%23c%20d?v="}}) {
        EXPECT_EQ(app::Emote::pictureUrl(c.record), app::Globals::urlrootStatic + c.tail) << c.record.dump();
    }
}

} // namespace
} // namespace apptest
