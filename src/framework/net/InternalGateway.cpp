/*
 * Looks up an operation by its whole path in one process-wide table and runs it with the JSON
 * arguments, turning whatever it throws into a logged message. Registration and removal work on
 * the same table, so a change shows at the next call.
 */
#include "framework/net/InternalGateway.h"

#include "platform/core/Log.h"

#include <map>

namespace framework {

namespace {

// Built on first use, so an entry can be added even while other files' static objects are still
// being initialised.
std::map<InternalGateway::Path, std::function<void(const InternalGateway::Args&)>>& table() {
    static std::map<InternalGateway::Path, std::function<void(const InternalGateway::Args&)>> entries;
    return entries;
}

// A path is a non-empty list of texts; anything else names nothing.
std::optional<InternalGateway::Path> pathOf(const nlohmann::json& path) {
    if (!path.is_array() || path.empty()) {
        return std::nullopt;
    }
    InternalGateway::Path out;
    for (const auto& element : path) {
        // One bad element refuses the whole path: ["A", 3] does not fall back to ["A"].
        if (!element.is_string()) {
            return std::nullopt;
        }
        out.push_back(element.get<std::string>());
    }
    return out;
}

} // namespace

void InternalGateway::execute(const nlohmann::json& path, const nlohmann::json& params) {
    (void)attempt(path, params);
}

std::optional<std::string> InternalGateway::attempt(const nlohmann::json& path, const nlohmann::json& params) {
    std::optional<Path> key = pathOf(path);
    auto entry = key ? table().find(*key) : table().end();
    if (entry == table().end()) {
        // Escaped: the path is server data and may hold anything, line breaks included.
        platform::Log::debug("{} {} is not an allowed client operation", ERROR_PREFIX,
                             path.dump(-1, ' ', true, nlohmann::json::error_handler_t::replace));
        // Same result as a successful run, so a caller that stops at failures carries on past an
        // unlisted path.
        return std::nullopt;
    }
    Args args;
    // An object, text or number leaves args empty, so an operation with a required parameter then
    // fails with "argument 1 is missing".
    if (params.is_array()) {
        args.assign(params.begin(), params.end());
    }
    // A copy: the operation may change the table, its own entry included.
    Operation operation = entry->second;
    std::string failure;
    try {
        operation(args);
        return std::nullopt;
    } catch (const std::exception& error) {
        failure = error.what();
    } catch (...) {
        failure = "an unknown error";
    }
    platform::Log::debug("{}{}", ERROR_PREFIX, failure);
    return failure;
}

void InternalGateway::add(Path path, Operation operation) {
    table()[std::move(path)] = std::move(operation);
}

bool InternalGateway::remove(const Path& path) {
    return table().erase(path) > 0;
}

bool InternalGateway::isAllowed(const Path& path) {
    return table().contains(path);
}

void InternalGateway::clear() {
    table().clear();
}

} // namespace framework
