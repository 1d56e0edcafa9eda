#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <vector>

namespace app {

// The popup manager as the rest of the shell uses it: popups are queued and shown one at a time in the layer
// "popup"; the content of each type comes from the handler registered for it.
class IPopMessageMgr {
public:
    // Called when the popup is answered: without a value (null) for an alert, 1 or 0 for a confirmation.
    using Callback = std::function<void(const nlohmann::json& result)>;

    struct Button {
        std::string label;
        // None: the button closes the popup and calls the popup's callback.
        std::function<void()> onClick;
    };

    virtual ~IPopMessageMgr() = default;

    // Queues a popup of type "alert"; no buttons means one labelled tr("_OK", "Ok").
    virtual void showAlertMessage(const std::string& message, Callback callback, std::vector<Button> buttons) = 0;
    // Queues a popup of a registered type ("levelup", "carte_debloquee", ...); the options go to its handler, apart
    // from "no_bg", "alpha", "popupWidth" and "popupHeight", which shape the box.
    virtual void showCustomMessage(const std::string& type, const std::string& message, Callback callback,
                                   std::vector<Button> buttons, const nlohmann::json& options) = 0;
};

} // namespace app
