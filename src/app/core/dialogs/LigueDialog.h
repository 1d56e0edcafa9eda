#pragma once

#include "app/core/IPopMessageHandler.h"

namespace app {

// The content of the league popups: the league's icon and name beside the message, or for the end of a season
// the final place's icon, the message, the reward and the new season's notice.
class LigueDialog : public IPopMessageHandler {
public:
    std::shared_ptr<platform::DisplayObject> generateContent(const PopupDescriptor& descriptor, double popupWidth,
                                                             double popupHeight) override;
};

} // namespace app
