/*
 * Keeps service calls in the order they came and answers questions about them by walking that
 * list.
 */
#include "platform/services/CallLog.h"

#include "platform/time/Loop.h"

namespace platform {

void CallLog::record(std::string operation, nlohmann::json args) {
    // An array is taken as the whole argument list, anything else as one argument: "x" becomes
    // ["x"]. An array meant as a single argument must be wrapped by the caller.
    if (!args.is_array()) {
        args = nlohmann::json::array({std::move(args)});
    }
    Loop* loop = Loop::currentOrNull();
    calls_.push_back(ServiceCall{std::move(operation), std::move(args), loop != nullptr ? loop->now() : 0});
}

std::size_t CallLog::count(std::string_view operation) const {
    std::size_t n = 0;
    for (const auto& call : calls_) {
        n += call.operation == operation ? 1 : 0;
    }
    return n;
}

// The pointer leads into the vector, so the next record or clear may invalidate it.
const ServiceCall* CallLog::last(std::string_view operation) const {
    for (auto it = calls_.rbegin(); it != calls_.rend(); ++it) {
        if (it->operation == operation) {
            return &*it;
        }
    }
    return nullptr;
}

std::string CallLog::trace() const {
    std::string out;
    for (const auto& call : calls_) {
        if (!out.empty()) {
            out.push_back(' ');
        }
        out += call.operation + "(";
        bool first = true;
        for (const auto& arg : call.args) {
            if (!first) {
                out.push_back(',');
            }
            first = false;
            // Text "a" and number 2 give op(a,2). Invalid UTF-8 nested in an argument is replaced,
            // where a plain dump would throw.
            out += arg.is_string() ? arg.get<std::string>()
                                   : arg.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        }
        out += ")";
    }
    return out;
}

} // namespace platform
