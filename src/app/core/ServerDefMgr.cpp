/*
 * Keeps one process-wide JSON object that setDefines replaces as a whole and getDefine searches,
 * so a name that a newer list lacks reads as -1 again.
 */
#include "app/core/ServerDefMgr.h"

namespace app {

nlohmann::json& ServerDefMgr::defines() {
    static nlohmann::json list = nlohmann::json::object();
    return list;
}

void ServerDefMgr::setDefines(const nlohmann::json& pDefinesList) {
    defines() = pDefinesList.is_object() ? pDefinesList : nlohmann::json::object();
}

nlohmann::json ServerDefMgr::getDefine(const std::string& define) {
    auto it = defines().find(define);
    return it == defines().end() || it->is_null() ? nlohmann::json(-1) : *it;
}

} // namespace app
