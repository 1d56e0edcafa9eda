#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace app {

// The server's constants ("defines") by name, from "Load_get_defines" and again from "Load_get_datas". Every reader
// supplies its own default for -1.
class ServerDefMgr final {
public:
    ServerDefMgr() = delete;

    // Replaces every define; what is not a record leaves none.
    static void setDefines(const nlohmann::json& pDefinesList);
    // The value (a number, text, Boolean, list or record), or -1 when the name is missing or its value is null.
    // 0 and false are values.
    static nlohmann::json getDefine(const std::string& define);
    static const nlohmann::json& definesList() { return defines(); }

private:
    static nlohmann::json& defines();
};

} // namespace app
