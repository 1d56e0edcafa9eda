/*
 * Holds one tween request until an element starts it, refusing unknown commands at construction so
 * that startAnimations can treat whatever is not "to" as "from".
 */
#include "ondrel/core/UIAnimationCommand.h"

#include "platform/core/Error.h"

namespace ondrel {

UIAnimationCommand::UIAnimationCommand(std::string command, std::shared_ptr<platform::EventDispatcher> target,
                                       double duration, platform::TweenVars options)
    : command_(std::move(command)), target_(std::move(target)), duration_(duration), options_(std::move(options)) {
    if (command_ != TO && command_ != FROM) {
        throw platform::Error("Commande inconnue");
    }
}

} // namespace ondrel
