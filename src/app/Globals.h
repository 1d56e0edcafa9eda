#pragma once

#include <string>

namespace app {

// What every part of the app reads about the running session.
class Globals final {
public:
    Globals() = delete;

    // The root of the server pictures: the server root, "images/", then "HD/" or "LD/" by density.
    static std::string urlrootStatic;
};

} // namespace app
