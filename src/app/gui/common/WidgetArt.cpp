#include "app/gui/common/WidgetArt.h"

#include "app/assets/Assets.h"
#include "platform/core/Error.h"
#include "platform/display/MovieClip.h"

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

double WidgetArt::shrinkFactor(double textWidth, double textHeight, double roomWidth, double roomHeight) {
    double horizontal = textWidth > 0 && textWidth > roomWidth ? roomWidth / textWidth : 1;
    double vertical = textHeight > 0 && textHeight > roomHeight ? roomHeight / textHeight : 1;
    return std::min(horizontal, vertical);
}

} // namespace app
