/*
 * Wraps an asset class as a plain callable that makes display objects, and names the kinds of
 * asset.
 */
#include "app/assets/AssetClass.h"

#include "platform/display/DisplayObject.h"

namespace app {

std::function<std::shared_ptr<platform::DisplayObject>()> AssetClass::factory() const {
    std::weak_ptr<const AssetClass> self = weak_from_this();
    return [self]() -> std::shared_ptr<platform::DisplayObject> {
        // The lock keeps the class alive until newInstance() returns, even if its last other owner
        // lets go meanwhile.
        auto held = self.lock();
        return held ? held->newInstance() : nullptr;
    };
}

const char* toString(AssetClass::Kind kind) {
    switch (kind) {
    case AssetClass::Kind::Symbol:
        return "symbol";
    case AssetClass::Kind::Image:
        return "image";
    case AssetClass::Kind::Font:
        return "font";
    case AssetClass::Kind::Sound:
        return "sound";
    }
    return "?";
}

} // namespace app
