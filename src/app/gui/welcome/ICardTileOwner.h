#pragma once

#include <memory>
#include <string>

namespace app {

class RdrCardList;

// What a collection tile asks of the screen that owns it (the home screen).
class ICardTileOwner {
public:
    virtual ~ICardTileOwner() = default;
    // A tap on the card's portrait.
    virtual void onDetailClick(const std::shared_ptr<RdrCardList>& tile) = 0;
    // The "+" or the "-".
    virtual void onPersoClick(const std::shared_ptr<RdrCardList>& tile) = 0;
    // A tap on the tile of the cards still to unlock.
    virtual void afficheCartesBloquees() = 0;
    virtual bool isDeckFull() const = 0;
    // The first free deck slot of the rank slug, or -1.
    virtual int getRangDispo(const std::string& slug) const = 0;
};

} // namespace app
