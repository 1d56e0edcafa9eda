/*
 * Turns the JSON array of a lobby request into a checked LobbyRequest, or throws
 * LobbyRequest::Error at the first element that does not fit. The elements are read in array
 * order, and the mode must be known before the fourth one, since only "defi" may carry it. askedAt
 * keeps its default here.
 */
#include "realtime/duel/LobbyRequest.h"

#include "content/PlayerToken.h"
#include "realtime/protocol/Wire.h"

namespace realtime {

namespace {

constexpr std::size_t kMaxTokenLength = content::PlayerToken::kMaxLength;

std::int64_t integer(const nlohmann::json& value, const char* what) {
    if (const auto n = wire::integer(value)) {
        return *n;
    }
    throw LobbyRequest::Error(std::string("lobby: the ") + what + " is not a whole number");
}

} // namespace

LobbyRequest LobbyRequest::parse(const nlohmann::json& params) {
    if (!params.is_array() || params.size() < 3 || params.size() > 4) {
        throw Error("lobby: takes [player token, play mode, server time] and a challenge id in \"defi\"");
    }
    LobbyRequest request;
    if (!params[0].is_string() || params[0].get_ref<const std::string&>().size() > kMaxTokenLength) {
        throw Error("lobby: the player token is not a text of at most 1024 characters");
    }
    request.token = params[0].get<std::string>();
    // A mode that is not a text becomes the empty string, which matches no name below and ends in
    // the same error as an unknown one.
    const std::string mode = params[1].is_string() ? params[1].get<std::string>() : std::string();
    if (mode == "pve") {
        request.mode = Mode::Pve;
    } else if (mode == "pvp") {
        request.mode = Mode::Pvp;
    } else if (mode == "defi") {
        request.mode = Mode::Defi;
    } else if (mode == "PvePve") {
        request.mode = Mode::PvePve;
    } else if (mode == "Spectate") {
        request.mode = Mode::Spectate;
    } else {
        throw Error("lobby: unknown play mode");
    }
    request.serverTime = integer(params[2], "server time");
    // A "defi" request of three elements passes too and leaves challengeId empty, so callers must
    // test it before use.
    if (params.size() == 4) {
        if (request.mode != Mode::Defi) {
            throw Error("lobby: only \"defi\" takes a challenge id");
        }
        const auto id = integer(params[3], "challenge id");
        if (id <= 0) {
            throw Error("lobby: the challenge id is not positive");
        }
        request.challengeId = id;
    }
    return request;
}

} // namespace realtime
