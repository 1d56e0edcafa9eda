#pragma once

#include <fmt/core.h>

#include <functional>
#include <string>
#include <string_view>

namespace platform {

// The platform's debug output. Diagnostic lines of the runtime go here, never to players; tests can
// capture them through a sink.
class Log {
public:
    enum class Level { Debug, Info, Warning, Error };
    using Sink = std::function<void(Level, std::string_view)>;

    static void write(Level level, std::string_view text);
    static void setSink(Sink sink); // an empty sink restores standard error
    static void setMinimumLevel(Level level);

    template <typename... Args> static void debug(fmt::format_string<Args...> f, Args&&... args) {
        write(Level::Debug, fmt::format(f, std::forward<Args>(args)...));
    }
    template <typename... Args> static void info(fmt::format_string<Args...> f, Args&&... args) {
        write(Level::Info, fmt::format(f, std::forward<Args>(args)...));
    }
    template <typename... Args> static void warning(fmt::format_string<Args...> f, Args&&... args) {
        write(Level::Warning, fmt::format(f, std::forward<Args>(args)...));
    }
    template <typename... Args> static void error(fmt::format_string<Args...> f, Args&&... args) {
        write(Level::Error, fmt::format(f, std::forward<Args>(args)...));
    }
};

} // namespace platform
