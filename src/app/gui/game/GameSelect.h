#pragma once

#include "ondrel/containers/UIGroup.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace app {

class BtnActionDegrad;

// Two buttons that start a matchmaking against the computer ("pve") or another player ("pvp") once the server
// allows it ("Game_check").
class GameSelect : public ondrel::UIGroup {
public:
    // Its own group: an unqualified name would find UIElement's, and destroying that drops every element's.
    static constexpr const char* LISTENER_GROUP = "gameselect";

    GameSelect(double pWidth, double pHeight);

    void choose(const std::string& mode);
    // The answer of "Game_check" (null: none came).
    void onCheck(const nlohmann::json& answer);

    const std::string& playMode() const { return playMode_; }
    const std::shared_ptr<BtnActionDegrad>& btnPve() const { return btnPve_; }
    const std::shared_ptr<BtnActionDegrad>& btnPvp() const { return btnPvp_; }
    bool buttonsEnabled() const { return enabled_; }

protected:
    void onDestroy() override;

private:
    void setButtonsEnabled(bool on);

    std::string playMode_;
    std::shared_ptr<BtnActionDegrad> btnPve_;
    std::shared_ptr<BtnActionDegrad> btnPvp_;
    bool enabled_ = true;
    std::shared_ptr<GameSelect*> life_;
};

} // namespace app
