#pragma once

#include "app/gui/cards/CardBaseMc.h"

#include <memory>

namespace app {

class HolderCards;

// A card of the player's collection: the card view with the player's copy's frame and a row of experience pips
// toward the next level.
class CardOwned : public CardBaseMc {
public:
    explicit CardOwned(Record pData, int size = 2, bool pDisposeOnDestroy = false);

    // Lays a full row of pips for `xp`; later rows are laid over earlier ones. `useAnim` changes nothing.
    void setXP(int xp, bool useAnim = false);

    // The holder whose player's cards give the copy (start-up sets it; without one no card has a copy).
    static void setHolderCards(std::weak_ptr<const HolderCards> holder);

    int xp = 0;

protected:
    void onDestroy() override;

private:
    static std::weak_ptr<const HolderCards>& holder();
};

} // namespace app
