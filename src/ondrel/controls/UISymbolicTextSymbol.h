#pragma once

#include <functional>
#include <memory>
#include <string>
#include <variant>

namespace platform {
class DisplayObject;
}

namespace ondrel {

class UISymbolicText;

// What a token of a symbolic text stands for, once resolved: nothing, a text, a display object or a
// picture class to instantiate.
using SymbolClass = std::function<std::shared_ptr<platform::DisplayObject>()>;
using SymbolResult = std::variant<std::monostate, std::string, std::shared_ptr<platform::DisplayObject>, SymbolClass>;
// Called with the text and the token's key each time the text is built.
using SymbolFunction = std::function<SymbolResult(UISymbolicText& text, const std::string& key)>;

// An immutable (key, value) pair registered for symbolic texts; the value is a picture class, a
// function or a text.
class UISymbolicTextSymbol final {
public:
    using Value = std::variant<SymbolClass, SymbolFunction, std::string>;

    // An empty class or function is refused.
    UISymbolicTextSymbol(std::string key, Value value);

    const std::string& key() const { return key_; }
    const Value& value() const { return value_; }

private:
    std::string key_;
    Value value_;
};

} // namespace ondrel
