#include "AssetsFixture.h"

#include "app/Globals.h"
#include "app/assets/AssetsServerDozuzeZOMobile.h"
#include "app/core/AggregatsMgr.h"
#include "app/core/BitmapMgr.h"
#include "app/core/GameSymbols.h"
#include "app/defines/SmartfoxDef.h"
#include "app/gui/common/UiBitmapDatas.h"
#include "framework/cache/AirCacheLoader.h"
#include "framework/data/DB.h"
#include "framework/tools/system/DeviceInfo.h"
#include "ondrel/controls/UISymbolicText.h"
#include "ondrel/controls/UISymbolicTextGraphicElement.h"
#include "ondrel/core/UIElementRenderer.h"
#include "ondrel/skins/base/BaseSkin.h"
#include "platform/core/Settings.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Shape.h"
#include "platform/display/Stage.h"
#include "platform/text/GraphicElement.h"
#include "platform/text/TextField.h"
#include "platform/text/TextFormat.h"
#include "platform/text/TextLine.h"
#include "platform/time/FakeClock.h"
#include "platform/time/Loop.h"
#include "platform/window/Runtime.h"
#include "support/CacheStorage.h"
#include "support/StandinSuite.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace apptest {
namespace {

namespace fs = std::filesystem;
using app::UiBitmapDatas;

// The app's art, a headless toolkit, a database and download cache in a temporary folder, and one
// stand-in for the suite serving the server's pictures; the screen is a high-density mobile one.
class ServerImages : public testsupport::StandinSuiteOver<AssetsFixture> {
protected:
    void SetUp() override {
        StandinSuiteOver::SetUp();
        platform::RuntimeOptions options;
        options.headless = true;
        options.clock = clock;
        runtime = std::make_unique<platform::Runtime>(options);
        // The renderer takes the runtime's stage, so the runtime has to exist first; TearDown lets
        // them go in the opposite order.
        renderer =
            std::make_unique<ondrel::UIElementRenderer>(runtime->stagePtr(), std::make_shared<ondrel::BaseSkin>());
        storage = std::make_unique<testsupport::CacheStorage>(standin().baseUrl());
        ondrel::UIBitmap::useCacheLoader = true;

        framework::DeviceInfo::resetForTesting();
        framework::DeviceInfo::isHDScreen(); // detection first, so that it keeps the switches below
        framework::DeviceInfo::setHDScreen(true);
        framework::DeviceInfo::setAirMobile(true);
        // The root of each address expected below: this, then the type as a folder, then the id,
        // as in images/HD/aggregats/7.png?v=3.
        app::Globals::urlrootStatic = standin().baseUrl() + "images/HD/";
        app::AssetsServerDozuzeZOMobile embedded(library());
        UiBitmapDatas::setEmebedServerFiles(embedded.embedFiles(), embedded.embedFilesHD());
    }
    void TearDown() override {
        // Pictures and labels leave the stage while the runtime still lives; the static tables are
        // emptied next, and the runtime goes only after its renderer.
        runtime->stage().removeChildren();
        ondrel::UISymbolicText::resetForTesting();
        UiBitmapDatas::resetForTesting();
        app::BitmapMgr::resetForTesting();
        app::AggregatsMgr::setAggregats(nullptr);
        app::Globals::urlrootStatic.clear();
        ondrel::UIBitmap::useCacheLoader = false;
        framework::DeviceInfo::resetForTesting();
        renderer.reset();
        runtime.reset();
        storage.reset();
        AssetsFixture::TearDown();
    }

    // The callback may run inside the constructor, as it does for a built-in copy, so a counter
    // can already have moved when this returns. It captures the fixture, so a picture must not
    // call back once the test is over.
    std::shared_ptr<UiBitmapDatas> image(const std::string& type, int id, int version, double w = NaN, double h = NaN,
                                         bool useCache = true) {
        return std::make_shared<UiBitmapDatas>(
            type, id, version, [this](bool ready) { ++(ready ? ready_ : failed_); }, w, h, useCache);
    }
    // The count is a total since the start of the test, successes and failures together, not a
    // number of further callbacks. With one picture already reported, waiting for one more means
    // passing 2. The advance by zero gives the loop another turn without moving the clock.
    void waitForCallbacks(int count) {
        EXPECT_TRUE(runtime->loop().runUntil([&] { return ready_ + failed_ >= count; }));
        runtime->loop().advance(0);
    }
    std::size_t picturesAsked() const {
        std::size_t n = 0;
        for (const auto& entry : standin().log()) {
            // Searching backwards from position 0 can match only at the very start, so this is a
            // prefix test: /images/HD/x.png counts, /other/images/x.png does not.
            n += entry["path"].get<std::string>().rfind("/images/", 0) == 0 ? 1 : 0;
        }
        return n;
    }

    // The helper above may use this in its default arguments although it is declared later,
    // because those are looked up in the complete class.
    static constexpr double NaN = UiBitmapDatas::NaN;
    std::shared_ptr<platform::FakeClock> clock = std::make_shared<platform::FakeClock>();
    std::unique_ptr<platform::Runtime> runtime;
    std::unique_ptr<ondrel::UIElementRenderer> renderer;
    std::unique_ptr<testsupport::CacheStorage> storage;
    // Counts callbacks, not pictures: a later change of the same picture can add to it again.
    int ready_ = 0;
    int failed_ = 0;
};

TEST_F(ServerImages, AnEmbeddedCopyNeedsNoRequestAnotherIdIsFetchedOnceThroughTheCache) {
    auto booster = image(UiBitmapDatas::TYPE_BOOSTER, 2, 99);
    EXPECT_EQ(ready_, 1); // at once
    ASSERT_NE(booster->bitmapData(), nullptr);
    EXPECT_EQ(booster->bitmapData()->width(), 146); // the high-density copy, at its own size
    EXPECT_DOUBLE_EQ(booster->scaleX(), 1);

    auto first = image(UiBitmapDatas::TYPE_AGGREGAT, 7, 3);
    // The source is a variant, and index 4 is the string alternative that the next line takes out.
    EXPECT_EQ(first->source().index(), 4u); // an address
    EXPECT_EQ(std::get<std::string>(first->source()), standin().baseUrl() + "images/HD/aggregats/7.png?v=3");
    // One of the two is the booster, which reported before the loop ran.
    waitForCallbacks(2);
    EXPECT_EQ(ready_, 2);
    EXPECT_EQ(first->bitmapData()->width(), 128);
    // So the 128 pixels of this picture take up 64 units on the stage.
    EXPECT_DOUBLE_EQ(first->scaleX(), 0.5); // a downloaded picture shows at half size

    auto second = image(UiBitmapDatas::TYPE_AGGREGAT, 7, 3);
    waitForCallbacks(3);
    // Type, id and version are the same, so both pictures have the same address, and one log entry
    // for two ready callbacks means the second was served from the cache.
    ASSERT_EQ(standin().log("/images/HD/aggregats/7.png").size(), 1u);
    EXPECT_EQ(picturesAsked(), 1u);
    // Each image decoded its own pixels.
    EXPECT_NE(first->bitmapData(), second->bitmapData());

    // Id 0 stands for no picture: neither callback runs and nothing is requested, yet the width
    // asked for still holds. The loop gets a turn first so that a late callback would show in the
    // count.
    auto none = image(UiBitmapDatas::TYPE_SHIBI, 0, 1, 50, 60);
    runtime->loop().advance(0);
    EXPECT_EQ(ready_ + failed_, 3);
    EXPECT_DOUBLE_EQ(none->width(), 50);
    EXPECT_EQ(picturesAsked(), 1u);
}

TEST_F(ServerImages, AFailedDownloadIsReportedAndChangeSwitchesOrEmptiesTheImage) {
    auto missing = image("nosuchtype", 5, 1);
    waitForCallbacks(1);
    EXPECT_EQ(failed_, 1);
    EXPECT_FALSE(missing->isLoaded);

    auto slot = image(UiBitmapDatas::TYPE_BOOSTER, 1, 0);
    // Still 1, since the missing picture raised only the failure counter.
    EXPECT_EQ(ready_, 1);
    slot->change(3, 0); // embedded too: the kept callback runs again
    EXPECT_EQ(ready_, 2);
    // A weak pointer, because a shared one would itself keep the pixels alive and the expiry check
    // below could never pass.
    std::weak_ptr<platform::BitmapData> shown = slot->bitmapData();
    // Emptying is silent: the kept callback does not run, so the ready count stays at 2.
    slot->change(0);
    EXPECT_EQ(slot->id, 0);
    EXPECT_EQ(slot->bitmapData(), nullptr);
    EXPECT_TRUE(shown.expired());
    EXPECT_EQ(ready_, 2);
}

TEST_F(ServerImages, DestroyingReleasesThePixelsOfTheMarkedTypesOnly) {
    struct Case {
        const char* type;
        bool released;
    };
    for (const Case& c : {Case{UiBitmapDatas::TYPE_TROPHEE, true}, Case{UiBitmapDatas::TYPE_LIGUE, false}}) {
        SCOPED_TRACE(c.type);
        auto picture = image(c.type, 4, 1);
        // The target is worked out after the picture was made, so this relies on the picture still
        // loading: 0 + 1 on the first pass, 1 + 1 on the second. One that reported at once would
        // already be in the sum, and the wait would be for a callback that never comes.
        waitForCallbacks(ready_ + failed_ + 1);
        // Holding the inner bitmap lets the test look at it after the picture has been taken down.
        auto inner = picture->bitmap();
        std::weak_ptr<platform::BitmapData> pixels = picture->bitmapData();
        runtime->stage().addChild(picture);
        // Leaving the stage is what triggers the release. The local pointer still owns the picture
        // here, so its destructor plays no part in the result.
        runtime->stage().removeChild(picture.get());
        EXPECT_EQ(pixels.expired(), c.released);
        EXPECT_EQ(inner->bitmapData() == nullptr, c.released);
    }
    // Two images of the same embedded booster: each has its own copy.
    auto one = image(UiBitmapDatas::TYPE_BOOSTER, 1, 0);
    auto two = image(UiBitmapDatas::TYPE_BOOSTER, 1, 0);
    runtime->stage().addChild(one);
    runtime->stage().removeChild(one.get());
    ASSERT_NE(two->bitmapData(), nullptr);
    EXPECT_EQ(two->bitmapData()->width(), 146);
}

TEST_F(ServerImages, OffTheMobileAppTheMemoryCacheServesAStoredCopy) {
    // SetUp turned this on, so it has to be switched before the first picture is made.
    framework::DeviceInfo::setAirMobile(false);
    auto first = image(UiBitmapDatas::TYPE_CAPAS, 9, 2);
    waitForCallbacks(1);
    EXPECT_EQ(ready_, 1);
    auto second = image(UiBitmapDatas::TYPE_CAPAS, 9, 2);
    EXPECT_EQ(ready_, 2); // at once, from the stored copy
    EXPECT_EQ(second->bitmapData()->width(), 96);
    EXPECT_EQ(picturesAsked(), 1u);
    // A change that misses the store still tells the caller.
    first->change(10, 2);
    // Two callbacks came from the two pictures; the third belongs to the change, whose id 10 is
    // not stored yet and has to be downloaded.
    waitForCallbacks(3);
    EXPECT_EQ(ready_, 3);
}

// ---- the game's rich-text symbols ----

class GameSymbols : public ServerImages {
protected:
    void SetUp() override {
        ServerImages::SetUp();
        app::GameSymbols::registerDozuzeZOAirSymbols();
        // Ties the slugs used in the texts to picture ids: feu is 16, eau 17 and terre 7. One
        // version is given as a string, so both forms pass through the lookup. The base TearDown
        // removes the list.
        app::AggregatsMgr::setAggregats(nlohmann::json::parse(R"([
            {"id": 16, "type": "grade", "slug": "feu", "version": 2},
            {"id": 17, "type": "sponsor", "slug": "eau", "version": "4"},
            {"id": 7, "type": "grade", "slug": "terre", "version": 1}])"));
    }
    std::shared_ptr<ondrel::UISymbolicText> text(const std::string& source, std::optional<std::string> box) {
        // The box name picks the size limit for the inline pictures. Without any box the keys stay
        // as text; with a name that has no registered limit the pictures keep their own size.
        return std::make_shared<ondrel::UISymbolicText>(source, &app::GameSymbols::mapCardSymbolsForUISymbolicText,
                                                        std::move(box));
    }
    // The inline pictures of the laid-out lines (a label's children are its lines).
    static std::vector<std::shared_ptr<platform::DisplayObject>> lineGraphics(ondrel::UISymbolicText& t) {
        std::vector<std::shared_ptr<platform::DisplayObject>> out;
        auto& container = static_cast<platform::DisplayObjectContainer&>(t);
        // The qualified calls bypass any override in the label, so the loop sees the raw child
        // list that holds the lines. Children that are not text lines give a null cast and are
        // skipped by the inner loop's condition.
        for (int i = 0; i < container.platform::DisplayObjectContainer::numChildren(); ++i) {
            auto* line =
                dynamic_cast<platform::TextLine*>(container.platform::DisplayObjectContainer::getChildAt(i).get());
            for (int j = 0; line != nullptr && j < line->numChildren(); ++j) {
                out.push_back(line->getChildAt(j));
            }
        }
        return out;
    }
};

TEST_F(GameSymbols, IconsFitTheButtonBoxSlugsBecomeServerImagesOtherKeysShowThemselves) {
    auto stage = runtime->stagePtr();
    auto button = text("[plix] 250", "btnaction");
    auto capa = text("[feu] [eau]", "capadesc");
    auto plain = text("[feu] [abc]", std::nullopt);
    auto stats = text("[feu]", "cardstatsex"); // not registered in the product
    for (const auto& t : {button, capa, plain, stats}) {
        stage->addChild(t);
    }
    // The lines are read only after these frames, which give the labels time to be laid out.
    runtime->loop().advanceFrames(2);

    auto icons = lineGraphics(*button);
    ASSERT_EQ(icons.size(), 1u);
    // The small margin allows for rounding when a picture is scaled down to the box of 40.
    EXPECT_LE(icons[0]->width(), 40.0001);
    EXPECT_LE(icons[0]->height(), 40.0001);

    auto emblems = lineGraphics(*capa);
    ASSERT_EQ(emblems.size(), 2u);
    for (const auto& e : emblems) {
        auto* server = dynamic_cast<UiBitmapDatas*>(e.get());
        ASSERT_NE(server, nullptr);
        EXPECT_EQ(server->type(), "aggregats");
        // The copy of feu is 128 wide by itself, as the last check of this test shows, so the box
        // brings it down to a quarter.
        EXPECT_DOUBLE_EQ(server->width(), 32);
        EXPECT_DOUBLE_EQ(server->height(), 32);
    }
    // Pictures come in the order of the text, so index 1 is the one for eau.
    EXPECT_EQ(dynamic_cast<UiBitmapDatas*>(emblems[1].get())->id, 17);
    EXPECT_EQ(picturesAsked(), 0u); // 16 and 17 are embedded

    // Even feu, a known slug, gives no picture without a box; the width above zero shows that the
    // keys were set as text instead.
    EXPECT_TRUE(lineGraphics(*plain).empty());
    EXPECT_GT(plain->textWidth(), 0);
    auto natural = lineGraphics(*stats);
    ASSERT_EQ(natural.size(), 1u);
    EXPECT_DOUBLE_EQ(dynamic_cast<UiBitmapDatas*>(natural[0].get())->width(), 128); // the copy's own size
}

TEST_F(GameSymbols, RegistrationFontsAndZones) {
    // Running it again changes nothing.
    app::GameSymbols::registerDozuzeZOAirSymbols();
    EXPECT_EQ(ondrel::UISymbolicTextGraphicElement::getFormatMaxSize("btnaction")->width, 40);
    EXPECT_FALSE(ondrel::UISymbolicTextGraphicElement::getFormatMaxSize("cardstatsex").has_value());

    app::GameSymbols::setZoneNames();
    EXPECT_EQ(app::SmartfoxDef::ZONE_LOBBY, "DozuzeZOLobby");
    EXPECT_EQ(app::SmartfoxDef::ZONE_GAME, "DozuzeZO");

    app::GameSymbols::registerFontRatios();
    ondrel::UIFTEText times("x");
    times.setFont("Times New Roman");
    times.setFontSize(24);
    // Half of the font size of 24, so the ratio registered for this font is 0.5.
    EXPECT_DOUBLE_EQ(times.getFontFirstLineOffset(), 12);

    auto convert = [](const std::string& font) {
        auto parent = std::make_shared<platform::Sprite>();
        auto field = std::make_shared<platform::TextField>();
        platform::TextFormat format;
        format.font = font;
        field->setDefaultTextFormat(format);
        field->setText("Bonjour");
        parent->addChild(field);
        // Reads the font from the converted field, so the test covers the replacement as the app's
        // text fields go through it.
        return ondrel::UIFTEText::replaceTextField(*field)->font();
    };
    app::GameSymbols::applyLanguageFonts("ru");
    EXPECT_EQ(convert("Lady Copra"), "Tahoma");
    EXPECT_EQ(convert("FISTINGAWAY2"), "Tahoma");
    EXPECT_EQ(convert("Impact"), "Impact");
    // Going back to French lifts the replacement, which also keeps it from reaching later tests.
    app::GameSymbols::applyLanguageFonts("fr");
    EXPECT_EQ(convert("Lady Copra"), "Lady Copra");
}

} // namespace
} // namespace apptest

namespace apptest {
namespace {

// A rich paragraph as a card's ability shows it, drawn into build/test-output/rich-text.png (the
// picture of docs/screens).
TEST_F(GameSymbols, ARichParagraphLaysItsSymbolsOutInTheLines) {
    auto panel = std::make_shared<platform::Sprite>();
    auto& g = panel->graphics();
    g.beginFill(0x1B2A4A);
    g.drawRoundRect(0, 0, 600, 236, 36);
    g.endFill();
    g.beginFill(0x2C4373);
    // Inset by 8 on each side: 8 + 584 + 8 = 600 and 8 + 220 + 8 = 236.
    g.drawRoundRect(8, 8, 584, 220, 30);
    g.endFill();
    runtime->stage().addChild(panel);

    auto title = text("[Ex] Fire Strike [feu]", "btnaction");
    title->setFont("Lady Copra");
    title->setFontSize(40);
    title->setFontColor(0xFFD45A);
    title->setX(28);
    title->setY(22);
    auto body = text("Costs [plix] 250 or [cash] 12. Deals [VALUE*2] damage with [feu], then [eau] heals [VALUE] "
                     "each turn while [ROUGE] or [BLEU] dice show.",
                     "capadesc");
    // A symbol of this label alone, with text as its value, so the two places that use it add
    // nothing to the picture count.
    body->addLocalSymbol({"VALUE", std::string("30")});
    body->setFont("Trebuchet MS");
    body->setFontSize(26);
    body->setFontColor(0xF2F5FF);
    // Leaves the same margin on both sides of the panel: 28 + 544 + 28 = 600.
    body->setMaxWidth(544);
    body->setAlignment("justify");
    body->setInterline(4);
    body->setX(28);
    body->setY(96);
    panel->addChild(title);
    panel->addChild(body);
    runtime->loop().advanceFrames(3);

    EXPECT_EQ(lineGraphics(*title).size(), 2u);
    auto pictures = lineGraphics(*body);
    // One each for plix, cash, feu, eau, ROUGE and BLEU.
    ASSERT_EQ(pictures.size(), 6u);
    for (const auto& p : pictures) {
        EXPECT_LE(p->width(), 32.0001);
        EXPECT_LE(p->height(), 32.0001);
    }
    // At least 96, the height of three lines that each hold a picture of 32.
    EXPECT_GE(body->measuredHeight(), 3 * 32);
    EXPECT_LE(body->width(), 544);
    EXPECT_EQ(picturesAsked(), 0u);

    // The size of the outer plate, on a transparent ground, so the area outside its round corners
    // stays clear in the picture.
    platform::BitmapData shot(600, 236, true, 0);
    shot.draw(*panel, {}, {}, platform::BlendMode::Normal, std::nullopt, true);
    fs::path out = fs::path(DOZ_BINARY_DIR) / "test-output";
    fs::create_directories(out);
    auto png = shot.encodePNG();
    // The stream is a temporary, so the file is closed at the end of this statement; binary mode
    // keeps the bytes from being changed as line ends.
    std::ofstream(out / "rich-text.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
}

} // namespace
} // namespace apptest
