#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace platform {
class Shape;
class Stage;
class TextField;
} // namespace platform

namespace framework {

// A trace to the debug output that can also show its lines in an on-screen console (a white text
// area over a dark backdrop along the stage's left side). Until a console exists, lines collect in
// the pending text, which keeps only its most recent kMaxPendingChars characters.
class MyTrace final {
public:
    static constexpr std::size_t kMaxPendingChars = 64 * 1024;
    // The console keeps as much of its own text.
    static constexpr std::size_t kMaxConsoleChars = 64 * 1024;

    MyTrace() = delete;

    // Keeps the stage and draws the console on it.
    static void init(const std::shared_ptr<platform::Stage>& stage);
    static void drawTextField();
    static void myTrace(std::string_view text);
    // One line per field of the record, and of the records inside it (one more tab per level).
    // Secret fields show a mask instead of their value.
    static void traceObject(const nlohmann::json& target, std::string_view msg = "msg ", std::string_view tab = "");

    static const std::string& pendingText();
    // The console's text; empty while there is no console.
    static std::string consoleText();
    static std::shared_ptr<platform::TextField> console();
    static std::shared_ptr<platform::Shape> backdrop();

    // Drops the console and the pending text.
    static void resetForTesting();
};

} // namespace framework
