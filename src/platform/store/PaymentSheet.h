#pragma once

#include "platform/display/Sprite.h"
#include "platform/events/Listener.h"

#include <functional>
#include <memory>
#include <string>

namespace platform {

// The store's payment sheet, ours, drawn over the app on the stage: the store, the product, its price, Buy and
// Cancel. It takes every click while it is up, so the app below cannot be used. Tests answer it by name:
// "paymentSheet/btnBuy", "paymentSheet/btnCancel" (and read "paymentSheet/product", "paymentSheet/price"). The
// device's back key cancels it, as a store's sheet takes that key before the app.
class PaymentSheet final : public Sprite {
public:
    struct Offer {
        std::string store;
        std::string product;
        std::string price;
    };
    // Called once: true for Buy, false for Cancel (also when another payment's sheet replaces it).
    using Choice = std::function<void(bool buy)>;

    // Shows the sheet above everything on the stage; false, with nothing called, when there is no stage.
    static bool show(const Offer& offer, Choice choice);
    // The sheet up now, or null.
    static std::shared_ptr<PaymentSheet> current();

    PaymentSheet(const Offer& offer, Choice choice);

    void buy() { close(true); }
    void cancel() { close(false); }

private:
    void build(const Offer& offer, double width, double height);
    void close(bool buy);

    Choice choice_;
    // The back key's listeners on the stage while the sheet is up.
    ListenerKey backKey_;
};

} // namespace platform
