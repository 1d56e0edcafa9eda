/*
 * Checks the smaller sponsor widgets on their own, without a server: the waiting text, the rows of
 * the deck list and of the deck choice, and the tabbed header. Each widget is put on a layer,
 * given its data and a frame to draw in, then read back through helpers that look up texts,
 * colours and frame labels in its clips. Expected colours and text widths are taken from the art
 * itself, so the tests check which clip is used and where it stands. The clip pool is shared by
 * all tests and is emptied before and after each one.
 */
#include "app/ShellFixture.h"
#include "app/assets/Assets.h"
#include "app/core/ClipPoolMgr.h"
#include "app/gui/cards/CardBaseMc.h"
#include "app/gui/common/TxtAttente.h"
#include "app/gui/sponsors/RdrSponsorList.h"
#include "app/gui/sponsors/RdrSponsorSelect.h"
#include "app/gui/sponsors/SponsorArt.h"
#include "app/gui/sponsors/SponsorMenuActif.h"
#include "ondrel/controls/UIFTEText.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Sprite.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace apptest {
namespace {

using nlohmann::json;

// Supplies the sample deck and the reading helpers. Rows are made by the row template, so the
// list's row and the choice's row go through the same steps.
class SponsorWidgets : public Shell {
protected:
    void SetUp() override {
        Shell::SetUp();
        app::ClipPoolMgr::resetForTesting();
    }
    // Mirrors the set-up: the pool is emptied while the shell is still there, and the shell goes
    // last.
    void TearDown() override {
        app::ClipPoolMgr::resetForTesting();
        Shell::TearDown();
    }
    // Looks for the field in the child named "txt", which is where these art clips hold their
    // words.
    static std::string textOf(const std::shared_ptr<platform::DisplayObject>& clip) {
        return app::CardBaseMc::fieldText(app::CardBaseMc::child(clip.get(), "txt").get());
    }
    static std::uint32_t colourOf(const platform::DisplayObject& clip) {
        return app::CardBaseMc::fieldColor(app::CardBaseMc::child(&clip, "txt").get());
    }
    // Builds a clip of the named art and reads its colour, so an expected colour follows the art
    // and is not written into the test.
    static std::uint32_t artColour(const char* art) { return colourOf(*app::SponsorArt::clip(art)); }
    // An empty string stands for a clip that has no timeline, which makes a comparison with a
    // frame label fail instead of crash.
    static std::string frameOf(const std::shared_ptr<platform::DisplayObject>& clip) {
        auto movie = std::dynamic_pointer_cast<platform::MovieClip>(clip);
        return movie ? movie->currentLabel() : std::string();
    }
    // The order matters: the row goes on a layer, gets its data, and then one frame passes so that
    // its parts are built before a test reads them.
    template <class Row> std::shared_ptr<Row> row(const json& deck) {
        auto shown = onLayer(std::make_shared<Row>(600, 100));
        shown->setData(std::make_shared<json>(deck));
        frames(1);
        return shown;
    }
    // The three objectives cover the cases a row tells apart: challenges reached at 3 of 3,
    // evolutions begun at 1 of 4, competences untouched at 0 of 2.
    static json deck(bool owned, int active = 0) {
        return {{"id", 7},
                {"nom", "Les Lames"},
                {"possede", owned},
                {"active", active},
                {"stars",
                 {{"challenges", {{"etat", 3}, {"objectif", 3}}},
                  {"evolutions", {{"etat", 1}, {"objectif", 4}}},
                  {"competences", {{"etat", 0}, {"objectif", 2}}}}}};
    }
};

TEST_F(SponsorWidgets, TheWaitingTextCentresItsDotsFiveBelowTheMessageAndGivesItsClipsBack) {
    auto empty = onLayer(std::make_shared<app::TxtAttente>(250, 200));
    auto* field = dynamic_cast<ondrel::UIFTEText*>(empty->textField().get());
    ASSERT_TRUE(field);
    // The "?" separates a field with no text at all from one holding an empty text, which is what
    // is expected here.
    EXPECT_EQ(field->text().value_or("?"), "");
    EXPECT_NEAR(empty->clipPoint()->y(), field->textHeight() + 5, 1e-9);
    // Centred by halving the space left over: dots 50 wide, for example, would stand at (250 - 50)
    // / 2 = 100.
    EXPECT_NEAR(empty->clipPoint()->x(), (250 - empty->clipPoint()->width()) / 2, 1e-9);

    const auto ownSize = field->fontSize();
    struct Case {
        double scale;
        std::uint32_t size;
    };
    // A scale of 1 leaves the field at the size it has in the text made without a scale; 0.99 has
    // to give 40. The first text stays on screen throughout, so each new one must take other clips
    // from the pool.
    for (const Case& c : {Case{1, ownSize}, Case{0.99, 40}}) {
        auto text = onLayer(std::make_shared<app::TxtAttente>(240, 140, "Attente", c.scale));
        EXPECT_EQ(dynamic_cast<ondrel::UIFTEText&>(*text->textField()).fontSize(), c.size) << c.scale;
        EXPECT_NE(text->clipChoiceTxt(), empty->clipChoiceTxt()) << "two texts shown at once, two clips";
        EXPECT_NE(text->clipPoint(), empty->clipPoint());
    }

    // Holds the clip beyond the life of its text, so that the pool can still be asked about it
    // after the text is gone.
    auto dots = empty->clipPoint();
    ASSERT_TRUE(app::ClipPoolMgr::inUse(dots.get()));
    // Leaving the layer and dropping the last reference held here come together; the clip must be
    // free after both.
    empty->parent()->removeChild(empty.get());
    empty.reset();
    EXPECT_FALSE(app::ClipPoolMgr::inUse(dots.get())) << "back to the pool when it leaves the screen";
}

// Gives one row an owned deck and then a deck not owned, to show both looks and to prove that
// nothing of the first remains after the change.
TEST_F(SponsorWidgets, AnOwnedDeckShowsItsObjectivesAndADeckToDiscoverItsLabel) {
    auto mine = row<app::RdrSponsorList>(deck(true));
    EXPECT_EQ(frameOf(mine->background()), "fond_menu_gris");
    EXPECT_EQ(textOf(mine->title()), "Les Lames");
    EXPECT_EQ(colourOf(*mine->title()), artColour("clipTxtMenuActive"));
    EXPECT_FALSE(mine->label());
    auto& box = *mine->objectives();
    std::vector<std::string> names;
    for (int i = 0; i < box.numChildren(); ++i) {
        names.push_back(box.getChildAt(i)->name());
    }
    // An objective that is reached becomes a single star, while an unfinished one becomes a count
    // and a target. Challenges at 3 of 3 therefore give one child, and the other two objectives
    // give two each, in this order.
    EXPECT_EQ(names, (std::vector<std::string>{"star_challenges", "etat_evolutions", "objectif_evolutions",
                                               "etat_competences", "objectif_competences"}));
    auto etat = box.getChildByName("etat_evolutions");
    auto target = box.getChildByName("objectif_evolutions");
    EXPECT_EQ(textOf(etat), "1");
    EXPECT_EQ(textOf(target), "/4");
    EXPECT_NEAR(target->x(), etat->x() + app::SponsorArt::textWidth(*etat), 1e-9) << "directly after the count";
    EXPECT_EQ(textOf(box.getChildByName("etat_competences")), "0");
    EXPECT_EQ(textOf(box.getChildByName("objectif_competences")), "/2");
    // The objectives stand at whole multiples of this step, the first at one step and the second
    // at two. A background 700 wide, for example, would put them at 200 and 400.
    const double step = mine->background()->width() / 3.5;
    EXPECT_NEAR(box.getChildByName("star_challenges")->x(), step, 1e-9);
    EXPECT_NEAR(etat->x(), 2 * step, 1e-9);
    EXPECT_EQ(box.getChildByName("star_challenges")->y(), etat->y() - 10) << "the star 10 higher";

    // The same row given a deck not owned: the title, label and objectives are replaced.
    mine->setData(std::make_shared<json>(deck(false)));
    // The parts are rebuilt when the frame is handled, so they are read only after it.
    frames(1);
    EXPECT_EQ(frameOf(mine->background()), "fond_menu_vert");
    EXPECT_EQ(colourOf(*mine->title()), artColour("clipTxtMenuDesactive"));
    ASSERT_TRUE(mine->label());
    EXPECT_EQ(textOf(mine->label()), framework::Translator::tr("_DECOUVRIR"));
    // The old objectives are removed from the box and not merely hidden.
    EXPECT_EQ(mine->objectives()->numChildren(), 0);
}

// Dimming lowers the colour and the opacity to three quarters. After the second setData no frame
// is run: the row has to return to full colour within that call.
TEST_F(SponsorWidgets, AnInactiveDeckOfTheChoiceIsDimmed) {
    auto active = row<app::RdrSponsorSelect>(deck(true, 1));
    EXPECT_TRUE(active->colorTransform().isIdentity());
    auto other = row<app::RdrSponsorSelect>(deck(true, 0));
    EXPECT_EQ(other->colorTransform().redMultiplier, 0.75);
    EXPECT_EQ(other->colorTransform().alphaMultiplier, 0.75);
    other->setData(std::make_shared<json>(deck(true, 1)));
    EXPECT_TRUE(other->colorTransform().isIdentity());
}

// The actions record their own index, so the list shows which tabs reacted and in what order.
// Titles follow one another by the width of their words, not by the width of their boxes.
TEST_F(SponsorWidgets, TheTabbedHeaderDrawsTheActiveTabInertAndTheOthersRunTheirAction) {
    std::vector<int> ran;
    int closed = 0;
    auto menu = onLayer(std::make_shared<app::SponsorMenuActif>(
        600, [&closed] { ++closed; },
        std::vector<app::SponsorMenu::Action>{[&ran] { ran.push_back(0); }, [&ran] { ran.push_back(1); },
                                              [&ran] { ran.push_back(2); }}));
    menu->setActive(1);
    frames(1);
    ASSERT_EQ(menu->titles().size(), 3u);
    EXPECT_EQ(colourOf(*menu->titles()[1]), artColour("clipTxtMenuActive"));
    EXPECT_EQ(colourOf(*menu->titles()[0]), artColour("clipTxtMenuDesactive"));
    // Each title at its left end: a title's text box runs on under the next one.
    auto tapTitle = [&](std::size_t i) {
        // Taps are given in stage coordinates, so the title's rectangle is converted first. Four
        // units in from its left edge is still on this title and not on a neighbour's box.
        const platform::Rectangle r = onStage(*menu->titles()[i]);
        tap(r.x + 4, r.y + r.height / 2);
    };
    // The active tab is tapped first and must add nothing, which is why only 2 is recorded.
    tapTitle(1);
    tapTitle(2);
    EXPECT_EQ(ran, std::vector<int>{2});
    EXPECT_NEAR(menu->titles()[0]->x(), menu->btnClose()->width() + 5, 1e-9);
    // Each title starts 20 after the end of the previous words; the first starts 5 after the close
    // button.
    EXPECT_NEAR(menu->titles()[1]->x(), menu->titles()[0]->x() + app::SponsorArt::textWidth(*menu->titles()[0]) + 20,
                1e-9);
    tapOn(*menu->btnClose());
    EXPECT_EQ(closed, 1);

    // Made without a close action and with two tabs, to show that neither the callback nor a third
    // title is required.
    auto two = onLayer(
        std::make_shared<app::SponsorMenuActif>(600, nullptr, std::vector<app::SponsorMenu::Action>{[] {}, [] {}}));
    two->setActive(0);
    EXPECT_EQ(two->titles().size(), 2u) << "one title per action, at most three";
}

} // namespace
} // namespace apptest
