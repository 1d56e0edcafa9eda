#include "app/gui/common/WidgetArt.h"

#include "app/assets/Assets.h"
#include "platform/core/Error.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Sprite.h"

#include <algorithm>
#include <string>

namespace app {

std::shared_ptr<platform::MovieClip> WidgetArt::clip(std::string_view name) {
    auto made = std::dynamic_pointer_cast<platform::MovieClip>(Assets::get(name));
    if (!made) {
        throw platform::Error("no art clip " + std::string(name));
    }
    return made;
}

std::shared_ptr<platform::DisplayObject> WidgetArt::closeButton() {
    auto button = Assets::get("clipBtnFermer", true);
    if (!button) {
        auto plain = std::make_shared<platform::Sprite>();
        plain->graphics().beginFill(0xCC0000);
        plain->graphics().drawRect(0, 0, 60, 60);
        plain->graphics().endFill();
        button = plain;
    }
    button->setName("btnClose");
    if (auto* interactive = button->asInteractive()) {
        interactive->setMouseEnabled(true);
    }
    if (auto* container = button->asContainer()) {
        container->setMouseChildren(false);
    }
    if (auto* sprite = dynamic_cast<platform::Sprite*>(button.get())) {
        sprite->setButtonMode(true);
    }
    return button;
}

double WidgetArt::shrinkFactor(double textWidth, double textHeight, double roomWidth, double roomHeight) {
    double horizontal = textWidth > 0 && textWidth > roomWidth ? roomWidth / textWidth : 1;
    double vertical = textHeight > 0 && textHeight > roomHeight ? roomHeight / textHeight : 1;
    return std::min(horizontal, vertical);
}

} // namespace app
