#include "app/gui/game/GameInterfaceDozuzeZO.h"

#include "app/gui/cards/CardBaseMc.h"
#include "app/gui/game/GameAnim.h"
#include "platform/display/MovieClip.h"

namespace app {

GameInterfaceDozuzeZO::GameInterfaceDozuzeZO(const nlohmann::json& params)
    : GameInterface(params, kTxtAttenteScale), stock_(CardBaseMc::child(blockCombat().get(), "txt_relance")) {
    // The base applied the first parameters before this class existed: the stock is written now, as it is.
    setRelance(nbRelance());
}

void GameInterfaceDozuzeZO::setRelance(int value) {
    GameInterface::setRelance(value);
    stock_.set(value, sequencer().get());
}

std::string GameInterfaceDozuzeZO::relanceText() const {
    return CardBaseMc::fieldText(CardBaseMc::child(stock_.holder().get(), "txt").get());
}

} // namespace app
