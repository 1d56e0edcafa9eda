#pragma once

#include "platform/services/Launcher.h"

#include <string>
#include <vector>

namespace platform {

// A launcher for tests: it keeps every argument vector and starts nothing.
class RecordingLauncher final : public Launcher {
public:
    bool launch(const std::vector<std::string>& argv) override {
        launched.push_back(argv);
        return succeeds;
    }

    std::vector<std::vector<std::string>> launched;
    // What launch answers.
    bool succeeds = true;
};

} // namespace platform
