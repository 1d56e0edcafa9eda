#include "app/VandroGatewayFixture.h"

#include "app/controls/HolderBooster.h"
#include "app/controls/HolderCards.h"
#include "app/controls/HolderTrophees.h"
#include "app/core/AggregatsMgr.h"
#include "app/core/ReferenceManagers.h"
#include "app/core/ServerDefMgr.h"
#include "app/core/TxtMgr.h"
#include "content/GameContent.h"

namespace gwtest {
namespace {

// The reference holders filled from the stand-in's answers over the game's content, as the start-up will fill them,
// and read back; the real card holder behind the gateway's unlocked-cards notice.
class HoldersFromStandinTest : public GatewayFixture {
protected:
    // The reference managers are reached through static calls and outlive the fixture, so texts or
    // defines left here would show up in the next test.
    void TearDown() override {
        apptest::clearReferenceManagers();
        GatewayFixture::TearDown();
    }

    // The reference part of the start-up data, made of the committed content as the stand-in reads it.
    static json startupData() {
        content::GameContent content =
            content::GameContent::read(std::filesystem::path(DOZ_TEST_SOURCE_DIR) / "assets" / "content");
        // The player owns card 4 alone and the display starts empty; the group check and the
        // unlocked-cards notice below depend on both. In nlohmann::json a braced list whose
        // elements are all pairs starting with a string becomes an object, which is how the nested
        // braces form records.
        return {{"cartes", content.cartes()},
                {"decks", content.decks("us")},
                {"groupes", content.groupes()},
                {"boosters", content.boosters()},
                {"trophees", content.trophees()},
                {"textes", content.textes("us")},
                {"aggregats", content.aggregats()},
                {"capas", content.capas()},
                {"defines", content.defines()},
                {"cartes_display", json::array()},
                {"cartes_player", {{"4", {{"id_carte", 4}, {"xp", 0}}}}}};
    }
};

TEST_F(HoldersFromStandinTest, DefinesOfTheStandinAreHeldAndAMissingOneIsMinusOne) {
    gateway->executeWithCallback("Load_get_defines",
                                 [](const json& answer) { app::ServerDefMgr::setDefines(answer["defines"]); });
    settle();
    EXPECT_EQ(app::ServerDefMgr::getDefine("TICK_AMIS_PERIODE"), 3000);
    EXPECT_EQ(app::ServerDefMgr::getDefine("NB_MIN_CARD_DECK"), 5);
    // A define held as false comes back as false and is not taken for an absent one, which gives
    // -1.
    EXPECT_EQ(app::ServerDefMgr::getDefine("ACTIVATE_TAPJOY_IOS"), false);
    EXPECT_EQ(app::ServerDefMgr::getDefine("NO_SUCH_DEFINE"), -1);
}

TEST_F(HoldersFromStandinTest, TheStartupDataFillEveryHolderAndReadBack) {
    auto holderCards = std::make_shared<app::HolderCards>();
    app::HolderBooster boosters;
    auto trophees = std::make_shared<app::HolderTrophees>();
    standin_->script("Load_get_datas", startupData());
    // The lambda captures the local holders by reference and runs inside settle() below, while
    // they still exist.
    gateway->executeWithCallback("Load_get_datas", [&](const json& datas) {
        // The start-up's order: texts, aggregats, abilities and defines, then the cards, the trophies, the display
        // and the player's cards.
        app::TxtMgr::setText(datas["textes"]);
        app::AggregatsMgr::setAggregats(datas["aggregats"]);
        app::AggregatsMgr::setCapas(datas["capas"]);
        app::ServerDefMgr::setDefines(datas["defines"]);
        holderCards->setGlobal(datas["cartes"]);
        holderCards->setDecks(datas["decks"]);
        holderCards->setGroups(datas["groupes"]);
        trophees->setTrophees(datas["trophees"]);
        holderCards->setDisplayCards(datas["cartes_display"]);
        holderCards->setPlayerCards(datas["cartes_player"]);
        boosters.setBoosterList(datas["boosters"]);
    });
    settle();

    ASSERT_GE(holderCards->getGlobalList().size(), 30u);
    auto card = holderCards->getCardInfos(1);
    ASSERT_TRUE(card);
    // Records carry text ids instead of text, so a readable name proves that cards and texts fit
    // together.
    EXPECT_EQ(app::TxtMgr::getText((*card)["id_nom"]), "Brakka");
    const json& capa = (*card)["capacites"][0];
    EXPECT_TRUE(app::AggregatsMgr::getCapaById(capa["id"]));
    EXPECT_FALSE(app::TxtMgr::getText(capa["script_effet"]["id_nom"]).empty());
    EXPECT_TRUE(app::AggregatsMgr::getAggregatParSlug((*card)["rang"]["slug"].get<std::string>()));

    // Group 1 is one character at three levels.
    EXPECT_EQ(holderCards->getCardGroups(1, 1), json::array({1}));
    EXPECT_EQ(holderCards->getCardGroups(1, 3), json::array({3}));
    EXPECT_TRUE(holderCards->playerHasCardInGroupByIdCard(6)); // card 4's group
    EXPECT_EQ(holderCards->getPlayerDecks().size(), 1u);
    // The content is read again for the expected count, so the check follows the content when
    // decks are added or removed.
    EXPECT_EQ(holderCards->getDecks().size(), startupData()["decks"].size());
    EXPECT_EQ(boosters.getBoosterList().size(), 3u);
    EXPECT_GE(trophees->getTrophees().size(), 10u);
    EXPECT_EQ(app::TxtMgr::getText((*trophees->getTropheeByID(1))["id_nom"]), "First duel");
    EXPECT_EQ(app::ServerDefMgr::getDefine("XP_EVOLUTION_2"), 5);

    // The gateway's unlocked-cards notice through the real holder: card 4 is owned, card 2 is above level 1.
    application->cards.reset();
    // Takes over the base class's constructors and changes just one answer: holderCards() now
    // gives the holder filled above, so the gateway works on real cards.
    struct Application : RecordingApplication {
        using RecordingApplication::RecordingApplication;
        std::shared_ptr<app::IHolderCards> holderCards() const override { return real; }
        std::shared_ptr<app::HolderCards> real;
    };
    auto real = std::make_shared<Application>(trace);
    real->player = player;
    real->real = holderCards;
    app::VandroGateway::Services services;
    services.application = real;
    services.popMessageMgr = popups;
    // The gateway gets the new application here, so the call below must come after it.
    gateway->setServices(services);
    // Cards 2 and 4 drop out, which leaves 7 and 1 for the popup, in the order of the answer. The
    // display list ends as 1, 7, the opposite order.
    call("Game_tick", {{"idCartesDebloquees", {2, 4, 7, 1}}});
    ASSERT_EQ(popups->shown.size(), 1u);
    EXPECT_EQ(popups->shown[0].type, "carte_debloquee");
    EXPECT_EQ(popups->shown[0].options["idCartesDebloquees"], json::array({7, 1}));
    EXPECT_EQ(json(holderCards->getDisplayCards()), json::array({1, 7}));
}

} // namespace
} // namespace gwtest
