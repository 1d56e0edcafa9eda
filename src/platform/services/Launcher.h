#pragma once

#include <string>
#include <vector>

namespace platform {

// Starts another program with an argument vector, never through a shell, and does not wait for it.
class Launcher {
public:
    virtual ~Launcher() = default;
    // argv[0] is the program (looked up in PATH when it has no '/'). Returns whether it started.
    virtual bool launch(const std::vector<std::string>& argv) = 0;
};

} // namespace platform
