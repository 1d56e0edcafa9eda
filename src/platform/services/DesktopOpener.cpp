/*
 * Turns a request to open an address into a two-element argument vector, program then address, for
 * the launcher it was given.
 */
#include "platform/services/DesktopOpener.h"

#include "platform/core/Error.h"
#include "platform/core/Settings.h"

namespace platform {

DesktopOpener::DesktopOpener(std::shared_ptr<Launcher> launcher, std::string program)
    : launcher_(std::move(launcher)), program_(std::move(program)) {
    if (!launcher_) {
        throw Error("DesktopOpener needs a launcher");
    }
    // Read once here, so a later change of the setting does not reach this opener.
    if (program_.empty()) {
        program_ = Settings::instance().getString("opener.program", kDefaultProgram);
    }
}

bool DesktopOpener::launch(const std::string& url) {
    return launcher_->launch({program_, url});
}

} // namespace platform
