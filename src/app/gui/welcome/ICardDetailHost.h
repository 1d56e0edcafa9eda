#pragma once

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace platform {
class DisplayObject;
class DisplayObjectContainer;
} // namespace platform

namespace app {

class BtnAction;

// What the card detail and the unlock view ask of the home screen that opens them.
class ICardDetailHost {
public:
    using Tile = std::shared_ptr<platform::DisplayObject>;

    virtual ~ICardDetailHost() = default;

    // The container the views cover (the home screen) and its size.
    virtual std::shared_ptr<platform::DisplayObjectContainer> viewParent() = 0;
    virtual double viewWidth() const = 0;
    virtual double viewHeight() const = 0;
    // The deck bar's top and height: the unlock box takes its place.
    virtual double deckBarY() const = 0;
    virtual double deckBarHeight() const = 0;
    // Hides, or shows again, the banner strip, the content group (grid and deck bar) and the shop button.
    virtual void setHomeContentVisible(bool visible) = 0;
    virtual void hideChallengeButton() = 0;
    // The application's shared action button.
    virtual std::shared_ptr<BtnAction> actionButton() = 0;
    // The deck bar's rule after every setting of the action button (a running combat maintenance disables it).
    virtual void applyActionButtonRule() = 0;
    // PLAY when the deck is full, the call to choose five cards otherwise.
    virtual void setActionButtonFromDeck() = 0;

    virtual bool deckFull() const = 0;
    // A free deck slot of that rank slug, or -1.
    virtual int getRangDispo(const std::string& slug) const = 0;
    virtual bool tileInDeck(const Tile& tile) const = 0;
    virtual void addToDeck(const Tile& tile) = 0;
    virtual void removeFromDeck(const nlohmann::json& idCollection) = 0;
    // The shop, with no booster.
    virtual void chargerBoutique() = 0;
    // The player record's affordability test; when short it offers the matching shop and answers false.
    virtual bool checkCurrency(const std::string& currency, double amount) = 0;
    // The crystal balance an answer gives (the mythic unlock's price taken), shown on the player panel.
    virtual void setCash(const nlohmann::json& balance) = 0;
    // The cards still to unlock: card id (as text) to the id of the card that unlocks it.
    virtual const nlohmann::json& cartesAdebloquer() const = 0;
};

} // namespace app
