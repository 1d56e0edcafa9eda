#pragma once

#include <functional>
#include <memory>
#include <string>

namespace platform {

class Sprite;

// What the desktop shows instead of an ad: a plain full-screen cover named "adPlaceholder" over the whole stage,
// with its text and a close button named "close"; closing it takes it away and calls back once.
class AdPlaceholder {
public:
    static constexpr const char* NAME = "adPlaceholder";
    static constexpr const char* CLOSE = "close";

    // Null without a stage (the callback is then called on the next turn of the loop).
    static std::shared_ptr<Sprite> show(const std::string& text, std::function<void()> onClose);
};

} // namespace platform
