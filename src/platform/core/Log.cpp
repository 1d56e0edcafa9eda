#include "platform/core/Log.h"

#include <cstdio>

namespace platform {

namespace {
Log::Sink& sink() {
    static Log::Sink s;
    return s;
}
Log::Level& minimum() {
    static Log::Level level = Log::Level::Info;
    return level;
}
const char* levelName(Log::Level level) {
    switch (level) {
    case Log::Level::Debug:
        return "debug";
    case Log::Level::Info:
        return "info";
    case Log::Level::Warning:
        return "warning";
    case Log::Level::Error:
        return "error";
    }
    return "?";
}
} // namespace

void Log::write(Level level, std::string_view text) {
    if (sink()) {
        sink()(level, text);
        return;
    }
    if (level < minimum()) {
        return;
    }
    std::fprintf(stderr, "[%s] %.*s\n", levelName(level), static_cast<int>(text.size()), text.data());
}

void Log::setSink(Sink s) {
    sink() = std::move(s);
}

void Log::setMinimumLevel(Level level) {
    minimum() = level;
}

} // namespace platform
