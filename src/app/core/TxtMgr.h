#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace app {

// The server's texts by numeric id ("textes"): card, ability, trophy and league names and descriptions.
class TxtMgr final {
public:
    TxtMgr() = delete;

    // Replaces the texts; what is not a record leaves none.
    static void setText(const nlohmann::json& pTxtList);
    // The text under that id (12 and "12" are one id), else the default. A stored number is written out; a stored
    // null, record or list gives the default.
    static std::string getText(const nlohmann::json& txtID, const std::string& defaultTxt = "");
    static const nlohmann::json& txtList() { return texts(); }

private:
    static nlohmann::json& texts();
};

} // namespace app
