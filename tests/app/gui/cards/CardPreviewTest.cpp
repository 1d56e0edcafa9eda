/*
 * Checks the popup that shows one card large over a dark background, and a renderer that holds one
 * small card. Opening the popup picks the card widget from the record's keys, centres it and may
 * add an action button; a tap on the background or on the card closes it. The fixture sets up the
 * toolkit root first because the preview opens on its popup layer. The renderer is fed records and
 * swaps its card when the id changes.
 */
#include "app/gui/cards/CardFixture.h"

#include "app/gui/cards/CardGame.h"
#include "app/gui/cards/CardOwned.h"
#include "app/gui/cards/CardPreview.h"
#include "app/gui/cards/RdrCardBase.h"
#include "app/gui/common/BtnAction.h"
#include "ondrel/core/Application.h"
#include "platform/display/Sprite.h"
#include "platform/events/MouseEvent.h"

#include <gtest/gtest.h>

namespace {

using app::CardPreview;

class CardPreviewTest : public apptest::CardFixture {
protected:
    void SetUp() override {
        CardFixture::SetUp();
        useToolkitRoot();
    }
    static void tap(const std::shared_ptr<platform::DisplayObject>& target) {
        target->dispatchEvent(platform::MouseEvent(platform::MouseEvent::CLICK));
    }
};

TEST_F(CardPreviewTest, TheRecordsKeysChooseTheCardWidget) {
    struct Case {
        nlohmann::json extra;
        const char* kind;
    };
    // id_listing takes precedence: a record with both keys becomes a game card, and one with
    // neither key gets the base card.
    const Case cases[] = {
        {{{"id_listing", 3}}, "game"},
        {{{"idCollection", 40}}, "owned"},
        {{{"id_listing", 3}, {"idCollection", 40}}, "game"},
        {nlohmann::json::object(), "base"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.extra.dump());
        auto card = CardPreview::makeCard(record(c.extra), 5);
        std::string kind = dynamic_cast<app::CardGame*>(card.get())    ? "game"
                           : dynamic_cast<app::CardOwned*>(card.get()) ? "owned"
                                                                       : "base";
        EXPECT_EQ(kind, c.kind);
        EXPECT_EQ(card->size(), 5);
        // The card was not put on the stage, so it is destroyed by hand.
        card->destroy();
    }
}

TEST_F(CardPreviewTest, TheCardSitsCentredAboveTheMiddleInDetailMode) {
    auto data = record();
    auto preview = CardPreview::open(data);
    ASSERT_TRUE(preview->parent());
    const auto& card = preview->card();
    EXPECT_EQ(card->data(), data);
    EXPECT_TRUE(card->detailActive());
    EXPECT_DOUBLE_EQ(card->x(), preview->width() / 2 - 420.0 / 2);
    // The 420 by 700 box is centred first and then raised by 50.
    EXPECT_DOUBLE_EQ(card->y(), preview->height() / 2 - 700.0 / 2 - 50);
    EXPECT_DOUBLE_EQ(preview->background()->alpha(), 0.8);
    EXPECT_FALSE(preview->btnAction());
}

TEST_F(CardPreviewTest, TheActionButtonSitsAboveTheTimerBarAndCallsTheLastCallback) {
    auto timer = std::make_shared<platform::Sprite>();
    timer->graphics().beginFill(0xFFFFFF);
    // The bar's height moves the button up: 50 plus a margin of 5 gives a bottom of 55, against 5
    // when no bar is passed.
    timer->graphics().drawRect(0, 0, 300, 50);
    std::vector<std::string> calls;
    auto data = record({{"id_listing", 3}, {"index", 2}});
    auto preview = CardPreview::open(
        data, nullptr, true, "Send", [&](const auto& r) { calls.push_back("first " + (*r)["index"].dump()); }, timer);
    ASSERT_TRUE(preview->btnAction());
    EXPECT_DOUBLE_EQ(preview->btnAction()->bottom(), 55);
    EXPECT_TRUE(preview->contains(timer.get()));
    const auto button = preview->btnAction();
    // This replaces the label and the callback of the existing button, so the tap runs the second
    // callback alone, with the preview's record and its index 2.
    preview->addBtnAction("Again", [&](const auto& r) { calls.push_back("second " + (*r)["index"].dump()); });
    EXPECT_EQ(preview->btnAction(), button) << "one button, relabelled";
    EXPECT_EQ(button->getTxt(), "Again");
    tap(preview->btnAction());
    EXPECT_EQ(calls, std::vector<std::string>{"second 2"});
    EXPECT_FALSE(preview->closed()); // closing is the callback's business

    auto plain = CardPreview::open(record(), nullptr, true, "Send", [](const auto&) {});
    EXPECT_DOUBLE_EQ(plain->btnAction()->bottom(), 5);
    // A label without a callback makes no button.
    auto noCallback = CardPreview::open(record(), nullptr, true, "Send");
    EXPECT_FALSE(noCallback->btnAction());
}

TEST_F(CardPreviewTest, ATapBesideTheCardClosesItOnceAfterTheCallback) {
    int removed = 0;
    bool onLayerDuringCallback = false;
    // Declared before the call to open so that the callback can capture the variable by reference;
    // the callback runs at the tap, when the pointer has been assigned.
    std::shared_ptr<CardPreview> preview;
    preview = CardPreview::open(record(), [&] {
        ++removed;
        onLayerDuringCallback = preview->parent() != nullptr;
    });
    auto card = preview->card();
    tap(preview->background());
    EXPECT_EQ(removed, 1);
    EXPECT_TRUE(onLayerDuringCallback);
    EXPECT_FALSE(preview->parent());
    EXPECT_FALSE(card->mcMain()); // destroyed with the preview, its art given back
    // A second removal finds the preview closed and does not run the callback again.
    preview->removePreview();
    EXPECT_EQ(removed, 1);

    auto second = CardPreview::open(record());
    tap(second->card()->clipClick());
    EXPECT_TRUE(second->closed());
}

} // namespace

namespace {

class RdrCardBaseTest : public apptest::CardFixture {};

TEST_F(RdrCardBaseTest, ANewIdShowsANewSmallCardAndTheSameIdKeepsIt) {
    auto renderer = std::make_shared<app::RdrCardBase>(180, 290);
    runtime->stage().addChild(renderer);
    renderer->setData(std::make_shared<nlohmann::json>(nlohmann::json::object()));
    // A record without an id creates no card and leaves the renderer's id at -1.
    EXPECT_FALSE(renderer->uiCard());
    EXPECT_EQ(renderer->id, -1);
    renderer->setData(record({{"id", 3}}));
    auto first = renderer->uiCard();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->size(), 1);
    EXPECT_EQ(renderer->getChildAt(0), first);
    // This is a different record object with an equal id, and the widget stays: ids are compared,
    // not pointers.
    renderer->setData(record({{"id", 3}}));
    EXPECT_EQ(renderer->uiCard(), first);
    auto next = record({{"id", 4}});
    renderer->setData(next); // the next page's record in the same renderer
    EXPECT_NE(renderer->uiCard(), first);
    EXPECT_EQ(renderer->uiCard()->data(), next);
    EXPECT_FALSE(first->mcMain()); // the old card left and gave its art back
}

} // namespace
