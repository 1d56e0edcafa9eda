#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace standin {

class Database;
class Gateway;
class Players;
class SessionStore;

// The crystals for spreading the game, decided here from the defines' tiers "_SOCIAL_PALLIER" (a tier's "nb_cash",
// or "REWARD_CASH_PARRAIN" when it has none): each tier is credited once per period, the day of the stand-in's clock
// for a share and the app's version for the rating.
//
//   "Player_shared" [kind, version]   kind "tweeter" (the tier "twitter"), "facebook", "email", "generic" or
//                                      "rater": {"success": true, "credited": crystals, 0 when the tier was
//                                      credited in this period or is not offered}
//   "Utils_urlShortner" [url]          an http(s) address of at most 2000 characters: {"url": "<root>s/<code>"},
//                                      which GET /s/<code> sends on to (302); the same address keeps its code
class SharingRewards {
public:
    static constexpr std::size_t kMaxUrl = 2000;

    SharingRewards(Database& db, Players& players, std::function<std::int64_t()> now);

    void install(Gateway& gateway, SessionStore& sessions, std::function<std::string()> root);
    // The long address of a short code, or nothing.
    std::optional<std::string> longUrl(const std::string& code);
    // The tier the kind of share claims ("tweeter" is "twitter"), or nothing.
    static std::optional<nlohmann::json> tierOf(const nlohmann::json& defines, const std::string& kind);

private:
    nlohmann::json shared(std::int64_t player, const nlohmann::json& params);
    std::string shorten(const std::string& url);

    Database& db_;
    Players& players_;
    std::function<std::int64_t()> now_;
};

} // namespace standin
