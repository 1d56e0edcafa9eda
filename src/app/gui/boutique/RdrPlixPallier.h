#pragma once

#include "ondrel/containers/UIRenderer.h"

#include <memory>

namespace platform {
class MovieClip;
}

namespace app {

// One plix pack of the bank popup: the art "clipSlotAchatPlix" stretched to the row on its green background, the
// store's localised price (none for the offer-wall row), the plix, the percentage badge when the pack has both its
// variant and its text, the promotion and popularity marks.
class RdrPlixPallier : public ondrel::UIRenderer {
public:
    RdrPlixPallier(double width, double height);
    ~RdrPlixPallier() override;

    const std::shared_ptr<platform::MovieClip>& clip() const { return clip_; }

protected:
    void onDataChange() override;

private:
    std::shared_ptr<platform::MovieClip> clip_;
    double priceY_ = 0;
};

} // namespace app
