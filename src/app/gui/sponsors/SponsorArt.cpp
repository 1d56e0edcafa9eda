/*
 * Makes the symbols the deck rows are built from and sets how they react to the mouse. clip
 * fetches an instance, text builds on it by filling the child named "txt", and textWidth later
 * measures that same child so that a caller can place something right after it.
 */
#include "app/gui/sponsors/SponsorArt.h"

#include "app/assets/Assets.h"
#include "app/gui/cards/CardBaseMc.h"
#include "ondrel/controls/UIFTEText.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Sprite.h"
#include "platform/text/TextField.h"

namespace app {

std::shared_ptr<platform::DisplayObject> SponsorArt::clip(std::string_view name, std::string_view frame) {
    auto instance = Assets::get(name, true);
    // An empty frame name, or an instance that is not a MovieClip, skips the jump and the instance
    // is returned as fetched.
    if (auto movie = std::dynamic_pointer_cast<platform::MovieClip>(instance); movie && !frame.empty()) {
        movie->gotoAndStop(std::string(frame));
    }
    return instance;
}

std::shared_ptr<platform::DisplayObject> SponsorArt::text(std::string_view name, const std::string& txt) {
    auto instance = clip(name);
    if (instance) {
        CardBaseMc::setFieldText(CardBaseMc::child(instance.get(), "txt").get(), txt);
    }
    return instance;
}

double SponsorArt::textWidth(const platform::DisplayObject& textClip) {
    const auto field = CardBaseMc::child(&textClip, "txt");
    // The "txt" child may be either of two unrelated text classes, so each is tried in turn.
    if (const auto* label = dynamic_cast<const ondrel::UIFTEText*>(field.get())) {
        return label->textWidth();
    }
    if (const auto* plain = dynamic_cast<const platform::TextField*>(field.get())) {
        return plain->textWidth();
    }
    return textClip.width();
}

void SponsorArt::takeTaps(platform::DisplayObject& object, bool on) {
    if (auto* interactive = object.asInteractive()) {
        interactive->setMouseEnabled(on);
    }
    // Children are switched off whatever the flag, so a tap is never taken by an inner part.
    if (auto* container = object.asContainer()) {
        container->setMouseChildren(false);
    }
    if (auto* sprite = dynamic_cast<platform::Sprite*>(&object)) {
        sprite->setButtonMode(on);
    }
}

} // namespace app
