#pragma once

#include <memory>

namespace platform {
class DisplayObject;
}

namespace app {

class PopupDescriptor;

// Builds what goes inside the box of the popups of one type. One handler serves every popup of its type, so it
// takes all it shows from the descriptor it is given.
class IPopMessageHandler {
public:
    virtual ~IPopMessageHandler() = default;

    // The content for a box of that size (0 by 0 without a box), or null for an empty box. May throw
    // platform::Error: the popup is then not shown.
    virtual std::shared_ptr<platform::DisplayObject> generateContent(const PopupDescriptor& descriptor,
                                                                     double popupWidth, double popupHeight) = 0;
    // The back key on a popup of this type: true when the handler closed it its own way (its close button's
    // clean-up); false lets the manager dismiss it by its last button.
    virtual bool dismiss() { return false; }
};

} // namespace app
