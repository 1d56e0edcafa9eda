#pragma once

#include "app/WholeAppFixture.h"
#include "app/core/PopMessageMgr.h"
#include "app/core/PopupDescriptor.h"
#include "app/gui/player/PlayerInfos.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace apptest {

// The shop popups' whole-app tests: a player made on the stand-in, on the home screen with no popup left, and the
// balances compared with the stand-in's.
class ShopPopups : public WholeApp {
protected:
    void openHome(nlohmann::json state) {
        state["starter"] = false;
        playerId_ = loginAs(state);
        ASSERT_TRUE(waitForScreen("welcome"));
        advance(2500);
        for (int i = 0; i < 10 && !shownType().empty(); ++i) {
            app::PopMessageMgr::gI()->closeCurrentPopup();
            advance(800);
        }
    }
    static std::string shownType() {
        const auto& shown = app::PopMessageMgr::gI()->currentDescriptor();
        return shown ? shown->type() : std::string();
    }
    // The popup of the type shows, its slide done.
    bool popupShown(const std::string& type) {
        return waitFor([&] { return shownType() == type; }) && (advance(1000), true);
    }
    nlohmann::json server() const { return standin().control("GET", "/_control/players/" + std::to_string(playerId_)); }
    void expectBalancesAsTheServer() {
        advance(1500); // counters roll
        const nlohmann::json player = server();
        EXPECT_EQ(app->playerInfo()->nbCoins(), player["coins"]);
        EXPECT_EQ(app->playerInfo()->nbCash(), player["cash"]);
    }

    std::int64_t playerId_ = 0;
};

} // namespace apptest
