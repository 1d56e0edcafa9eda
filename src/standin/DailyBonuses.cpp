/*
 * Keeps each player's run of daily claims as one table row and works out the rest when asked.
 * today compares the stored day with the current one; block shows the outcome, while claim stores
 * it and credits the reward. install offers both as gateway actions for the session's player, and
 * registerControl lets tests write a series directly. Days are whole numbers, the seconds of
 * players_.now() divided by kDaySeconds, so a series follows that clock.
 */
#include "standin/DailyBonuses.h"

#include "platform/core/JsonText.h"
#include "standin/BoundedServer.h"
#include "standin/DataStore.h"
#include "standin/Database.h"
#include "standin/Gateway.h"
#include "standin/JsonReply.h"
#include "standin/LoginActions.h"
#include "standin/Players.h"
#include "standin/SessionStore.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace standin {
namespace {

using json = nlohmann::json;

// The primary key allows one row per player, which the upserts below rely on. The cascade works
// because Database turns foreign_keys on for its connection.
constexpr const char* kSchema = R"(
    CREATE TABLE IF NOT EXISTS daily_bonus (
        player_id INTEGER PRIMARY KEY REFERENCES players(id) ON DELETE CASCADE,
        last_day INTEGER NOT NULL,
        consecutive_days INTEGER NOT NULL
    );
)";

// Rounds down where plain division rounds toward zero: -1 by 86400 gives -1, not 0, and 86399
// gives 0. The divisor must be positive.
std::int64_t floorDiv(std::int64_t value, std::int64_t by) {
    return value / by - (value % by < 0 ? 1 : 0);
}

} // namespace

DailyBonuses::DailyBonuses(Players& players) : players_(players) {
    players_.database().execScript(kSchema);
}

DailyBonuses::Today DailyBonuses::today(std::int64_t player) {
    Today t;
    t.day = floorDiv(players_.now(), kDaySeconds);
    const auto rows =
        players_.database().query("SELECT last_day, consecutive_days FROM daily_bonus WHERE player_id = ?", {player});
    if (rows.empty()) {
        // No claim yet: today is day 1 of the player's first series.
        return t;
    }
    const std::int64_t last = Database::integer(rows[0][0]);
    // At least 1, because 0 would count as a multiple of 5 and bring the fifth-day bonus.
    const std::int64_t consecutive = std::max<std::int64_t>(1, Database::integer(rows[0][1]));
    // With last_day 20000 and 4 days stored, day 20000 is claimed as day 4, day 20001 is open as
    // day 5, and day 20002 starts again at 1. A last_day in the future, which setSeries allows,
    // also gives an open day 1.
    if (last == t.day) {
        t.claimed = true;
        t.consecutive = consecutive;
    } else if (last == t.day - 1) {
        t.consecutive = consecutive + 1;
    }
    return t;
}

std::int64_t DailyBonuses::reward(std::int64_t day) const {
    const json defines = players_.defines();
    const json rewards = defines.value("DAILY_BONUS_REWARDS", json());
    // Day 3 reads index 2, and day 7 stays on index 4. A missing or non-integer entry falls back
    // to the default of that index alone, and a negative one counts as 0.
    const std::size_t index = static_cast<std::size_t>(std::clamp<std::int64_t>(day, 1, 5) - 1);
    if (rewards.is_array() && index < rewards.size() && rewards[index].is_number_integer()) {
        return std::max<std::int64_t>(0, rewards[index].get<std::int64_t>());
    }
    return kDefaultRewards[index];
}

std::int64_t DailyBonuses::bonus5() const {
    const json value = players_.defines().value("DAILY_BONUS_BONUS5", json());
    return value.is_number_integer() ? std::max<std::int64_t>(0, value.get<std::int64_t>()) : kDefaultBonus5;
}

json DailyBonuses::block(std::int64_t player) {
    const Today t = today(player);
    json rewards = json::array();
    for (std::int64_t day = 1; day <= 5; ++day) {
        rewards.push_back({{"amount", reward(day)}});
    }
    // "success" means that a reward is waiting, not that one was paid. For day 20000 "next_check"
    // is 20001 * 86400 = 1728086400.
    json answer = {{"success", !t.claimed},
                   {"next_check", (t.day + 1) * kDaySeconds},
                   {"consecutive_days", t.consecutive},
                   {"dailyRewards", rewards},
                   {"daily", {{"type", "cash"}, {"amount", reward(t.consecutive)}}},
                   {"bonus5", {{"amount", bonus5()}}}};
    if (t.consecutive % 5 == 0) {
        answer["bonus"] = {{"type", "cash"}, {"amount", bonus5()}};
    }
    return answer;
}

bool DailyBonuses::claim(std::int64_t player) {
    bool credited = false;
    Database& db = players_.database();
    // Reading the day and writing it back in one transaction: two claims at once credit once.
    db.transaction([&] {
        // The day has to be read inside the transaction; read before it, two callers could both
        // see an unclaimed day.
        const Today t = today(player);
        if (t.claimed) {
            return;
        }
        db.run("INSERT INTO daily_bonus (player_id, last_day, consecutive_days) VALUES (?, ?, ?) "
               "ON CONFLICT(player_id) DO UPDATE SET last_day = excluded.last_day, "
               "consecutive_days = excluded.consecutive_days",
               {player, t.day, t.consecutive});
        // With the defaults day 5 credits 30 + 50 = 80 and day 6 credits 30. t.consecutive already
        // counts today, so the row and the reward use the same number.
        players_.credit(player, reward(t.consecutive) + (t.consecutive % 5 == 0 ? bonus5() : 0), 0);
        credited = true;
    });
    return credited;
}

void DailyBonuses::checkSeries(const json& series) {
    const json last = series.is_object() ? series.value("last_day", json()) : json();
    const json days = series.is_object() ? series.value("consecutive_days", json()) : json();
    // The type tests come before get, so a wrong shape raises std::invalid_argument and not a JSON
    // error. Anything but an object has become two nulls and fails here too.
    if (!last.is_number_integer() || !days.is_number_integer() || days.get<std::int64_t>() < 1 ||
        std::abs(last.get<std::int64_t>()) > 100000 || days.get<std::int64_t>() > 100000) {
        throw std::invalid_argument("The series must be {\"last_day\": days from today, \"consecutive_days\": n >= 1}");
    }
}

void DailyBonuses::setSeries(std::int64_t player, const json& series) {
    checkSeries(series);
    const std::int64_t last = series.at("last_day").get<std::int64_t>();
    const std::int64_t days = series.at("consecutive_days").get<std::int64_t>();
    // The offset becomes an absolute day: on day 20000, {"last_day": -1, "consecutive_days": 4}
    // stores 19999 and 4, so today() then gives an open day 5.
    players_.database().run("INSERT INTO daily_bonus (player_id, last_day, consecutive_days) VALUES (?, ?, ?) "
                            "ON CONFLICT(player_id) DO UPDATE SET last_day = excluded.last_day, "
                            "consecutive_days = excluded.consecutive_days",
                            {player, floorDiv(players_.now(), kDaySeconds) + last, days});
}

void DailyBonuses::registerControl(BoundedServer& server) {
    server.Post(
        R"(/_control/players/([0-9]{1,18})/daily)",
        [this, &server](const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& reader) {
            std::string text;
            if (!server.readBody(req, res, reader, text)) {
                return;
            }
            const std::int64_t id = std::stoll(req.matches[1]);
            // Checked before writing, since a row for an unknown player would break the foreign
            // key.
            if (!players_.exists(id)) {
                JsonReply::sendError(res, 404, "unknown_player", "No such player");
                return;
            }
            const std::optional<json> body = platform::JsonText::tryDecode(text);
            try {
                // A body that does not decode is passed on as null, which checkSeries refuses, so
                // it gets the same 400 as a wrong shape.
                setSeries(id, body ? *body : json());
            } catch (const std::invalid_argument& e) {
                JsonReply::sendError(res, 400, "bad_daily", e.what());
                return;
            }
            JsonReply::send(res, 200, block(id));
        });
}

void DailyBonuses::install(Gateway& gateway, DataStore& data, SessionStore& sessions) {
    gateway.registerAction("DailyBonus_query", [this, &data, &sessions](const Gateway::Call& call) {
        const std::optional<std::int64_t> player = LoginActions::sessionPlayer(sessions, call.sessionId);
        if (!player || !players_.exists(*player)) {
            // The query still answers without a player, from the control record or with {};
            // "DailyBonus_get" has nobody to credit and reports a lost session instead.
            json record = data.get("dailyBonus");
            return record.is_object() ? record : json::object();
        }
        return block(*player);
    });
    gateway.registerAction("DailyBonus_get", [this, &sessions](const Gateway::Call& call) {
        const std::optional<std::int64_t> player = LoginActions::sessionPlayer(sessions, call.sessionId);
        if (!player || !players_.exists(*player)) {
            return LoginActions::sessionLost();
        }
        if (!claim(*player)) {
            return json{{"success", false}, {"error", {{"type", "message"}, {"key", "_DAILY_BONUS_DEJA_RECU"}}}};
        }
        return json{{"success", true}};
    });
}

} // namespace standin
