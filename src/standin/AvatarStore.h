#pragma once

#include "standin/Database.h"
#include "standin/Incoming.h"

#include <httplib.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace standin {

// The players' own pictures, one per player, in the table "player_avatars". Each stored picture gets a new random
// name ("p<id>_<hex>.png" or ".jpg"), served under "avatars/custom/<first letter>/<name>", the address the app makes
// of the source "avatar://custom/<name>"; a replaced or removed picture is no longer served.
class AvatarStore {
public:
    static constexpr const char* kRoute = R"(/avatars/custom/([a-z0-9])/([a-z0-9_]{1,64})\.(png|jpg))";

    struct Picture {
        std::string mime;
        std::vector<std::uint8_t> bytes;
    };

    explicit AvatarStore(Database& db);

    // Keeps the checked picture as the player's (replacing any) and gives its name. `jpeg` names the format.
    std::string save(std::int64_t player, const std::vector<std::uint8_t>& bytes, bool jpeg);
    void remove(std::int64_t player);
    std::optional<Picture> find(const std::string& name);

    // A GET of kRoute; an unknown name is 404.
    void serve(const Incoming& incoming, httplib::Response& res);

    // Strict standard Base64 (padding, no line breaks, nothing else); nothing for any other text.
    static std::optional<std::vector<std::uint8_t>> decodeBase64(const std::string& text);

private:
    Database& db_;
};

} // namespace standin
