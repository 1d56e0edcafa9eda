#pragma once

namespace framework {

// The arithmetic operators that ArrayTool understands.
class MathTool final {
public:
    MathTool() = delete;

    static constexpr const char* PLUS = "+";
    static constexpr const char* MINUS = "-";
    static constexpr const char* MULTIPLICATION = "*";
    static constexpr const char* DIVISION = "/";
};

} // namespace framework
