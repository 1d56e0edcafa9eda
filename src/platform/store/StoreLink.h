#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {

// The store layers' line to the store stand-in: one JSON POST to `<store.address>store/<route>` (the setting
// `store.address`, by default the stand-in's root `config.gatewayURLRoot`), with the device's store account
// (`store.account`, "player") and storefront (`store.storefront`, "US"). The answer comes on the loop: the decoded
// record, or nothing when the request failed, the answer was lost or was no JSON record. Answers due after the link
// has gone are dropped.
class StoreLink {
public:
    using Answer = std::function<void(const std::optional<nlohmann::json>& answer)>;

    StoreLink();

    void post(const std::string& route, nlohmann::json body, Answer answer);

    const std::string& account() const { return account_; }
    static std::string baseAddress();

private:
    std::string account_;
    std::string storefront_;
    std::shared_ptr<const int> lifetime_ = std::make_shared<const int>(0);
};

} // namespace platform
