#pragma once

#include <string>
#include <vector>

namespace app {

// The toolkit layers of the app, in the order they are made (later ones lie above earlier ones).
class LayerDef final {
public:
    LayerDef() = delete;

    static constexpr const char* LAYER_BACKGROUND = "background";
    static constexpr const char* LAYER_CONTENT = "content";
    static constexpr const char* LAYER_CONTENT_OVERLAY = "content-overlay";
    static constexpr const char* LAYER_FOREGROUND = "foreground";
    static constexpr const char* LAYER_POPUP = "popup";
    static constexpr const char* LAYER_OVERLAY = "overlay";

    static std::vector<std::string> all() {
        return {LAYER_BACKGROUND, LAYER_CONTENT, LAYER_CONTENT_OVERLAY, LAYER_FOREGROUND, LAYER_POPUP, LAYER_OVERLAY};
    }
};

} // namespace app
