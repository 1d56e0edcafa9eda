#pragma once

#include "ondrel/containers/UIRenderer.h"

#include <memory>

namespace platform {
class MovieClip;
}

namespace app {

// One crystal pack of the crystal shop: the art "clipSlotAchat" on its green background, the crystals, the plix
// price and the promotion mark.
class RdrCashPallier : public ondrel::UIRenderer {
public:
    static constexpr double kWidth = 470;
    static constexpr double kHeight = 135;

    RdrCashPallier(double width = kWidth, double height = kHeight);
    ~RdrCashPallier() override;

    const std::shared_ptr<platform::MovieClip>& clip() const { return clip_; }

protected:
    void onDataChange() override;

private:
    std::shared_ptr<platform::MovieClip> clip_;
};

} // namespace app
