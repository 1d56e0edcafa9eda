/*
 * Credits players for sharing the game and turns long addresses into short codes. A
 * "Player_shared" call goes from the session to its player, then to a tier of the defines, then to
 * an insert into shared_rewards, whose primary key decides whether this period was already paid. A
 * short code is the decimal row id in short_links, so shorten() and longUrl() undo each other
 * through that table.
 */
#include "standin/SharingRewards.h"

#include "standin/Database.h"
#include "standin/Gateway.h"
#include "standin/LoginActions.h"
#include "standin/Players.h"

#include <utility>

namespace standin {

namespace {

using json = nlohmann::json;

// Spaces, control characters and bytes outside ASCII are refused: the address later goes into a
// redirect header, where a line break would end the header. The scheme must be in lower case.
bool webAddress(const std::string& url) {
    if (url.size() > SharingRewards::kMaxUrl) {
        return false;
    }
    for (const unsigned char c : url) {
        if (c <= ' ' || c >= 0x7F) {
            return false;
        }
    }
    return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

} // namespace

SharingRewards::SharingRewards(Database& db, Players& players, std::function<std::int64_t()> now)
    : db_(db), players_(players), now_(std::move(now)) {
    db_.execScript(R"(
        CREATE TABLE IF NOT EXISTS shared_rewards (
            player_id INTEGER NOT NULL REFERENCES players(id) ON DELETE CASCADE,
            tier TEXT NOT NULL,
            period TEXT NOT NULL,
            cash INTEGER NOT NULL,
            PRIMARY KEY (player_id, tier, period)
        );
        CREATE TABLE IF NOT EXISTS short_links (
            id INTEGER PRIMARY KEY,
            url TEXT NOT NULL UNIQUE
        );
    )");
}

// The first tier of the type wins. Defines of an unexpected shape give nothing instead of
// throwing.
std::optional<json> SharingRewards::tierOf(const json& defines, const std::string& kind) {
    const std::string type = kind == "tweeter" ? std::string("twitter") : kind;
    const json tiers = defines.is_object() ? defines.value("_SOCIAL_PALLIER", json()) : json();
    for (const json& tier : tiers.is_array() ? tiers : json::array()) {
        if (tier.is_object() && tier.value("type", json()) == type) {
            return tier;
        }
    }
    return std::nullopt;
}

// The period is text: "rater" with version "1.4" gives "v1.4", and a share at second 172805 gives
// "d2", as 172805 / 86400 is 2. A kind without a tier still succeeds, with nothing credited.
json SharingRewards::shared(std::int64_t player, const json& params) {
    if (params.size() < 2 || !params[0].is_string() || !params[1].is_string() || params[1].get<std::string>().empty()) {
        throw Gateway::Error("bad_params", "Player_shared needs the share kind and the app version");
    }
    const std::string kind = params[0].get<std::string>();
    const json defines = players_.defines();
    const std::optional<json> tier = tierOf(defines, kind);
    if (!tier) {
        return {{"success", true}, {"credited", 0}};
    }
    const json reward = tier->value("nb_cash", json());
    std::int64_t cash = reward.is_number_integer() ? reward.get<std::int64_t>() : 0;
    // A missing, non-integer, zero or negative "nb_cash" falls back to the sponsor's reward; if
    // that gives no positive amount either, nothing is recorded or credited.
    if (cash <= 0) {
        const json sponsor = defines.value("REWARD_CASH_PARRAIN", json());
        cash = sponsor.is_number_integer() ? sponsor.get<std::int64_t>() : 0;
    }
    const std::string type = (*tier)["type"].get<std::string>();
    // A rating counts once per version of the app; a share once per day.
    const std::string period =
        type == "rater" ? "v" + params[1].get<std::string>().substr(0, 40) : "d" + std::to_string(now_() / 86400);
    std::int64_t credited = 0;
    db_.transaction([&] {
        // The insert changes no row when the player already has this tier and period, and the
        // credit is then skipped. Both share a transaction so that the record and the crystals go
        // together.
        if (cash > 0 && db_.run("INSERT OR IGNORE INTO shared_rewards (player_id, tier, period, cash) VALUES (?, ?, "
                                "?, ?)",
                                {player, type, period, cash}) > 0) {
            players_.credit(player, cash, 0);
            credited = cash;
        }
    });
    return {{"success", true}, {"credited", credited}};
}

std::string SharingRewards::shorten(const std::string& url) {
    std::int64_t id = 0;
    db_.transaction([&] {
        db_.run("INSERT OR IGNORE INTO short_links (url) VALUES (?)", {url});
        // The insert is ignored for a known address, so the id is read back by the address, which
        // serves both cases.
        const auto rows = db_.query("SELECT id FROM short_links WHERE url = ?", {url});
        id = rows.empty() ? 0 : Database::integer(rows[0][0]);
    });
    return std::to_string(id);
}

std::optional<std::string> SharingRewards::longUrl(const std::string& code) {
    // Eighteen digits always fit in 64 bits, so std::stoll below cannot overflow; the digit test
    // also rules out signs and spaces.
    if (code.empty() || code.size() > 18 || code.find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    const auto rows = db_.query("SELECT url FROM short_links WHERE id = ?", {std::stoll(code)});
    if (rows.empty()) {
        return std::nullopt;
    }
    return Database::text(rows[0][0]);
}

void SharingRewards::install(Gateway& gateway, SessionStore& sessions, std::function<std::string()> root) {
    gateway.registerAction("Player_shared", [this, &sessions](const Gateway::Call& call) {
        // A session can still name a player who has been removed, so the player is looked up too.
        const std::optional<std::int64_t> player = LoginActions::sessionPlayer(sessions, call.sessionId);
        return player && players_.exists(*player) ? shared(*player, call.params) : LoginActions::sessionLost();
    });
    gateway.registerAction("Utils_urlShortner", [this, root = std::move(root)](const Gateway::Call& call) {
        if (call.params.empty() || !call.params[0].is_string() || !webAddress(call.params[0].get<std::string>())) {
            throw Gateway::Error("bad_params", "Utils_urlShortner needs an http or https address");
        }
        // root() is asked at each call, as the server's port may be known only after the actions
        // are installed.
        return json{{"url", root() + "s/" + shorten(call.params[0].get<std::string>())}};
    });
}

} // namespace standin
