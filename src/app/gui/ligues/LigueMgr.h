#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>

namespace app {

class UiBitmapDatas;

// The seasonal leagues: the table the server sends after login, league names and icons, and the league events
// that answers carry ("ligue" blocks), shown as popups of type "ligue".
class LigueMgr final {
public:
    LigueMgr() = delete;

    static constexpr const char* POPUP_TYPE = "ligue";
    static constexpr const char* NAME_UNDEFINED = "name undefined";
    static constexpr int STATUS_CLASSE = 3;
    static constexpr int STATUS_DECLASSE = 5;
    static constexpr int STATUS_SURCLASSE = 6;
    static constexpr int STATUS_END_SEASON = 8;
    static constexpr int kPopupHeight = 350;
    static constexpr int kPopupHeightReward = 700;
    static constexpr int kIconSize = 250;

    // Replaces the table (league id -> record, in the server's order).
    static void load(const nlohmann::json& table);
    // The stored table, null before load.
    static const nlohmann::json& getLigues();
    // The first league of the table; 0 without one.
    static int getIdLigueMaitre();
    static std::string getName(int idLigue);
    // League id x 100 + the band of the position (1-10: 3, 11-25: 2, 26-50: 1, else 0).
    static int getIconeId(int idLigue, int position = -1);
    static std::shared_ptr<UiBitmapDatas> getIcone(int idLigue, int position = -1,
                                                   std::function<void()> callback = nullptr, int width = kIconSize,
                                                   int height = kIconSize);
    // Shows the event a league status block announces, once.
    static void traitementResult(const nlohmann::json& block);

    // Grants an end-of-season reward (the popup's close does it).
    static void grantReward(const nlohmann::json& reward);

    static void resetForTesting();

private:
    static nlohmann::json& table();
};

} // namespace app
