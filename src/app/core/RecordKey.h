#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

namespace app {

// How the reference holders compare the ids of server records: the server writes an id as a number in one place
// and as the text of that number in another (record keys are always texts), so both read as the same key.
class RecordKey final {
public:
    RecordKey() = delete;

    // The key of an id: a non-empty text as it stands, a whole number in decimal; nothing for anything else.
    static std::optional<std::string> of(const nlohmann::json& id);
    // A whole number read from an id (a number, or a text that holds only a whole number); nothing otherwise.
    static std::optional<long long> integerOf(const nlohmann::json& id);
    // The whole number of a record's field (as integerOf reads it) within an int; the fallback when the record has
    // no such field or it holds something else.
    static int intField(const nlohmann::json& record, const char* key, int fallback);
    // The server's "set" flags: true, a number other than 0, or a text holding one.
    static bool isSet(const nlohmann::json& value);
    // Truth of a decoded value as the server's answers mean it: null, false, 0, NaN and the empty text are false.
    static bool truthy(const nlohmann::json& value);

    struct Entry {
        nlohmann::json id;
        const nlohmann::json* value;
    };
    // The entries of a keyed collection in the server's order: a record gives its keys and values; a list (what a
    // server's encoder makes of keys 0, 1, 2 ...) gives each element under the element's own "id". Anything else
    // gives nothing.
    static std::vector<Entry> entries(const nlohmann::json& source);
};

} // namespace app
