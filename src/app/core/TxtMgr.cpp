/*
 * Holds the texts in one shared JSON object; setText and getText both pass ids through RecordKey,
 * so that an id finds its text in either spelling.
 */
#include "app/core/TxtMgr.h"

#include "app/core/RecordKey.h"

namespace app {

nlohmann::json& TxtMgr::texts() {
    static nlohmann::json list = nlohmann::json::object();
    return list;
}

void TxtMgr::setText(const nlohmann::json& pTxtList) {
    nlohmann::json list = nlohmann::json::object();
    for (const auto& entry : RecordKey::entries(pTxtList)) {
        if (std::optional<std::string> key = RecordKey::of(entry.id)) {
            list[*key] = *entry.value;
        }
    }
    // The list is built aside and moved in last, so an exception on the way leaves the old texts
    // whole.
    texts() = std::move(list);
}

std::string TxtMgr::getText(const nlohmann::json& txtID, const std::string& defaultTxt) {
    std::optional<std::string> key = RecordKey::of(txtID);
    auto it = key ? texts().find(*key) : texts().end();
    if (it == texts().end()) {
        return defaultTxt;
    }
    if (it->is_string()) {
        return it->get<std::string>();
    }
    return it->is_number() || it->is_boolean() ? it->dump() : defaultTxt;
}

} // namespace app
