#include "app/gui/welcome/ChoixPseudo.h"

#include "app/WholeAppFixture.h"
#include "app/core/TolmireVandroCache.h"
#include "app/core/VandroGateway.h"
#include "app/gui/common/InputTxt.h"
#include "framework/i18n/Translator.h"
#include "platform/storage/SharedObject.h"
#include "platform/storage/SharedObjectRegistry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace apptest {
namespace {

using nlohmann::json;

// A new player without a nickname, logged in by the real app against the stand-in.
class NicknameChoice : public WholeApp {
protected:
    // Null while another screen is current. The pointer owns nothing, so it is fetched again for
    // each use instead of being kept across a change of screen.
    app::ChoixPseudo* screen() const {
        return dynamic_cast<app::ChoixPseudo*>(app->screenMgr()->getCurrentScreenInstance().get());
    }
    // The null nickname is what makes the login stop at this screen. EXPECT is used because a
    // fatal gtest assertion cannot stand in a function that returns a value, so a caller may still
    // go on with the wrong screen.
    std::int64_t newcomer() {
        const std::int64_t id = loginAs({{"pseudo", nullptr}});
        EXPECT_TRUE(waitForScreen("choixPseudo")) << screenKey();
        return id;
    }
    // Both fields are emptied first, so neither the server's suggestion nor an earlier step's text
    // remains. An empty argument therefore leaves its field empty.
    void setFields(const std::string& pseudo, const std::string& parrain) {
        screen()->fieldPseudo()->setText("");
        screen()->fieldParrain()->setText("");
        if (!pseudo.empty()) {
            type("choixPseudo/pseudo", pseudo);
        }
        if (!parrain.empty()) {
            type("choixPseudo/parrain", parrain);
        }
    }
    json player(std::int64_t id) const { return standin().control("GET", "players/" + std::to_string(id)); }
};

TEST_F(NicknameChoice, ANewPlayerChoosesAFreeNicknameWithASponsorAndReachesTheHomeScreen) {
    // The code is stored in capitals here and typed in small letters in the last step, so the
    // final sponsor check also covers the difference in case.
    const json sponsor = standin().control("POST", "players", {{"pseudo", "Taken"}, {"sponsor_code", "QRST6789"}});
    const std::int64_t me = newcomer();
    ASSERT_NE(screen(), nullptr);
    EXPECT_EQ(screen()->fieldPseudo()->text(), "Player" + std::to_string(me)) << "the server's suggestion, in English";
    EXPECT_EQ(screen()->fieldParrain()->text(), "");
    EXPECT_FALSE(app->playerPanel() && app->playerPanel()->parent() && app->playerPanel()->visible())
        << "no player panel yet";

    // Nothing typed: an alert, nothing sent.
    setFields("", "");
    click("choixPseudo/btnContinuer");
    settle();
    EXPECT_EQ(popupMessage(),
              framework::Translator::tr("_INSCRIPTION_REMPLIR_IDENTIFIANT", "Vous devez choisir un pseudo."));
    EXPECT_TRUE(requestsOf("Player_changePseudo").empty());
    EXPECT_TRUE(screen()->armed());
    app::PopMessageMgr::gI()->closeCurrentPopup();
    advance(1000);

    // A taken nickname, tapped twice: one request, the server's message, the fields as typed.
    setFields("Taken", "");
    // No settling between the two taps: the second one falls while the first request is still
    // without its answer.
    click("choixPseudo/btnContinuer");
    click("choixPseudo/btnContinuer");
    ASSERT_TRUE(waitFor([this] { return !popupMessage().empty(); }));
    // The whole list is compared, so it also proves that the empty attempt above left no request
    // behind.
    ASSERT_EQ(requestsOf("Player_changePseudo"), (std::vector<json>{json::array({"Taken", ""})}));
    EXPECT_EQ(popupMessage(), framework::Translator::tr("_INSCR_ER_PSEUDO_PRIS", "_INSCR_ER_PSEUDO_PRIS"));
    EXPECT_EQ(screen()->fieldPseudo()->text(), "Taken");
    EXPECT_TRUE(screen()->armed());
    app::PopMessageMgr::gI()->closeCurrentPopup();
    advance(1000);

    // An unknown sponsor code is refused too.
    setFields("Newbie", "NOPE0000");
    click("choixPseudo/btnContinuer");
    ASSERT_TRUE(waitFor([this] { return !popupMessage().empty(); }));
    EXPECT_EQ(popupMessage(), framework::Translator::tr("_CODE_PARRAIN_INVALIDE"));
    EXPECT_FALSE(popupMessage().empty());
    app::PopMessageMgr::gI()->closeCurrentPopup();
    advance(1000);
    // A refusal whose key has no translation shows the key itself.
    screen()->changePseudoCB({{"success", false}, {"message", "_NO_SUCH_TEXT"}});
    EXPECT_EQ(popupMessage(), "_NO_SUCH_TEXT");
    app::PopMessageMgr::gI()->closeCurrentPopup();
    advance(1000);

    setFields("Newbie", "qrst6789");
    click("choixPseudo/btnContinuer");
    ASSERT_TRUE(waitForScreen("welcome")) << screenKey() << " " << popupMessage();
    EXPECT_EQ(requestsOf("Player_changePseudo").back(), json::array({"Newbie", "qrst6789"}));
    EXPECT_EQ(app->playerInfo()->get("pseudo"), "Newbie");
    // The link is read from the server's record of the newcomer, as the app's own data would not
    // prove that it was stored.
    EXPECT_EQ(player(me)["sponsor"], sponsor["id"]);
    EXPECT_EQ(requestsOf("Load_get_datas").size(), 2u) << "the intake ran again";
}

// The gateway calls back nothing after a network failure: the button is armed again once the time is over.
TEST_F(NicknameChoice, ARequestWithoutAnAnswerArmsTheButtonAgainAfterItsTime) {
    newcomer();
    // The fault is tied to one action, so the login and the later load are answered normally.
    standin().setFault({{"kind", "status"}, {"status", 500}, {"action", "Player_changePseudo"}});
    setFields("Newbie", "");
    click("choixPseudo/btnContinuer");
    settle();
    EXPECT_FALSE(screen()->armed());
    // Stops five seconds short of the limit; the six seconds further down end one second past it.
    // A tap in between must send nothing.
    advance((app::VandroGateway::kNoAnswerSeconds - 5) * 1000);
    click("choixPseudo/btnContinuer");
    settle();
    EXPECT_EQ(requestsOf("Player_changePseudo").size(), 1u) << "still disarmed before the time is over";
    advance(6000);
    EXPECT_TRUE(screen()->armed());
    standin().clearFaults();
    click("choixPseudo/btnContinuer");
    ASSERT_TRUE(waitForScreen("welcome")) << screenKey() << " " << popupMessage();
    EXPECT_EQ(requestsOf("Player_changePseudo").size(), 2u);
    EXPECT_EQ(app->playerInfo()->get("pseudo"), "Newbie");
}

// The store's non-empty "tmpPseudo" / "tmpparrain" win over the shell's suggestions.
TEST_F(NicknameChoice, TheStoresSuggestionsWinOverTheShellsWhenNotEmpty) {
    launch();
    settle();
    // Each text is used for both fields, so one expected value checks the two of them.
    const struct {
        const char* name;
        json stored; // null: no key
        json passed; // the shell's suggestion
        const char* shown;
    } cases[] = {
        {"nothing anywhere", nullptr, nullptr, ""},
        {"the shell's", nullptr, "Passed", "Passed"},
        {"an empty stored text gives way", "", "Passed", "Passed"},
        {"the store's", "Stored", "Passed", "Stored"},
    };
    auto& data = platform::SharedObjectRegistry::instance().getLocal(app::TolmireVandroCache::NAME)->data();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both keys go before each case, or the text stored by one case would decide the next.
        data.erase(app::TolmireVandroCache::TMP_PSEUDO);
        data.erase(app::TolmireVandroCache::TMP_PARRAIN);
        if (!c.stored.is_null()) {
            data[app::TolmireVandroCache::TMP_PSEUDO] = c.stored;
            data[app::TolmireVandroCache::TMP_PARRAIN] = c.stored;
        }
        app::ChoixPseudo choice(c.passed, c.passed);
        EXPECT_EQ(choice.fieldPseudo()->text(), c.shown);
        EXPECT_EQ(choice.fieldParrain()->text(), c.shown);
    }
}

// Checks that a picture can be written, not what it shows: no pixels are compared.
TEST_F(NicknameChoice, DrawsTheNicknameScreen) {
    const auto out = std::filesystem::path(DOZ_BINARY_DIR) / "test-output";
    std::filesystem::create_directories(out);
    newcomer();
    advance(1000);
    runtime->renderNow();
    EXPECT_TRUE(runtime->writeScreenshot(out / "nickname-choice.png"));
}

} // namespace
} // namespace apptest
