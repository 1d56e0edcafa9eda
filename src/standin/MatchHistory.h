#pragma once

#include "standin/RealtimeReports.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>

namespace standin {

class Database;
class Gateway;
class SessionStore;

// Each player's finished duels as the real-time server reported them, in the table `match_history`: both sides
// (the computer has id 0), their nicknames, winners and scores, the start as the stand-in's clock had it, both
// decks and the rounds in play order. A duel is recorded once, however often it is reported.
//
// "History_getParties": {"success", "parties": [the player's kMaxShown newest duels, newest first]}, each
// {"jid_1", "jid_2", "pseudo1", "pseudo2", "j1_gagnant", "j2_gagnant", "j1_score", "j2_score", "debut"
// ("YYYY-MM-DD HH:MM:SS", UTC), "avatar1", "avatar2" (null for the computer or a player without one),
// "avatarPortail1", "avatarPortail2", "matches" (JSON text: [[side 1's card, side 2's card, winner 0, 1 or 2
// a draw], ...]), "j1_deck", "j2_deck" (JSON texts: card ids)}.
class MatchHistory {
public:
    static constexpr std::int64_t kMaxShown = 50;

    MatchHistory(Database& db, std::function<std::int64_t()> clock);

    void record(const RealtimeReports::Result& result);
    nlohmann::json parties(std::int64_t player);
    void clear();

    void install(Gateway& gateway, SessionStore& sessions);

private:
    Database& db_;
    std::function<std::int64_t()> clock_;
};

} // namespace standin
