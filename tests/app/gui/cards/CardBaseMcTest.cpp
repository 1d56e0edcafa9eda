/*
 * Builds card widgets from JSON records and reads back the texts, colours, frame labels, positions
 * and record entries that result. A test either keeps a card off the stage, to look at what the
 * constructor did, or puts it there with shown() and moves time forward by hand with advance(), so
 * a tween stands still between two checks. Two kinds of static state lie behind the cards: the
 * clip pools, which lend out art and snapshot bitmaps, and the bitmap cache, which holds the
 * backgrounds. Taking a shown card off the stage destroys it and returns what it borrowed, and
 * several tests check the pool right after that. The second group of tests drives the two detail
 * views through clicks.
 */
#include "app/gui/cards/CardFixture.h"

#include "app/core/BitmapMgr.h"
#include "app/defines/CardDef.h"
#include "app/gui/common/UiBitmapDatas.h"
#include "framework/events/ListenerMgr.h"
#include "framework/tools/Tools.h"
#include "ondrel/containers/UIScrollGroup.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/events/MouseEvent.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using app::CardBaseMc;
using app::CardDef;
using app::ClipPoolMgr;

class CardBaseMcTest : public apptest::CardFixture {};

TEST_F(CardBaseMcTest, StrengthIsColouredAgainstTheStartAndWrittenBack) {
    struct Case {
        nlohmann::json extra;
        std::string text;
        std::uint32_t colour;
    };
    // The second row is the telling one: compared with a literal start of 0, a strength of 5 would
    // count as raised and turn 0x33CC00, as 7 against 5 does in the third row.
    const Case cases[] = {
        {{{"force", 5}}, "5", 0xFFE111},                    // no start: the strength is its own start
        {{{"force", 5}, {"force_init", 0}}, "5", 0xFFE111}, // a start of 0 counts as none
        {{{"force", 7}, {"force_init", 5}}, "7", 0x33CC00},
        {{{"force", 3}, {"force_init", 5}}, "3", 0xCC0000},
        {{{"force", 5}, {"force_init", 5}}, "5", 0xFFE111},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.extra.dump());
        auto card = std::make_shared<CardBaseMc>(record(c.extra));
        EXPECT_EQ(textAt(card->mcMain(), "txt_force/txt_force"), c.text);
        EXPECT_EQ(colourAt(card->mcMain(), "txt_force/txt_force"), c.colour);
        // This card never went on the stage, so no removal will destroy it; the call is made by
        // hand before the next case builds its own card.
        card->destroy();
    }

    auto data = record({{"force", 5}});
    auto card = std::make_shared<CardBaseMc>(data);
    // The record names no start, so the card has to remember 5 from when it was built. After the
    // change 8 is compared with 5 and gives 0x33CC00; a start taken again from the current
    // strength would be 8 and leave the colour at 0xFFE111.
    card->setForce(8);
    EXPECT_EQ((*data)["force"], 8);                                        // the record is the caller's, not a copy
    EXPECT_EQ(colourAt(card->mcMain(), "txt_force/txt_force"), 0xFFE111u); // not recoloured yet
    card->checkForceAndColor();
    EXPECT_EQ(textAt(card->mcMain(), "txt_force/txt_force"), "8");
    EXPECT_EQ(colourAt(card->mcMain(), "txt_force/txt_force"), 0x33CC00u);
}

TEST_F(CardBaseMcTest, AbilitiesFillTheSlotsFromTheLastAndSortTheRecordsDice) {
    auto data = record();
    auto card = std::make_shared<CardBaseMc>(data);
    ASSERT_EQ(card->effectsList().size(), 2u);
    // The first ability goes into slot 3 and the second into slot 2, which leaves slot 1 empty.
    // Slot numbers therefore run against the order of the record, while activationUiList() follows
    // the record.
    EXPECT_EQ(card->activationUiList()[0], clip(card->mcMain(), "clip_capa_3"));
    EXPECT_EQ(card->activationUiList()[1], clip(card->mcMain(), "clip_capa_2"));
    EXPECT_EQ(clip(card->mcMain(), "clip_capa_3")->currentFrame(), 1);
    EXPECT_EQ(clip(card->mcMain(), "clip_capa_2")->currentFrame(), 1);
    EXPECT_EQ(clip(card->mcMain(), "clip_capa_1")->currentFrame(), 3); // the empty slot
    EXPECT_EQ((*data)["capacites"][0]["activation"], nlohmann::json::array({0, 2, 4}));
    // The list holds pointers into the caller's JSON, not copies. Adding to or replacing the
    // capacites array while the card lives can move its elements and leave these pointers
    // dangling.
    EXPECT_EQ(card->effectsList()[0], &(*data)["capacites"][0]);

    // The dice follow the sorted activation of 0, 2 and 4: rouge, jaune and noir from left to
    // right in die number, with the unused fourth die hidden.
    EXPECT_EQ(clip(card->mcMain(), "clip_capa_3/mc_des_1")->currentFrameLabel(), "couleur_recette_1_rouge");
    EXPECT_EQ(clip(card->mcMain(), "clip_capa_3/mc_des_2")->currentFrameLabel(), "couleur_recette_1_jaune");
    EXPECT_EQ(clip(card->mcMain(), "clip_capa_3/mc_des_3")->currentFrameLabel(), "couleur_recette_1_noir");
    EXPECT_FALSE(at(card->mcMain(), "clip_capa_3/mc_des_4")->visible());
    EXPECT_EQ(clip(card->mcMain(), "clip_capa_2/mc_des_1")->currentFrameLabel(), "couleur_recette_1_bleu");
    EXPECT_FALSE(at(card->mcMain(), "clip_capa_2/mc_des_2")->visible());

    EXPECT_EQ(textAt(card->mcMain(), "txt_titre/txt_titre"), "Ortolan");
    EXPECT_EQ(textAt(card->mcMain(), "clip_capa_3/txt_capa"), "Strike [VALUE]"); // the symbol is the text's
    EXPECT_EQ(textAt(card->mcMain(), "txt_niveau"), "1");
    EXPECT_TRUE(at(card->mcMain(), "grade2")->visible());
    EXPECT_FALSE(at(card->mcMain(), "grade3")->visible());
    EXPECT_EQ(card->uiFond()->type(), "cards_bg");
    EXPECT_EQ(card->uiFond()->id, 3);
}

// A row that shows dice names its ability: the empty slots show no dice, also on art a card of more abilities used
// before (the art is pooled).
TEST_F(CardBaseMcTest, OnlyTheRowsOfAbilitiesShowDiceAndEachOfThemItsName) {
    // Makes a list of the wanted length in which ids 20 and 30 take turns, both with two dice, so
    // a filled slot has dice to show whichever id it gets.
    const auto abilities = [](int count) {
        nlohmann::json list = nlohmann::json::array();
        for (int k = 0; k < count; ++k) {
            list.push_back(ability(k % 2 == 0 ? 20 : 30, {0, 1}));
        }
        return list;
    };
    // The fullest card comes first, so the cards of one and no abilities can be given art on which
    // the three slots had dice. The closing 2 goes the other way, filling slots that were last
    // left empty.
    for (int count : {3, 1, 0, 2}) {
        SCOPED_TRACE(count);
        auto card = std::make_shared<CardBaseMc>(record({{"capacites", abilities(count)}}));
        for (int k = 1; k <= 3; ++k) {
            const std::string slot = "clip_capa_" + std::to_string(k);
            bool dice = false;
            for (int j = 1; j <= 6; ++j) {
                const auto die = at(card->mcMain(), slot + "/mc_des_" + std::to_string(j));
                // A slot may have fewer than six dice clips, so a missing one counts as not shown
                // instead of failing the test.
                dice = dice || (die && die->visible());
            }
            // Slots fill from 3 downwards. With a count of 1 only k = 3 passes, since 4 - 3 = 1;
            // with a count of 2, k = 2 passes as well, since 4 - 2 = 2.
            const bool filled = 4 - k <= count;
            EXPECT_EQ(dice, filled) << slot;
            EXPECT_EQ(at(card->mcMain(), slot + "/barre")->visible(), filled) << slot;
            if (filled) {
                EXPECT_TRUE(at(card->mcMain(), slot + "/txt_capa")->visible()) << slot;
                EXPECT_FALSE(textAt(card->mcMain(), slot + "/txt_capa").empty()) << slot;
            }
        }
        card->destroy();
    }
}

TEST_F(CardBaseMcTest, TheBackgroundIsPickedByListingIdFirst) {
    // The plain record gets background 3, as the abilities test checks, so 12 can only come from
    // id_listing taking precedence.
    auto card = std::make_shared<CardBaseMc>(record({{"id_listing", 12}}));
    EXPECT_EQ(card->uiFond()->id, 12);
}

TEST_F(CardBaseMcTest, FrameTypeSwitchesFrameBoxAndAbilityTextColour) {
    auto card = std::make_shared<CardBaseMc>(record());
    EXPECT_EQ(clip(card->mcMain(), "mc_fond")->currentFrameLabel(), "classique");
    card->setCadreType(1);
    EXPECT_EQ(clip(card->mcMain(), "mc_fond")->currentFrameLabel(), "mythique");
    EXPECT_EQ(clip(card->mcMain(), "box_capa")->currentFrameLabel(), "mythique");
    // The ability texts were written when the card was built, so changing the frame type has to
    // recolour text that is already there, and going back to type 0 has to undo it.
    EXPECT_EQ(colourAt(card->mcMain(), "clip_capa_3/txt_capa"), 0x3D2B00u);
    card->setCadreType(0);
    EXPECT_EQ(colourAt(card->mcMain(), "clip_capa_3/txt_capa"), 0xFFFFFFu);
}

TEST_F(CardBaseMcTest, EverySizeSetsScaleAndBoxAtOnceWithoutAnimation) {
    auto card = shown(std::make_shared<CardBaseMc>(record()));
    for (int size = 0; size < 7; ++size) {
        SCOPED_TRACE(size);
        card->setSize(size, false);
        // The size number is also the index into the table, so the sizes 0 to 6 have to stay in
        // step with its rows.
        const auto& info = CardDef::CARD_SIZE_INFOS[static_cast<std::size_t>(size)];
        EXPECT_EQ(card->size(), size);
        EXPECT_DOUBLE_EQ(card->scaleX(), info.scale);
        EXPECT_DOUBLE_EQ(card->scaleY(), info.scale);
        EXPECT_DOUBLE_EQ(card->width(), info.width);
        EXPECT_DOUBLE_EQ(card->height(), info.height);
    }
}

TEST_F(CardBaseMcTest, AnAnimatedSizeShowsOneBitmapUntilTheTweenEnds) {
    auto card = shown(std::make_shared<CardBaseMc>(record()));
    card->setSize(3);
    // The reported box is already the final one before any time has passed: 420 by 700 at a scale
    // of 0.75 is 315 by 525. Code that lays out around the card need not wait for the tween.
    EXPECT_DOUBLE_EQ(card->width(), 315);
    EXPECT_DOUBLE_EQ(card->height(), 525);
    ASSERT_TRUE(card->snapshot());
    // Art and bitmap take turns on the display list: the bitmap stands in during the tween, and
    // the art comes back when it ends.
    EXPECT_TRUE(card->contains(card->snapshot().get()));
    EXPECT_FALSE(card->contains(card->mcMain().get()));
    advance(600);
    EXPECT_DOUBLE_EQ(card->scaleX(), 0.75);
    EXPECT_TRUE(card->contains(card->mcMain().get()));
    EXPECT_FALSE(card->snapshot());
    // The card keeps the bitmap for its next show, until it is destroyed.
    ASSERT_EQ(ClipPoolMgr::bitmapPool("card").size(), 1u);
    EXPECT_EQ(card->keptSnapshot(), ClipPoolMgr::bitmapPool("card")[0]);
    EXPECT_TRUE(ClipPoolMgr::inUse(card->keptSnapshot().get()));
    runtime->stage().removeChild(card.get()); // clean-on-remove destroys it
    EXPECT_FALSE(ClipPoolMgr::inUse(ClipPoolMgr::bitmapPool("card")[0].get()));
}

// A card shown again unchanged shows its kept pixels without drawing its art again; every change of its record or
// state is drawn before it shows.
TEST_F(CardBaseMcTest, ACardsSnapshotIsDrawnAgainOnlyWhenItsArtChanged) {
    auto card = shown(std::make_shared<CardBaseMc>(record()));
    // The pixel data is fetched before time moves on, because snapshot() is empty again once the
    // tween has ended. The returned handle lets the caller read the version afterwards.
    const auto showFor = [&](int size) {
        card->setSize(size);
        EXPECT_TRUE(card->snapshot());
        const auto pixels = card->snapshot()->bitmapData();
        advance(600);
        return pixels;
    };
    const auto pixelsOf = [](const platform::BitmapData& data) {
        std::vector<std::uint32_t> all;
        for (int y = 0; y < data.height(); ++y) {
            for (int x = 0; x < data.width(); ++x) {
                all.push_back(data.getPixel32(x, y));
            }
        }
        return all;
    };
    auto first = showFor(3);
    ASSERT_TRUE(first);
    const std::uint64_t drawnAt = first->version();
    const auto before = pixelsOf(*first);
    // An unchanged version means nothing was drawn into the bitmap in between. The sizes differ on
    // purpose: the card is scaled, not the snapshot, so one bitmap serves them.
    for (int size : {4, 2, 3}) {
        EXPECT_EQ(showFor(size)->version(), drawnAt) << size; // the art is not drawn again
    }

    struct Change {
        const char* what;
        std::function<void(CardBaseMc&)> apply;
    };
    // The changes pile up on one card, which is why the pixels are compared with those of the
    // previous change and not with the first ones. Strength needs both calls, since setForce()
    // alone leaves the shown text and colour as they were.
    const Change changes[] = {
        {"strength", [](CardBaseMc& c) { c.setForce(9), c.checkForceAndColor(); }},
        {"frame", [](CardBaseMc& c) { c.setCadreType(1); }},
        {"alteration", [](CardBaseMc& c) { c.addAlteration(2, 5); }},
    };
    auto last = before;
    for (const auto& change : changes) {
        SCOPED_TRACE(change.what);
        change.apply(*card);
        // From the second change on the card already has size 4, and asking for the same size
        // still puts up a snapshot.
        card->setSize(4);
        ASSERT_TRUE(card->snapshot());
        const auto now = pixelsOf(*card->snapshot()->bitmapData());
        EXPECT_NE(now, last);
        // What shows is the art as it is now.
        auto fresh = framework::Tools::convertToBitmap(card->mcMain().get());
        EXPECT_EQ(now, pixelsOf(*fresh->bitmapData()));
        last = now;
        advance(600);
    }
}

// The cards that keep a snapshot they do not show are bounded: the one unshown longest gives its bitmap back.
TEST_F(CardBaseMcTest, OnlyTheMostRecentlyShownCardsKeepTheirSnapshots) {
    std::vector<std::shared_ptr<CardBaseMc>> cards;
    // Each card finishes its tween before the next is made, so its snapshot is idle by then and
    // counts towards the limit. Three cards too many push out exactly the first three.
    for (std::size_t k = 0; k < CardBaseMc::kIdleSnapshots + 3; ++k) {
        cards.push_back(shown(std::make_shared<CardBaseMc>(record())));
        cards.back()->setSize(3);
        advance(600);
    }
    std::size_t inUse = 0;
    for (const auto& bitmap : ClipPoolMgr::bitmapPool("card")) {
        inUse += ClipPoolMgr::inUse(bitmap.get()) ? 1 : 0;
    }
    EXPECT_EQ(inUse, CardBaseMc::kIdleSnapshots);
    // The one extra bitmap comes from the moment when the limit of idle snapshots is reached and
    // another card starts its tween. When that tween ends the oldest card gives its bitmap back,
    // and the next card takes that one, so the pool grows no further.
    EXPECT_EQ(ClipPoolMgr::bitmapPool("card").size(), CardBaseMc::kIdleSnapshots + 1);
    for (std::size_t k = 0; k < cards.size(); ++k) {
        EXPECT_EQ(cards[k]->keptSnapshot() != nullptr, k >= 3) << k;
    }
    // A card taken off the screen is destroyed and gives its bitmap back.
    auto kept = cards.back()->keptSnapshot();
    runtime->stage().removeChild(cards.back().get());
    cards.pop_back();
    EXPECT_FALSE(ClipPoolMgr::inUse(kept.get()));
}

// The duel resizes a chosen card, with its snapshot, before the card's first frame: shown again, its texts are
// drawn, and its background covers the whole card.
TEST_F(CardBaseMcTest, ACardResizedBeforeItsFirstFrameShowsItsTextsOverItsBackground) {
    platform::BitmapData red(150, 250, true, 0xFFFF0000);
    // Stored under id 3, the background the plain record asks for. At 150 by 250 the picture is
    // smaller than the card, so it must be stretched to cover it.
    app::BitmapMgr::setBD(app::UiBitmapDatas::TYPE_CARD_CB, 3, &red);
    auto card = shown(std::make_shared<CardBaseMc>(record(), CardDef::CARD_SIZE_SMALL));
    // No time may pass between building the card and this call, since the case under test is a
    // resize before the first frame.
    card->setSize(CardDef::CARD_SIZE_BASE);
    advance(600);
    runtime->loop().advanceFrames(2);
    ASSERT_TRUE(card->contains(card->mcMain().get()));
    for (const char* path : {"txt_titre/txt_titre", "txt_force/txt_force", "txt_niveau"}) {
        SCOPED_TRACE(path);
        auto label = at(card->mcMain(), path);
        ASSERT_TRUE(label);
        EXPECT_EQ(label->asContainer()->numChildren(), 1) << "one drawn line";
    }
    ASSERT_TRUE(card->uiFond()->isLoaded);
    EXPECT_DOUBLE_EQ(card->uiFond()->width(), CardDef::CARD_WIDTH_BASE);
    EXPECT_DOUBLE_EQ(card->uiFond()->height(), CardDef::CARD_HEIGHT_BASE);
    // The target starts fully transparent, so red in the middle can only have come from drawing
    // the art.
    platform::BitmapData shot(CardDef::CARD_WIDTH_BASE, CardDef::CARD_HEIGHT_BASE, true, 0);
    shot.draw(*card->mcMain());
    // The middle of the card, between the name and the abilities, shows the picture.
    EXPECT_EQ(shot.getPixel(210, 300), 0xFF0000u);
    // The cache is static and would otherwise hand the red picture to later tests.
    app::BitmapMgr::resetForTesting();
}

TEST_F(CardBaseMcTest, ACardBuiltToDisposeLetsGoOfItsBackgroundWhenDestroyed) {
    platform::BitmapData red(150, 250, true, 0xFFFF0000);
    app::BitmapMgr::setBD(app::UiBitmapDatas::TYPE_CARD_CB, 3, &red);
    for (bool dispose : {false, true}) {
        SCOPED_TRACE(dispose ? "dispose" : "keep");
        auto card = shown(std::make_shared<CardBaseMc>(record(), CardDef::CARD_SIZE_BASE, dispose));
        advance(600);
        auto fond = card->uiFond();
        ASSERT_TRUE(fond && fond->isLoaded);
        // Background and picture are held here because the card is destroyed before the picture is
        // looked at. Its pixel data must be gone only when the card was built with dispose set.
        auto picture = fond->bitmap();
        ASSERT_TRUE(picture && picture->bitmapData());
        runtime->stage().removeChild(card.get()); // clean-on-remove destroys it
        EXPECT_EQ(picture->bitmapData() != nullptr, !dispose);
        // The memory cache's copy stays whole for the other cards.
        auto stored = app::BitmapMgr::getBD(app::UiBitmapDatas::TYPE_CARD_CB, 3);
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->getPixel(10, 10), 0xFF0000u);
    }
    app::BitmapMgr::resetForTesting();
}

TEST_F(CardBaseMcTest, ASecondSizeTweenReplacesTheFirstAndKeepsItsSnapshot) {
    auto card = shown(std::make_shared<CardBaseMc>(record()));
    card->setSize(3);
    advance(200);
    auto snapshot = card->snapshot();
    // Called 200 into a tween of the first size. The scale must end at 1.0, the value for size 5,
    // and not at the 0.75 of size 3, and the snapshot already on show is used again.
    card->setSize(5);
    EXPECT_EQ(card->snapshot(), snapshot);
    advance(600);
    EXPECT_DOUBLE_EQ(card->scaleX(), 1.0);
    EXPECT_FALSE(card->snapshot());
    EXPECT_TRUE(card->contains(card->mcMain().get()));
}

TEST_F(CardBaseMcTest, ACardDestroyedMidTweenStopsAndGivesItsArtBack) {
    auto card = shown(std::make_shared<CardBaseMc>(record()));
    // Kept aside because mcMain() is empty after the destruction, while the pool has to be asked
    // about this very clip.
    auto art = card->mcMain();
    card->setSize(4);
    advance(100);
    runtime->stage().removeChild(card.get()); // clean-on-remove destroys it
    EXPECT_FALSE(card->mcMain());
    EXPECT_FALSE(ClipPoolMgr::inUse(art.get()));
    ASSERT_EQ(ClipPoolMgr::bitmapPool("card").size(), 1u);
    EXPECT_FALSE(ClipPoolMgr::inUse(ClipPoolMgr::bitmapPool("card")[0].get()));
    double scale = card->scaleX();
    advance(1000);
    EXPECT_DOUBLE_EQ(card->scaleX(), scale); // the tween went with the card
}

TEST_F(CardBaseMcTest, ARecordMissingFieldsShowsTheCardWithoutThem) {
    // One field is taken out at a time, so a failure names the field the card cannot do without.
    // Whichever is missing, the record holds an alterations object once the card is built.
    for (const auto& missing : {"force", "id_nom", "niveau", "capacites", "id", "version"}) {
        SCOPED_TRACE(missing);
        auto data = record();
        data->erase(missing);
        auto card = shown(std::make_shared<CardBaseMc>(data));
        ASSERT_TRUE(card->mcMain());
        EXPECT_TRUE((*data)["alterations"].is_object());
        runtime->stage().removeChild(card.get());
    }
    // Here the fields exist but have the wrong types. The strength "7" is a string and reads as 0,
    // it is not parsed; of the three abilities only the object counts; and neither the key "x" nor
    // the string value "2" yields a badge.
    auto odd = std::make_shared<nlohmann::json>(nlohmann::json{
        {"force", "7"}, {"capacites", {1, "x", {{"activation", {"a", 2}}}}}, {"alterations", {{"x", 1}, {"5", "2"}}}});
    auto card = shown(std::make_shared<CardBaseMc>(odd));
    EXPECT_EQ(textAt(card->mcMain(), "txt_force/txt_force"), "0");
    EXPECT_EQ(card->effectsList().size(), 1u);
    EXPECT_EQ(at(card->mcMain(), "alteration")->asContainer()->numChildren(), 0);
    // A null record is allowed and still gives a card with art.
    auto none = std::make_shared<CardBaseMc>(nullptr);
    EXPECT_TRUE(none->mcMain());
}

TEST_F(CardBaseMcTest, APooledArtReusedShowsNothingOfTheLastCard) {
    auto first = shown(std::make_shared<CardBaseMc>(record({{"alterations", {{"5", 2}}}})));
    auto art = first->mcMain();
    first->setCadreType(1);
    runtime->stage().removeChild(first.get());
    auto data = record();
    (*data)["capacites"] = nlohmann::json::array({ability(30, {1})});
    auto second = std::make_shared<CardBaseMc>(data);
    // The rest of the test depends on this: only if the second card got the very same clip do the
    // checks below say anything about leftovers. The first card left a badge, frame type 1 and a
    // filled slot 2 behind.
    ASSERT_EQ(second->mcMain(), art);
    EXPECT_EQ(at(art, "alteration")->asContainer()->numChildren(), 0);
    EXPECT_EQ(at(art, "slot_fond")->asContainer()->numChildren(), 1);
    EXPECT_EQ(clip(art, "clip_capa_2")->currentFrame(), 3);
    EXPECT_EQ(clip(art, "mc_fond")->currentFrameLabel(), "classique");
    EXPECT_EQ(textAt(art, "clip_capa_3/txt_capa"), "Guard");
}

TEST_F(CardBaseMcTest, BadgesStackFromTheRecordAndFromTheDuel) {
    // The entry with value 0 gets no badge, so two entries make one child.
    auto data = record({{"alterations", {{"5", 2}, {"7", 0}}}});
    auto card = shown(std::make_shared<CardBaseMc>(data));
    auto* box = at(card->mcMain(), "alteration")->asContainer();
    ASSERT_EQ(box->numChildren(), 1);
    EXPECT_EQ(textAt(box->getChildAt(0), "txt/txt"), "2");
    EXPECT_EQ(clip(box->getChildAt(0), "")->currentFrameLabel(), "txt_malus"); // its ability says malus

    // Badges built from the record start at y 320 and go up by 100: 320, 220, 120. They follow the
    // order of the JSON keys, which sort as text, so "10" would come before "5".
    auto built = std::make_shared<CardBaseMc>(record({{"alterations", {{"5", 1}, {"7", 1}, {"9", -1}}}}));
    auto* builtBox = at(built->mcMain(), "alteration")->asContainer();
    ASSERT_EQ(builtBox->numChildren(), 3);
    EXPECT_DOUBLE_EQ(builtBox->getChildAt(0)->y(), 320);
    EXPECT_DOUBLE_EQ(builtBox->getChildAt(1)->y(), 220);
    EXPECT_DOUBLE_EQ(builtBox->getChildAt(2)->y(), 120);
    EXPECT_EQ(clip(builtBox->getChildAt(2), "")->currentFrameLabel(), "txt_malus"); // unknown id: by sign

    auto fresh = shown(std::make_shared<CardBaseMc>(record()));
    // The first argument is the value and the second the id. Unlike the stack built from the
    // record, the newest badge sits at 320 and the older ones move up by 115, to 205 and 90; the
    // waits let one move finish before the next begins.
    fresh->addAlteration(1, 5);
    advance(600);
    fresh->addAlteration(1, 7);
    advance(600);
    auto newest = fresh->addAlteration(3, 5); // a second badge for the id; the record keeps the new value
    advance(600);
    auto* freshBox = at(fresh->mcMain(), "alteration")->asContainer();
    ASSERT_EQ(freshBox->numChildren(), 3);
    EXPECT_DOUBLE_EQ(freshBox->getChildAt(0)->y(), 90);
    EXPECT_DOUBLE_EQ(freshBox->getChildAt(1)->y(), 205);
    EXPECT_DOUBLE_EQ(newest->y(), 320);
    // The value replaces the earlier one: 1 followed by 3 leaves 3, not 4.
    EXPECT_EQ((*fresh->data())["alterations"]["5"], 3);
}

TEST_F(CardBaseMcTest, ABadgeBroughtToZeroGoesAndItsEntryStaysAtZero) {
    auto data = record({{"alterations", {{"7", 2}}}});
    auto card = shown(std::make_shared<CardBaseMc>(data));
    auto* box = at(card->mcMain(), "alteration")->asContainer();
    // The first argument here is a change, not a new value: 2 + 1 shows 3, and 3 - 3 takes the
    // badge away and returns nothing.
    auto badge = card->setAlteration(1, 7);
    ASSERT_TRUE(badge);
    EXPECT_EQ(textAt(badge, "txt/txt"), "3");
    EXPECT_FALSE(card->setAlteration(-3, 7));
    EXPECT_EQ(box->numChildren(), 0);
    EXPECT_EQ((*data)["alterations"]["7"], 0);
    // Without a badge on show the call changes nothing, not even the entry in the record. An id of
    // 0 or one the card does not carry also returns nothing, and it takes addAlteration() to bring
    // a badge back.
    EXPECT_FALSE(card->setAlteration(1, 7));
    EXPECT_EQ((*data)["alterations"]["7"], 0);
    EXPECT_FALSE(card->setAlteration(1, 0));
    EXPECT_FALSE(card->setAlteration(1, 99));
    EXPECT_TRUE(card->addAlteration(4, 7));
    EXPECT_EQ(box->numChildren(), 1);
}

TEST_F(CardBaseMcTest, DetailModeSetsTheTapZone) {
    auto card = std::make_shared<CardBaseMc>(record());
    ASSERT_TRUE(card->clipClick());
    EXPECT_DOUBLE_EQ(card->clipClick()->height(), 700);
    card->setDetailActive(true);
    EXPECT_DOUBLE_EQ(card->clipClick()->height(), 500);
    card->setDetailActive(false);
    EXPECT_DOUBLE_EQ(card->clipClick()->height(), 700);
}

} // namespace

namespace {

class CardDetailsTest : public apptest::CardFixture {
protected:
    // Hands the click to the object itself and not to a point on the stage, so coordinates play no
    // part in which object is hit.
    static void tap(const std::shared_ptr<platform::DisplayObject>& target) {
        target->dispatchEvent(platform::MouseEvent(platform::MouseEvent::CLICK));
    }
};

TEST_F(CardDetailsTest, TheAbilityDetailListsEverySlotAndClosesOnATap) {
    auto card = shown(std::make_shared<CardBaseMc>(record(), 5));
    auto box = at(card->mcMain(), "box_capa");
    tap(box);
    EXPECT_FALSE(card->uiDetail()); // detail mode is off
    card->setDetailActive(true);
    tap(box);
    // uiDetail() serves both the ability list and the alteration detail, so the cast is what shows
    // that the scrolling list was opened.
    auto scroll = std::dynamic_pointer_cast<ondrel::UIScrollGroup>(card->uiDetail());
    ASSERT_TRUE(scroll);
    advance(400);
    EXPECT_DOUBLE_EQ(box->y(), 95);
    EXPECT_DOUBLE_EQ(box->height(), 500);
    EXPECT_DOUBLE_EQ(scroll->y(), 210);
    EXPECT_FALSE(at(card->mcMain(), "slot_xp")->visible());
    EXPECT_DOUBLE_EQ(at(card->mcMain(), "txt_niveau")->y(), 160);
    // The empty slot first, 50 high and without a description, then the second and the first ability.
    auto& content = scroll->childContainer();
    // Five children: one row for the empty slot, and a row plus a description for both abilities.
    // The rows go by slot number, so the last ability of the record comes before the first.
    ASSERT_EQ(content.numChildren(), 5);
    EXPECT_EQ(content.getChildAt(0)->name(), "clip_capa_1");
    EXPECT_DOUBLE_EQ(content.getChildAt(0)->y(), 0);
    EXPECT_EQ(content.getChildAt(1)->name(), "clip_capa_2");
    EXPECT_DOUBLE_EQ(content.getChildAt(1)->y(), 50);
    EXPECT_EQ(app::CardBaseMc::fieldText(content.getChildAt(2).get()), "Blocks");
    EXPECT_DOUBLE_EQ(content.getChildAt(2)->y(), 105);
    EXPECT_EQ(app::CardBaseMc::fieldText(content.getChildAt(4).get()), "Deals [VALUE] damage");

    card->hideAltDetail(); // only the ability detail is open: nothing
    EXPECT_EQ(card->uiDetail(), scroll);
    tap(scroll->scrollContent);
    // Closing has two stages: uiDetail() is empty at once, while slot_xp stays hidden until the
    // closing animation has run.
    EXPECT_FALSE(card->uiDetail());
    EXPECT_FALSE(at(card->mcMain(), "slot_xp")->visible());
    advance(200);
    EXPECT_TRUE(at(card->mcMain(), "slot_xp")->visible());
    // The slot row that was listed in the scroller is found under the art again, and the tap after
    // it checks that the detail can be opened a second time.
    EXPECT_TRUE(card->mcMain()->contains(at(card->mcMain(), "clip_capa_1").get()));
    tap(box);
    EXPECT_TRUE(card->uiDetail()); // opens again
}

TEST_F(CardDetailsTest, ABadgeShowsItsAlterationAndAnotherSwitchesIt) {
    auto card = shown(std::make_shared<CardBaseMc>(record({{"alterations", {{"5", 2}, {"7", 3}}}}), 5));
    auto* box = at(card->mcMain(), "alteration")->asContainer();
    tap(box->getChildByName("alteration_5"));
    EXPECT_FALSE(card->altDetailShown()); // detail mode is off
    card->setDetailActive(true);
    tap(box->getChildByName("alteration_5"));
    ASSERT_TRUE(card->altDetailShown());
    auto group = card->uiDetail();
    EXPECT_EQ(textAt(group, "txt_nom"), "Poison");
    // The ability rows are hidden while an alteration is shown, and closing it must bring them
    // back.
    EXPECT_FALSE(at(card->mcMain(), "clip_capa_3")->visible());
    card->hideDetail(); // only the alteration detail is open: nothing
    EXPECT_TRUE(card->altDetailShown());

    tap(box->getChildByName("alteration_7"));
    // uiDetail() is asked again and the earlier group is not reused, so the check holds whether
    // the switch refills the group or builds another.
    EXPECT_EQ(textAt(card->uiDetail(), "txt_nom"), "Guard");
    EXPECT_EQ(textAt(card->uiDetail(), "txt_description"), "Blocks");
    // The same tap opens the ability list when nothing is open; an open alteration detail uses it
    // up. No time passes before the checks below, so this detail has to go at once.
    tap(at(card->mcMain(), "box_capa")); // closes the alteration detail, not opening the ability detail
    EXPECT_FALSE(card->altDetailShown());
    EXPECT_FALSE(card->uiDetail());
    EXPECT_TRUE(at(card->mcMain(), "clip_capa_3")->visible());
    EXPECT_EQ(at(card->mcMain(), "box_capa")->asContainer()->getChildByName("alteration_detail"), nullptr);
}

} // namespace
