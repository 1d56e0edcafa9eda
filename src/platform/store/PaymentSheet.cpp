/*
 * Draws a modal payment sheet on the stage and passes the user's answer to a callback. show
 * cancels a sheet that is already up, builds the new one at the stage's size and takes over the
 * back key. The buttons, the back key and a replacing sheet lead to close, which takes the
 * callback out first, so a second answer finds none, and calls it only once the sheet has left the
 * stage. The stage owns the sheet through its children; the shown slot and the key listener hold
 * it weakly.
 */
#include "platform/store/PaymentSheet.h"

#include "platform/display/Stage.h"
#include "platform/events/KeyboardEvent.h"
#include "platform/events/MouseEvent.h"
#include "platform/text/TextField.h"
#include "platform/text/TextFormat.h"

#include <algorithm>

namespace platform {
namespace {

// Returned by reference so that show and close can set the slot; being weak, it does not keep a
// removed sheet alive.
std::weak_ptr<PaymentSheet>& shown() {
    static std::weak_ptr<PaymentSheet> sheet;
    return sheet;
}

std::shared_ptr<TextField> label(const std::string& name, const std::string& text, double size, std::uint32_t color,
                                 bool bold = false) {
    auto field = std::make_shared<TextField>();
    field->setName(name);
    field->setEmbedFonts(true);
    field->setDefaultTextFormat(TextFormat("Trebuchet MS", size, color, bold));
    field->setAutoSize(TextFieldAutoSize::Left);
    field->setSelectable(false);
    field->setText(text);
    return field;
}

std::shared_ptr<Sprite> button(const std::string& name, const std::string& text, std::uint32_t fill, double width) {
    auto b = std::make_shared<Sprite>();
    b->setName(name);
    b->setButtonMode(true);
    // A click on the caption then has the button itself as its target.
    b->setMouseChildren(false);
    b->graphics().beginFill(fill);
    b->graphics().drawRoundRect(0, 0, width, 52, 26);
    b->graphics().endFill();
    auto caption = label("label", text, 20, 0xFFFFFF, true);
    caption->setX((width - caption->width()) / 2);
    caption->setY((52 - caption->height()) / 2);
    b->addChild(caption);
    return b;
}

} // namespace

bool PaymentSheet::show(const Offer& offer, Choice choice) {
    Stage* stage = Stage::instance();
    if (stage == nullptr) {
        return false;
    }
    // Done while the slot still names the old sheet, so its caller hears false before the new one
    // is built.
    if (auto previous = current()) {
        previous->cancel();
    }
    auto sheet = std::make_shared<PaymentSheet>(offer, std::move(choice));
    sheet->build(offer, stage->stageWidth(), stage->stageHeight());
    stage->addChild(sheet);
    shown() = sheet;
    // Before the app's own listeners of the key, which would otherwise act below the sheet.
    std::weak_ptr<PaymentSheet> weak = sheet;
    auto onKey = [weak](Event& e) {
        auto* key = dynamic_cast<KeyboardEvent*>(&e);
        if (key == nullptr || key->keyCode != Keyboard::BACK) {
            return;
        }
        key->preventDefault();
        key->stopImmediatePropagation();
        // The press is swallowed but cancels nothing: close removes both listeners, so cancelling
        // on KEY_DOWN would let the following KEY_UP through to the app.
        if (auto self = weak.lock(); self && e.type() == KeyboardEvent::KEY_UP) {
            self->cancel();
        }
    };
    // One key for both listeners, by which close finds and removes them.
    sheet->backKey_ = ListenerKey::unique();
    constexpr int kBeforeTheApp = 1000;
    for (const auto* type : {KeyboardEvent::KEY_DOWN, KeyboardEvent::KEY_UP}) {
        stage->addEventListener(type, Listener(sheet->backKey_, onKey), false, kBeforeTheApp);
    }
    return true;
}

std::shared_ptr<PaymentSheet> PaymentSheet::current() {
    return shown().lock();
}

// The choice must hold a function, since close reads an empty one as already answered.
PaymentSheet::PaymentSheet(const Offer&, Choice choice) : choice_(std::move(choice)) {
    setName("paymentSheet");
}

void PaymentSheet::build(const Offer& offer, double width, double height) {
    // The veil over the app takes its clicks.
    graphics().beginFill(0x000000, 0.55);
    graphics().drawRect(0, 0, width, height);
    graphics().endFill();

    // At least 20 is left on either side, up to a width of 520: a stage 360 wide gives a panel of
    // 320, one 800 wide gives 520 placed at x 140.
    const double panelWidth = std::min(width - 40, 520.0);
    const double panelHeight = 210;
    auto panel = std::make_shared<Sprite>();
    panel->setName("panel");
    panel->graphics().beginFill(0xF4F4F7);
    panel->graphics().drawRoundRect(0, 0, panelWidth, panelHeight, 28);
    panel->graphics().endFill();
    panel->setX((width - panelWidth) / 2);
    panel->setY(height - panelHeight - 20);
    addChild(panel);

    auto store = label("storeName", offer.store, 18, 0x6B6B73);
    store->setX(28);
    store->setY(22);
    panel->addChild(store);
    auto product = label("product", offer.product, 26, 0x1C1C1E, true);
    product->setX(28);
    product->setY(60);
    panel->addChild(product);
    auto price = label("price", offer.price, 26, 0x1C1C1E);
    // Right-aligned by its measured width, so the text has to be set before this.
    price->setX(panelWidth - 28 - price->width());
    price->setY(60);
    panel->addChild(price);

    // Two margins of 28 and a gap of 16 come off: a panel of 520 gives buttons of 224, at x 28 and
    // x 268, the second ending at 492.
    const double buttonWidth = (panelWidth - 28 * 2 - 16) / 2;
    auto cancelButton = button("btnCancel", "Cancel", 0x8E8E93, buttonWidth);
    cancelButton->setX(28);
    cancelButton->setY(panelHeight - 52 - 28);
    auto buyButton = button("btnBuy", "Buy", 0x0A84FF, buttonWidth);
    buyButton->setX(28 + buttonWidth + 16);
    buyButton->setY(panelHeight - 52 - 28);
    cancelButton->addEventListener(MouseEvent::CLICK, [this](Event&) { cancel(); });
    buyButton->addEventListener(MouseEvent::CLICK, [this](Event&) { buy(); });
    panel->addChild(cancelButton);
    panel->addChild(buyButton);
}

void PaymentSheet::close(bool buy) {
    if (!choice_) {
        return;
    }
    Choice choice = std::move(choice_);
    choice_ = nullptr;
    // Held while it leaves the stage and its listener returns.
    auto self = std::static_pointer_cast<PaymentSheet>(shared_from_this());
    if (Stage* stage = Stage::instance()) {
        for (const auto* type : {KeyboardEvent::KEY_DOWN, KeyboardEvent::KEY_UP}) {
            stage->removeEventListener(type, backKey_);
        }
    }
    if (auto* parent = this->parent()) {
        parent->removeChild(this);
    }
    // Another sheet may have taken the slot, and that one must stay findable.
    if (shown().lock() == self) {
        shown().reset();
    }
    // Last, so that a choice which shows another sheet finds the slot and the back key free.
    choice(buy);
}

} // namespace platform
