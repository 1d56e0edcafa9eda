#pragma once

#include "ondrel/containers/UIRenderer.h"

#include <memory>
#include <string>

namespace platform {
class MovieClip;
}

namespace app {

// One sharing tier: the art "clipSlotAchat" stretched to the row on its green background, the crystals of the
// tier, a price of 0, and the icon of the tier's type (100 by 100, 11 from the right edge, vertically centred).
class RdrSocialPallier : public ondrel::UIRenderer {
public:
    RdrSocialPallier(double width, double height);
    ~RdrSocialPallier() override;

    // The icon's art of a tier type; empty for a type without one.
    static std::string iconOf(const std::string& type);

protected:
    void onDataChange() override;

private:
    std::shared_ptr<platform::MovieClip> clip_;
    std::shared_ptr<platform::DisplayObject> icon_;
};

} // namespace app
