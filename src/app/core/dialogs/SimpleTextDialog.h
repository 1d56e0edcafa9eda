#pragma once

#include "app/core/IPopMessageHandler.h"

namespace app {

// The content of "alert", "confirm" and "block": the message in the grey label style with symbolic text, centred in
// the box. Base of the other content handlers.
class SimpleTextDialog : public IPopMessageHandler {
public:
    std::shared_ptr<platform::DisplayObject> generateContent(const PopupDescriptor& descriptor, double popupWidth,
                                                             double popupHeight) override;
};

} // namespace app
