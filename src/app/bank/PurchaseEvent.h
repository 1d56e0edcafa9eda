#pragma once

#include "platform/events/Event.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace app {

class APurchasableProduct;

// A registered purchase: the product and what the store manager passes as its receipt (a text or a record).
class PurchaseEvent final : public platform::Event {
public:
    static constexpr const char* PURCHASED = "PurchaseEvent_PURCHASED";
    // Declared for the stores' restore; nothing sends it.
    static constexpr const char* RESTORED = "PurchaseEvent_RESTORED";

    explicit PurchaseEvent(std::string type, std::shared_ptr<APurchasableProduct> product = nullptr,
                           nlohmann::json receipt = nullptr)
        : Event(std::move(type)), product(std::move(product)), receipt(std::move(receipt)) {}

    std::unique_ptr<Event> clone() const override { return std::make_unique<PurchaseEvent>(*this); }

    std::shared_ptr<APurchasableProduct> product;
    nlohmann::json receipt;
};

} // namespace app
