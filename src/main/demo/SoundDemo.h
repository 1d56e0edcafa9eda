#pragma once

#include <memory>

namespace app {
class SoundMgrGetTimer;
}

namespace demo {

// The game's sound start-up on its own: the description and the file set "main" load, then the
// menu music starts and "_volets_up_down" plays once. Keep the result alive while the app runs.
class SoundDemo {
public:
    static std::shared_ptr<app::SoundMgrGetTimer> start();
};

} // namespace demo
