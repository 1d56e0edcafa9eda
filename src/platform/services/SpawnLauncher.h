#pragma once

#include "platform/services/Launcher.h"

namespace platform {

// Launches with posix_spawn: the arguments reach the program exactly as given. The child gets no
// input, our standard output and error, no other open file, default signals, and a session of its
// own (a browser it starts outlives the app). It is reaped in the background.
class SpawnLauncher final : public Launcher {
public:
    bool launch(const std::vector<std::string>& argv) override;
};

} // namespace platform
