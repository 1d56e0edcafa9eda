/*
 * Builds card widgets from the game's content and draws them, once onto one large sheet saved as a
 * PNG to look at and otherwise one by one against stored reference pictures. The fixture loads
 * texts, abilities, defines and the catalogue into the app's static managers, then clears what
 * would outlive the test. Records shown by the tests come from card(), which also fills the
 * picture cache, so it runs before the widget is built. The tests then move the clock and the
 * frame loop on before drawing, so that widgets are drawn in their settled state.
 */
#include "app/defines/CardDef.h"
#include "app/gui/cards/CardFixture.h"
#include "app/gui/cards/ServerPictureCache.h"

#include "app/controls/HolderCards.h"
#include "app/core/BitmapMgr.h"
#include "app/gui/cards/CardGame.h"
#include "app/gui/cards/CardOwned.h"
#include "content/GameContent.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Sprite.h"
#include "platform/support/ReferenceImage.h"

#include <gtest/gtest.h>

#include <cmath>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// Every card size, classic and mythic, owned and in a duel, over the game's content and the server's pictures,
// drawn into build/test-output/cards.png (the picture of docs/screens).
class CardSheetTest : public apptest::CardFixture {
protected:
    // The path starts at the source directory, so the working directory of the run does not
    // matter. A file that cannot be opened gives an empty stream, and the parse then throws, which
    // fails the test in SetUp.
    static nlohmann::json content(const char* file) {
        std::ifstream in(fs::path(DOZ_TEST_SOURCE_DIR) / "assets/content" / file);
        return nlohmann::json::parse(in);
    }
    void SetUp() override {
        CardFixture::SetUp();
        app::BitmapMgr::resetForTesting();
        app::TxtMgr::setText(content::GameContent::read(fs::path(DOZ_TEST_SOURCE_DIR) / "assets/content").textes("us"));
        capas = content("capas.json");
        app::AggregatsMgr::setCapas(capas);
        app::ServerDefMgr::setDefines(content("defines.json"));
        cartes = content("cartes.json");
    }
    // Undoes the static state before the base fixture goes down. The holder is cleared here and
    // not in the test that sets it, so that a failed assertion there cannot leave it to the next
    // test.
    void TearDown() override {
        app::CardOwned::setHolderCards({});
        app::BitmapMgr::resetForTesting();
        app::ServerDefMgr::setDefines(nullptr);
        CardFixture::TearDown();
    }
    std::shared_ptr<nlohmann::json> card(const std::string& id) {
        // A copy of the catalogue entry: the tests write "block", "id_listing" and more into the
        // record, and this must not reach later cards of the same id. An unknown id makes at()
        // throw.
        auto record = std::make_shared<nlohmann::json>(cartes.at(id));
        for (auto& ability : (*record)["capacites"]) {
            // The ability table is keyed by text while the card holds a number, so dump() turns an
            // id of 12 into the key "12".
            const auto& capa = capas.at(ability["id"].dump());
            ability["script_effet"] = {{"id_nom", capa["id_nom"]}, {"id_description", capa["id_description"]}};
        }
        apptest::cacheServerPicture("cards_bg", (*record)["id"]);
        apptest::cacheServerPicture("shibi_bg", (*record)["id"]);
        return record;
    }
    nlohmann::json cartes;
    nlohmann::json capas;
};

TEST_F(CardSheetTest, EverySizeClassicAndMythicOwnedAndInADuel) {
    auto sheet = std::make_shared<platform::Sprite>();
    const double width = 1880;
    const double height = 2010;
    sheet->graphics().beginFill(0x202634);
    sheet->graphics().drawRect(0, 0, width, height);
    sheet->graphics().endFill();
    runtime->stage().addChild(sheet);

    auto place = [&](const std::shared_ptr<app::CardBaseMc>& widget, double x, double y) {
        widget->setX(x);
        widget->setY(y);
        sheet->addChild(widget);
    };
    // Two rows of every size, classic and mythic, largest first.
    const std::array<const char*, 2> ids{"3", "14"};
    // The rows start at 10 and 730; the owned and duel cards below take the third step, 10 + 2 *
    // 720 = 1450. The row number also serves as the frame type, 0 for classic and 1 for mythic.
    for (int row = 0; row < 2; ++row) {
        double x = 10;
        double y = 10 + row * 720;
        for (int size : {5, 4, 3, 2, 1, 6}) {
            auto widget = std::make_shared<app::CardBaseMc>(card(ids[static_cast<std::size_t>(row)]), size);
            widget->setCadreType(row);
            place(widget, x, y);
            x += widget->width() + 10;
        }
        auto tokenRecord = card(ids[static_cast<std::size_t>(row)]);
        (*tokenRecord)["id_listing"] = (*tokenRecord)["id"];
        // Built at size 1 and brought to size 0 after it is placed, so the sheet also covers a
        // change of size on a card already on display.
        auto token = std::make_shared<app::CardGame>(tokenRecord, 1);
        token->setCadreType(row);
        place(token, x, y);
        token->setSize(0);
    }

    // Owned cards with their pips, and duel cards blocked, with bars, badges and a damage counter.
    auto holder = std::make_shared<app::HolderCards>();
    // The holder is in place before the first CardOwned is built.
    holder->setPlayerCards({{"1", {{"xp", 2}}}, {"5", {{"xp", 1}, {"type_cadre", 1}}}});
    app::CardOwned::setHolderCards(holder);
    double y = 1450;
    double x = 10;
    for (const char* id : {"1", "5"}) {
        auto owned = std::make_shared<app::CardOwned>(card(id), 3);
        place(owned, x, y);
        x += owned->width() + 10;
    }
    auto duel = card("20");
    (*duel)["id_listing"] = (*duel)["id"];
    (*duel)["force_init"] = 10;
    (*duel)["capacites"][0]["nb"] = 3;
    (*duel)["alterations"] = {{"1", 2}, {"4", -1}};
    auto fighter = std::make_shared<app::CardGame>(duel, 3);
    place(fighter, x + 300, y);
    fighter->enableFightMode();
    fighter->setDamage(12, 0);
    // The fighter stood 300 to the right of x, so the next card starts after that offset, its
    // width and a gap of 10.
    x += fighter->width() + 310;
    auto blocked = card("30");
    (*blocked)["id_listing"] = (*blocked)["id"];
    (*blocked)["block"] = true;
    (*blocked)["type_cadre"] = 1;
    (*blocked)["capacites"][0]["nb"] = -1;
    place(std::make_shared<app::CardGame>(blocked, 3), x, y);

    advance(700);
    runtime->loop().advanceFrames(3);
    EXPECT_TRUE(fighter->mcMain());

    platform::BitmapData shot(static_cast<int>(width), static_cast<int>(height), true, 0);
    shot.draw(*sheet, {}, {}, platform::BlendMode::Normal, std::nullopt, true);
    fs::path out = fs::path(DOZ_BINARY_DIR) / "test-output";
    fs::create_directories(out);
    auto png = shot.encodePNG();
    // The unnamed stream is closed at the end of the statement, so the file is complete when the
    // test returns. The sheet is not compared with anything.
    std::ofstream(out / "cards.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
}

// Two references, drawn with the committed art and fonts; text edges may drift a little between font versions.
TEST_F(CardSheetTest, AClassicAndAMythicCardLookAsTheirReferences) {
    for (int frame : {0, 1}) {
        SCOPED_TRACE(frame);
        auto widget = std::make_shared<app::CardBaseMc>(card(frame == 0 ? "3" : "14"), 2);
        widget->setCadreType(frame);
        runtime->stage().addChild(widget);
        advance(100);
        runtime->loop().advanceFrames(2);
        platform::BitmapData shot(static_cast<int>(widget->width()), static_cast<int>(widget->height()), true, 0);
        // The drawing leaves out the card's own scale.
        shot.draw(*widget, platform::Matrix::scaling(widget->scaleX(), widget->scaleY()), {},
                  platform::BlendMode::Normal, std::nullopt, true);
        EXPECT_TRUE(testsupport::matchesReference(shot.surface(),
                                                  frame == 0 ? "cards/card-classic" : "cards/card-mythic", 24, 0.03));
        runtime->stage().removeChild(widget.get());
    }
}

// One card of the catalogue at each of the seven sizes, each against its reference.
TEST_F(CardSheetTest, OneCardLooksAsItsReferenceAtEverySize) {
    // The bound comes from the size table, so a size added there also needs its reference picture,
    // named after its index.
    for (int size = 0; size < static_cast<int>(app::CardDef::CARD_SIZE_INFOS.size()); ++size) {
        SCOPED_TRACE(size);
        auto widget = std::make_shared<app::CardBaseMc>(card("3"), size);
        runtime->stage().addChild(widget);
        advance(100);
        runtime->loop().advanceFrames(2);
        // Rounded up: a card 100.4 wide gets 101 pixels, and its last partial column is not cut
        // off.
        platform::BitmapData shot(static_cast<int>(std::ceil(widget->width())),
                                  static_cast<int>(std::ceil(widget->height())), true, 0);
        shot.draw(*widget, platform::Matrix::scaling(widget->scaleX(), widget->scaleY()), {},
                  platform::BlendMode::Normal, std::nullopt, true);
        EXPECT_TRUE(testsupport::matchesReference(shot.surface(), "cards/card-size-" + std::to_string(size), 24, 0.03));
        runtime->stage().removeChild(widget.get());
    }
}

} // namespace
