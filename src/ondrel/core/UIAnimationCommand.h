#pragma once

#include "platform/events/EventDispatcher.h"
#include "platform/tween/TweenVars.h"

#include <memory>
#include <string>

namespace ondrel {

// One tween that an element starts at its next drawing: "to" moves the target's properties to the
// values of the options, "from" moves them from those values to the current ones. The options are
// the tween's settings (properties, delay in seconds, ease, callbacks).
class UIAnimationCommand {
public:
    static constexpr const char* TO = "to";
    static constexpr const char* FROM = "from";

    // A command other than "to" and "from" is refused ("Commande inconnue").
    UIAnimationCommand(std::string command, std::shared_ptr<platform::EventDispatcher> target, double duration,
                       platform::TweenVars options);

    const std::string& command() const { return command_; }
    const std::shared_ptr<platform::EventDispatcher>& target() const { return target_; }
    double duration() const { return duration_; }
    const platform::TweenVars& options() const { return options_; }

private:
    std::string command_;
    std::shared_ptr<platform::EventDispatcher> target_;
    double duration_;
    platform::TweenVars options_;
};

} // namespace ondrel
