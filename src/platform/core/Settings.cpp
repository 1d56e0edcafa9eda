#include "platform/core/Settings.h"

#include "platform/core/JsonText.h"
#include "platform/core/Log.h"

#include <fstream>
#include <iterator>
#include <optional>

namespace platform {

Settings& Settings::instance() {
    static Settings settings;
    return settings;
}

void Settings::flatten(const std::string& prefix, const nlohmann::json& value) {
    if (value.is_object()) {
        for (const auto& [k, v] : value.items()) {
            flatten(prefix.empty() ? k : prefix + "." + k, v);
        }
        return;
    }
    if (!prefix.empty()) {
        values_[prefix] = value;
    }
}

bool Settings::loadFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    if (!in) {
        Log::warning("settings file {} cannot be read", path.string());
        return false;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::optional<nlohmann::json> doc = JsonText::tryDecode(text);
    if (!doc || !doc->is_object()) {
        Log::warning("settings file {} is not a JSON object", path.string());
        return false;
    }
    flatten({}, *doc);
    return true;
}

bool Settings::applyOverride(std::string_view assignment) {
    auto eq = assignment.find('=');
    if (eq == std::string_view::npos || eq == 0) {
        Log::warning("setting '{}' is not key=value", assignment);
        return false;
    }
    std::string key(assignment.substr(0, eq));
    std::string text(assignment.substr(eq + 1));
    std::optional<nlohmann::json> value = JsonText::tryDecode(text);
    set(key, value ? std::move(*value) : nlohmann::json(text));
    return true;
}

void Settings::set(const std::string& key, nlohmann::json value) {
    values_[key] = std::move(value);
}

void Settings::erase(const std::string& key) {
    values_.erase(key);
}

void Settings::clear() {
    values_ = nlohmann::json::object();
}

bool Settings::has(const std::string& key) const {
    return values_.contains(key);
}

const nlohmann::json* Settings::find(const std::string& key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &*it;
}

std::string Settings::getString(const std::string& key, std::string fallback) const {
    const auto* v = find(key);
    if (v == nullptr) {
        return fallback;
    }
    if (v->is_string()) {
        return v->get<std::string>();
    }
    return v->dump();
}

double Settings::getNumber(const std::string& key, double fallback) const {
    const auto* v = find(key);
    if (v != nullptr && v->is_number()) {
        return v->get<double>();
    }
    if (v != nullptr && v->is_string()) {
        try {
            return std::stod(v->get<std::string>());
        } catch (...) {
        }
    }
    return fallback;
}

bool Settings::getBool(const std::string& key, bool fallback) const {
    const auto* v = find(key);
    if (v != nullptr && v->is_boolean()) {
        return v->get<bool>();
    }
    if (v != nullptr && v->is_number()) {
        return v->get<double>() != 0;
    }
    if (v != nullptr && v->is_string()) {
        const auto& s = v->get_ref<const std::string&>();
        return s == "true" || s == "1" || s == "yes";
    }
    return fallback;
}

} // namespace platform
