/*
 * Turns a loosely typed JSON record into plain fields, checking shapes and ranges on the way.
 * RoomVars::decode passes the record through the helpers one field after another; they give an
 * empty result for an absent or null field. The first unreadable field throws, so a caller gets
 * either a completely filled object or an exception. The two text methods then join the decoded
 * strings without further checks.
 */
#include "app/gui/game/RoomVars.h"

#include "platform/core/Error.h"
#include "platform/core/JsonText.h"

#include <limits>

namespace app {

namespace {

[[noreturn]] void refuse(const std::string& field, const std::string& why) {
    throw platform::Error("roomVars: \"" + field + "\" " + why);
}

// The value of a field that holds a JSON text; nothing when the field is absent or null.
std::optional<nlohmann::json> textField(const nlohmann::json& record, const char* key) {
    // The value is decoded a second time here: the record holds a string such as "[12,7]", and its
    // content is the list. A list given directly as JSON is refused.
    const auto it = record.find(key);
    if (it == record.end() || it->is_null()) {
        return std::nullopt;
    }
    if (!it->is_string()) {
        refuse(key, "is not a JSON text");
    }
    std::string error;
    auto value = platform::JsonText::tryDecode(it->get_ref<const std::string&>(), &error);
    if (!value) {
        refuse(key, "does not decode: " + error);
    }
    return value;
}

std::string playerName(const nlohmann::json& record, const char* key) {
    const auto player = textField(record, key);
    if (!player) {
        return {};
    }
    if (!player->is_object()) {
        refuse(key, "is not a record");
    }
    // The name lies inside the decoded copy, so that copy must stay alive in a local until the
    // text has been taken out.
    const auto name = player->find("name");
    if (name == player->end() || name->is_null()) {
        return {};
    }
    if (!name->is_string()) {
        refuse(key, "has a name that is not a text");
    }
    return name->get<std::string>();
}

// A whole number within the type, or nothing (a large unsigned value does not wrap).
template <typename T> std::optional<T> wholeNumber(const nlohmann::json& value) {
    // The JSON library also reports unsigned values as integers, so this test must come first. The
    // comparison is made in 64 bits before the cast: for a 32-bit id, 3000000000 is above
    // 2147483647 and gives nothing. A fraction such as 2.5 matches neither branch.
    if (value.is_number_unsigned()) {
        const auto n = value.get<std::uint64_t>();
        return n <= static_cast<std::uint64_t>(std::numeric_limits<T>::max()) ? std::optional<T>(static_cast<T>(n))
                                                                              : std::nullopt;
    }
    if (value.is_number_integer()) {
        const auto n = value.get<std::int64_t>();
        return n >= std::numeric_limits<T>::min() && n <= std::numeric_limits<T>::max()
                   ? std::optional<T>(static_cast<T>(n))
                   : std::nullopt;
    }
    return std::nullopt;
}

std::vector<std::int32_t> deck(const nlohmann::json& record, const char* key) {
    const auto list = textField(record, key);
    if (!list) {
        return {};
    }
    if (!list->is_array()) {
        refuse(key, "is not a list");
    }
    // Checked before the copy, so an oversized list is refused without building the vector.
    if (list->size() > RoomVars::kMaxDeckCards) {
        refuse(key, "holds more than " + std::to_string(RoomVars::kMaxDeckCards) + " cards");
    }
    std::vector<std::int32_t> ids;
    for (const auto& card : *list) {
        const auto id = wholeNumber<std::int32_t>(card);
        if (!id) {
            refuse(key, "holds something that is no card id");
        }
        ids.push_back(*id);
    }
    return ids;
}

// A score or the round as the panel writes it.
std::string valueText(const nlohmann::json& record, const char* key) {
    const auto it = record.find(key);
    if (it == record.end() || it->is_null()) {
        return {};
    }
    if (it->is_string()) {
        return it->get<std::string>();
    }
    if (it->is_number()) {
        return platform::JsonText::encode(*it);
    }
    refuse(key, "is neither a number nor a text");
}

} // namespace

RoomVars RoomVars::decode(const nlohmann::json& record) {
    if (!record.is_object()) {
        throw platform::Error("roomVars: not a record");
    }
    RoomVars vars;
    if (const auto it = record.find("id"); it != record.end() && !it->is_null()) {
        vars.id = wholeNumber<std::int64_t>(*it);
        // An empty id normally means that the field was missing, so a value that is present but
        // unusable has to throw here to stay distinguishable.
        if (!vars.id) {
            refuse("id", "is not a whole number");
        }
    }
    vars.name1 = playerName(record, "joueur1");
    vars.name2 = playerName(record, "joueur2");
    vars.score1 = valueText(record, "score1");
    vars.score2 = valueText(record, "score2");
    vars.round = valueText(record, "round");
    vars.deck1 = deck(record, "deck1");
    vars.deck2 = deck(record, "deck2");
    return vars;
}

std::string RoomVars::scoresText() const {
    return name1 + " . " + score1 + " VS " + score2 + " . " + name2;
}

std::string RoomVars::roundText() const {
    return "Round " + round;
}

} // namespace app
