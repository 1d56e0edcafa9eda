#include "standin/FaultTable.h"

#include "standin/HttpError.h"

#include <fmt/format.h>

#include <algorithm>

namespace standin {
namespace {

struct KindName {
    FaultTable::Kind kind;
    const char* name;
};

constexpr KindName kindNames[] = {
    {FaultTable::Kind::Delay, "delay"},
    {FaultTable::Kind::Hang, "hang"},
    {FaultTable::Kind::Status, "status"},
    {FaultTable::Kind::NotJson, "notJson"},
    {FaultTable::Kind::Unavailable, "unavailable"},
};

int boundedInt(const nlohmann::json& spec, const char* name, int fallback, int low, int high) {
    if (!spec.contains(name)) {
        return fallback;
    }
    const auto& value = spec[name];
    if (!value.is_number_integer() || value.get<long long>() < low || value.get<long long>() > high) {
        throw HttpError(400, "bad_fault", fmt::format("\"{}\" must be an integer from {} to {}", name, low, high));
    }
    return value.get<int>();
}

} // namespace

std::string FaultTable::kindName(Kind kind) {
    for (const auto& entry : kindNames) {
        if (entry.kind == kind) {
            return entry.name;
        }
    }
    return "unknown";
}

FaultTable::Fault FaultTable::fromJson(const nlohmann::json& spec) {
    if (!spec.is_object()) {
        throw HttpError(400, "bad_fault", "A fault is a JSON object");
    }
    Fault fault;
    if (spec.contains("path")) {
        if (!spec["path"].is_string() || spec["path"].get<std::string>().empty()) {
            throw HttpError(400, "bad_fault", "\"path\" must be a path such as \"/gateway.php\" or \"*\"");
        }
        fault.path = spec["path"].get<std::string>();
        if (fault.path != "*" && fault.path.front() != '/') {
            fault.path.insert(fault.path.begin(), '/');
        }
    }
    if (spec.contains("action")) {
        if (!spec["action"].is_string()) {
            throw HttpError(400, "bad_fault", "\"action\" must be a text");
        }
        fault.action = spec["action"].get<std::string>();
    }
    if (!spec.contains("kind") || !spec["kind"].is_string()) {
        throw HttpError(400, "bad_fault", "\"kind\" is one of delay, hang, status, notJson, unavailable");
    }
    std::string kind = spec["kind"].get<std::string>();
    auto found = std::find_if(std::begin(kindNames), std::end(kindNames),
                              [&](const KindName& entry) { return kind == entry.name; });
    if (found == std::end(kindNames)) {
        throw HttpError(400, "bad_fault", fmt::format("Unknown fault kind \"{}\"", kind));
    }
    fault.kind = found->kind;
    if (spec.contains("body")) {
        if (!spec["body"].is_string()) {
            throw HttpError(400, "bad_fault", "\"body\" must be a text");
        }
        fault.body = spec["body"].get<std::string>();
    }
    switch (fault.kind) {
    case Kind::Delay:
        if (!spec.contains("delayMs")) {
            throw HttpError(400, "bad_fault", "A delay needs \"delayMs\"");
        }
        fault.delayMs = boundedInt(spec, "delayMs", 0, 1, longestWaitMs);
        break;
    case Kind::Hang:
        fault.maxMs = boundedInt(spec, "maxMs", fault.maxMs, 1, longestWaitMs);
        break;
    case Kind::Status:
        fault.status = boundedInt(spec, "status", 500, 400, 599);
        break;
    case Kind::NotJson:
        fault.status = boundedInt(spec, "status", 200, 200, 599);
        break;
    case Kind::Unavailable:
        fault.status = 503;
        break;
    }
    if (spec.contains("times")) {
        const auto& times = spec["times"];
        if (!times.is_number_integer() || (times.get<long long>() < 1 && times.get<long long>() != -1)) {
            throw HttpError(400, "bad_fault", "\"times\" is a count of 1 or more, or -1 for until cleared");
        }
        fault.remaining = times.get<int>();
    }
    return fault;
}

nlohmann::json FaultTable::toJson(const Fault& fault) {
    nlohmann::json out = {
        {"id", fault.id}, {"path", fault.path}, {"kind", kindName(fault.kind)}, {"times", fault.remaining}};
    if (!fault.action.empty()) {
        out["action"] = fault.action;
    }
    switch (fault.kind) {
    case Kind::Delay:
        out["delayMs"] = fault.delayMs;
        break;
    case Kind::Hang:
        out["maxMs"] = fault.maxMs;
        break;
    default:
        out["status"] = fault.status;
        break;
    }
    if (!fault.body.empty()) {
        out["body"] = fault.body;
    }
    return out;
}

int FaultTable::add(Fault fault) {
    std::lock_guard lock(mutex_);
    fault.id = nextId_++;
    faults_.push_back(std::move(fault));
    return faults_.back().id;
}

std::vector<FaultTable::Fault> FaultTable::take(std::string_view path, std::string_view action) {
    std::lock_guard lock(mutex_);
    std::vector<Fault> matching;
    for (auto& fault : faults_) {
        bool pathMatches = fault.path == "*" || fault.path == path;
        bool actionMatches = fault.action.empty() || fault.action == action;
        if (pathMatches && actionMatches) {
            matching.push_back(fault);
            if (fault.remaining > 0) {
                --fault.remaining;
            }
        }
    }
    std::erase_if(faults_, [](const Fault& fault) { return fault.remaining == 0; });
    return matching;
}

void FaultTable::clear() {
    std::lock_guard lock(mutex_);
    faults_.clear();
}

void FaultTable::remove(std::string_view path, Kind kind) {
    std::lock_guard lock(mutex_);
    std::erase_if(faults_, [&](const Fault& fault) { return fault.path == path && fault.kind == kind; });
}

nlohmann::json FaultTable::list() const {
    std::lock_guard lock(mutex_);
    nlohmann::json out = nlohmann::json::array();
    for (const auto& fault : faults_) {
        out.push_back(toJson(fault));
    }
    return out;
}

} // namespace standin
