#pragma once

#include <nlohmann/json.hpp>

#include <memory>

namespace app {

// The card holder's operations that the unlocked-cards notice needs.
class IHolderCards {
public:
    virtual ~IHolderCards() = default;

    // The card's catalogue record (with "niveau"), the holder's own, or null for a card the catalogue lacks.
    virtual std::shared_ptr<nlohmann::json> getCardInfos(const nlohmann::json& id) const = 0;
    // False when the player owns the card or it is displayed already; else adds it to the displayed (locked) cards.
    virtual bool addDisplayCard(const nlohmann::json& id) = 0;
};

} // namespace app
