#include "app/gui/game/GameInterfaceDozuzeZO.h"

#include "app/gui/cards/CardBaseMc.h"
#include "platform/display/MovieClip.h"

namespace app {

namespace {

std::shared_ptr<platform::DisplayObject> relanceField(const GameInterface& screen) {
    if (!screen.blockCombat()) {
        return nullptr;
    }
    return CardBaseMc::child(CardBaseMc::child(screen.blockCombat().get(), "txt_relance").get(), "txt");
}

} // namespace

GameInterfaceDozuzeZO::GameInterfaceDozuzeZO(const nlohmann::json& params) : GameInterface(params, kTxtAttenteScale) {
    // The base applied the first parameters before this class existed: the stock is written now.
    setRelance(nbRelance());
}

void GameInterfaceDozuzeZO::setRelance(int value) {
    GameInterface::setRelance(value);
    std::string text = "X"; // appended: GCC 12 warns falsely on "X" + a temporary at -O3 (GCC bug 105329)
    text += std::to_string(value);
    CardBaseMc::setFieldText(relanceField(*this).get(), text);
}

std::string GameInterfaceDozuzeZO::relanceText() const {
    return CardBaseMc::fieldText(relanceField(*this).get());
}

} // namespace app
