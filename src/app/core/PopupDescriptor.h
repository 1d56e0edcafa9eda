#pragma once

#include "app/core/IPopMessageMgr.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace app {

// What one popup shows: its type (which picks the content handler), its message, the callback its answer goes to,
// its buttons and the options of the frame ("no_bg", "alpha", "popupWidth", "popupHeight") and of the handler.
// Read-only once made.
class PopupDescriptor final {
public:
    using Callback = IPopMessageMgr::Callback;
    using Button = IPopMessageMgr::Button;

    PopupDescriptor(std::string type, std::string message, Callback callback = {}, std::vector<Button> boutons = {},
                    nlohmann::json options = nullptr)
        : type_(std::move(type)), message_(std::move(message)), callback_(std::move(callback)),
          boutons_(std::move(boutons)), options_(std::move(options)) {}

    const std::string& type() const { return type_; }
    const std::string& message() const { return message_; }
    const Callback& callback() const { return callback_; }
    const std::vector<Button>& boutons() const { return boutons_; }
    // Null when none was given.
    const nlohmann::json& options() const { return options_; }

private:
    std::string type_;
    std::string message_;
    Callback callback_;
    std::vector<Button> boutons_;
    nlohmann::json options_;
};

} // namespace app
