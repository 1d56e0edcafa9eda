#pragma once

#include "platform/services/Launcher.h"
#include "platform/services/Opener.h"

#include <memory>
#include <string>

namespace platform {

// Opens addresses with the desktop's opener program ("opener.program", by default xdg-open), the
// address as its one argument.
class DesktopOpener final : public Opener {
public:
    static constexpr const char* kDefaultProgram = "xdg-open";

    // An empty program takes the setting.
    explicit DesktopOpener(std::shared_ptr<Launcher> launcher, std::string program = {});

    const std::string& program() const { return program_; }

protected:
    bool launch(const std::string& url) override;

private:
    std::shared_ptr<Launcher> launcher_;
    std::string program_;
};

} // namespace platform
