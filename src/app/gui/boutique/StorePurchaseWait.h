#pragma once

#include <functional>
#include <memory>
#include <string>

namespace app {

class APurchaseMgr;

// One store purchase of a shop popup at a time: the payment overlay over the popup, the purchase manager's
// `buyProduct`, and the popup's follow-up once the manager ends the flow (bought, cancelled, failed or timed out:
// the manager's own timer ends a store that never answers). Subscribed once to the manager, under the popup's
// listener group; a tap while a purchase runs buys nothing more.
class StorePurchaseWait {
public:
    explicit StorePurchaseWait(std::string group) : group_(std::move(group)) {}

    // False (nothing bought) while a purchase runs, or without a purchase manager (an alert says so).
    bool start(const std::string& productId, std::function<void()> onEnded);
    bool running() const { return running_; }
    // Removes the overlay; the next purchase may start.
    void finish();
    // The popup closes: its subscription goes with its listener group; a flow that ends later reaches nothing.
    void drop();

private:
    std::string group_;
    bool running_ = false;
    std::function<void()> onEnded_;
    std::weak_ptr<APurchaseMgr> listened_;
};

} // namespace app
