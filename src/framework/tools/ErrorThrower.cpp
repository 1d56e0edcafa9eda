/*
 * Turns a message into one error line in the platform log, then returns normally.
 */
#include "framework/tools/ErrorThrower.h"

#include "platform/core/Log.h"

#include <string>

namespace framework {

void ErrorThrower::myThrow(std::string_view message, int /*priority*/) {
    platform::Log::write(platform::Log::Level::Error, "ERROR : " + std::string(message));
}

} // namespace framework
