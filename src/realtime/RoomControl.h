#pragma once

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace realtime {

class Server;
class Session;

// Ordered delivery in controlled rooms. Each recipient has its own stream per room: its marked commands
// carry "zmAdvMsgId" with ids rising by one from 1, and each is kept until the recipient's clean-up notice
// covers it, so that a reclaim can send it again (to that recipient only).
class RoomControl {
public:
    // Entries a recipient may leave uncleaned; one that lets more pile up is disconnected.
    static constexpr std::size_t kMaxHistory = 50000;
    // A reclaim sends at most this many commands from the id asked: the client holds most of what follows a gap.
    static constexpr std::size_t kReclaimWindow = 64;
    // The client asks again on every arrival while a gap lasts; the same request within this time is answered once.
    static constexpr std::chrono::milliseconds kReclaimRepeat{20};

    explicit RoomControl(Server& server) : server_(server) {}

    // The room becomes controlled by the module; its members hear "zmInitAdvancedExtension" [room, module].
    void start(std::int32_t room, const std::string& module);
    // Ends the control: the members hear "zmStopAdvancedExtension" [room]; the histories go.
    void stop(std::int32_t room);
    bool controlled(std::int32_t room) const { return modules_.count(room) != 0; }
    const std::string* module(std::int32_t room) const;

    // Sends one marked command of the room to a member (a recipient that has no stream yet is sent the
    // initialisation first). Returns the id given.
    std::int64_t send(Session& to, std::int32_t room, const std::string& command, nlohmann::json data, bool json);

    // The recipient's requests: the kept commands from `fromId` on again (a window of them); forget those up
    // to `upTo`.
    void reclaim(Session& from, std::int32_t room, std::int64_t fromId);
    void cleanup(Session& from, std::int32_t room, std::int64_t upTo);

    // The room is gone, or the member left it.
    void forget(std::int32_t room);
    void forget(Session& member, std::int32_t room);

private:
    void initialise(Session& to, std::int32_t room, const std::string& module);

    Server& server_;
    std::map<std::int32_t, std::string> modules_;
};

} // namespace realtime
