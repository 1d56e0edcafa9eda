#pragma once

#include "app/gui/game/GameInterface.h"

namespace app {

// The product's duel screen: the waiting text at 0.75 and the reroll stock on the player block ("X" and the
// number). FIXME: its own dice layout and die graphic come with the dice phase.
class GameInterfaceDozuzeZO : public GameInterface {
public:
    static constexpr double kTxtAttenteScale = 0.75;

    explicit GameInterfaceDozuzeZO(const nlohmann::json& params);

    void setRelance(int value) override;
    std::string relanceText() const;
};

} // namespace app
