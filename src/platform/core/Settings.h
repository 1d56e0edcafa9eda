#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The settings of one run: built-in defaults, then a settings file, then "key=value" pairs of the
// command line. Keys are dotted names ("http.timeoutMs", "folders.storage"). Secrets live here with
// empty or test defaults, never in code.
class Settings {
public:
    static Settings& instance();

    // Reads a JSON object; nested objects become dotted keys. Returns false (and logs) on a file that
    // cannot be read or parsed, keeping the settings as they were.
    bool loadFile(const std::filesystem::path& path);
    // "key=value": the value is read as JSON when it parses, otherwise kept as text.
    bool applyOverride(std::string_view assignment);
    void set(const std::string& key, nlohmann::json value);
    void erase(const std::string& key);
    void clear();

    bool has(const std::string& key) const;
    const nlohmann::json* find(const std::string& key) const;
    std::string getString(const std::string& key, std::string fallback = {}) const;
    double getNumber(const std::string& key, double fallback) const;
    bool getBool(const std::string& key, bool fallback) const;

private:
    void flatten(const std::string& prefix, const nlohmann::json& value);
    nlohmann::json values_ = nlohmann::json::object();
};

} // namespace platform
