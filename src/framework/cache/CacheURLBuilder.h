#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace framework {

// Turns a file name into its version-stamped form, name_<t>.ext, from the table of file times that the
// server sends at login (records with "fn" and "t").
class CacheURLBuilder final {
public:
    // The first call creates the single instance; later calls are ignored.
    static void initWithFileRefs(const nlohmann::json& refs);
    static std::string build(const std::string& file, bool forceNoCache = false);
    static void resetForTesting();

private:
    explicit CacheURLBuilder(nlohmann::json refs) : refs_(std::move(refs)) {}
    nlohmann::json refs_;
};

} // namespace framework
