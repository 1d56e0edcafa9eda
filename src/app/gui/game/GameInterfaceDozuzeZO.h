#pragma once

#include "app/gui/game/GameInterface.h"
#include "app/gui/game/RerollStock.h"

namespace app {

// The product's duel screen: the waiting text at 0.75 and the reroll stock on the player block ("X" and the
// number, a change floating over it). The product's dice layout and die graphic (Dice2dDozuzeZO) are the only ones the
// app has, so the dice phase (GameDicePhase) and the fight display (GameFightDisplay) build them for every duel screen.
class GameInterfaceDozuzeZO : public GameInterface {
public:
    static constexpr double kTxtAttenteScale = 0.75;

    explicit GameInterfaceDozuzeZO(const nlohmann::json& params);

    void setRelance(int value) override;
    std::string relanceText() const;

private:
    RerollStock stock_;
};

} // namespace app
