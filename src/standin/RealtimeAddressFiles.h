#pragma once

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>

namespace standin {

class BoundedServer;

// The real-time server's address files and its player tokens, as the game's web services hand them out:
//   GET config.xml, config2.xml (also under a version-stamped name such as config_1700000000.xml): where the
//       real-time server listens, <config version="1"><ip/><port/><zone/></config>
//   POST /_control/realtimeToken {"player", "ttlSeconds" = 86400}: a player token signed with the key the
//       real-time server checks (gives {"token"})
// With several real-time processes (each reports its load and the players it holds, `report`), a player goes to
// the process that holds its duel or challenge, else to the least loaded one; a process not heard of for
// kStaleAfter is left out. Without reports, every player goes to the configured address.
class RealtimeAddressFiles {
public:
    // The address files' route; the stand-in serves them like its other files (logged, faults applied).
    static constexpr const char* kRoute = R"(/config2?(_[0-9]{1,20})?\.xml)";
    static constexpr std::chrono::milliseconds kStaleAfter{5000};
    // Longest list of players one report may carry (about what the body limit of 1 MiB lets through).
    static constexpr std::size_t kMaxPlayers = 100000;

    // One process's load report {"process" (1 to 65535), "address" ("<numeric address>:<port>"), "load" (0 or more),
    // "players" (ids)}; throws std::invalid_argument with the reason.
    struct Load {
        int process = 0;
        std::string host;
        int port = 0;
        std::int64_t load = 0;
        std::set<std::int64_t> players;
    };
    static Load parseLoad(const nlohmann::json& body);

    RealtimeAddressFiles(std::string host, int port, std::string tokenKey);

    // The token route.
    void registerRoutes(BoundedServer& server) const;

    // The address file's text for the player (none: a client the stand-in does not know).
    std::string addressFile(std::optional<std::int64_t> player = std::nullopt);
    void report(Load load);

private:
    struct Process {
        Load load;
        std::chrono::steady_clock::time_point heard;
    };

    std::string host_;
    int port_;
    std::string tokenKey_;
    std::mutex mutex_;
    std::map<int, Process> processes_;
};

} // namespace standin
