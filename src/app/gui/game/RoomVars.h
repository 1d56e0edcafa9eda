#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

// The variables of a watched duel's room, read from the server's "roomVars" record: the players' names (inside JSON
// texts), their scores, the round and both decks (JSON texts of card ids). A missing field reads as empty.
class RoomVars {
public:
    // More cards than a deck can hold is no deck.
    static constexpr std::size_t kMaxDeckCards = 50;

    // Throws platform::Error naming the field for a record that cannot be read: not a record, a name or deck that
    // is not a JSON text of the right shape, a score or round that is neither a number nor a text.
    static RoomVars decode(const nlohmann::json& record);

    std::optional<std::int64_t> id;
    std::string name1;
    std::string name2;
    std::string score1;
    std::string score2;
    std::string round;
    std::vector<std::int32_t> deck1;
    std::vector<std::int32_t> deck2;

    // "<name1> . <score1> VS <score2> . <name2>".
    std::string scoresText() const;
    // "Round <round>".
    std::string roundText() const;
};

} // namespace app
