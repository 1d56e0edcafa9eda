/*
 * Numbers the commands sent to members of controlled rooms and keeps their encoded frames, so that
 * a client can ask for a lost stretch again. start records the room's module and gives the present
 * members a fresh stream; send numbers, keeps and sends a frame; reclaim repeats kept frames and
 * cleanup discards them. The streams live in the sessions, while the map here says which module
 * controls which room.
 */
#include "realtime/RoomControl.h"

#include "realtime/Server.h"
#include "realtime/Session.h"

namespace realtime {

const std::string* RoomControl::module(std::int32_t room) const {
    auto it = modules_.find(room);
    return it == modules_.end() ? nullptr : &it->second;
}

void RoomControl::start(std::int32_t room, const std::string& module) {
    modules_[room] = module;
    Room* r = server_.findRoom(room);
    if (r == nullptr) {
        return;
    }
    for (std::int32_t member : r->members()) {
        if (Session* s = server_.session(member)) {
            // An older stream goes first, so a restarted room numbers its commands afresh instead
            // of running on from the earlier control's ids.
            s->dropStream(room);
            initialise(*s, room, module);
        }
    }
}

void RoomControl::initialise(Session& to, std::int32_t room, const std::string& module) {
    to.streams.emplace_back(room, Session::Stream{});
    server_.sendExtension(to, "zmInitAdvancedExtension", nlohmann::json::array({room, module}), false, room);
}

void RoomControl::stop(std::int32_t room) {
    if (modules_.erase(room) == 0) {
        return;
    }
    if (Room* r = server_.findRoom(room)) {
        for (std::int32_t member : r->members()) {
            if (Session* s = server_.session(member)) {
                s->dropStream(room);
                server_.sendExtension(*s, "zmStopAdvancedExtension", nlohmann::json::array({room}), false, room);
            }
        }
    }
}

std::int64_t RoomControl::send(Session& to, std::int32_t room, const std::string& command, nlohmann::json data,
                               bool json) {
    auto it = modules_.find(room);
    if (it == modules_.end()) {
        server_.sendExtension(to, command, std::move(data), json, room);
        return 0;
    }
    Session::Stream* stream = to.stream(room);
    if (stream == nullptr) {
        // A member who came in after start has no stream yet; the initialisation goes out ahead of
        // its first marked command.
        initialise(to, room, it->second);
        stream = to.stream(room);
    }
    if (stream->history.size() >= kMaxHistory) {
        server_.countRefusal("historyOverflow");
        to.close("left too many commands without a clean-up");
        return 0;
    }
    const std::int64_t id = stream->nextId++;
    auto frame = std::make_shared<const std::string>(
        server_.extensionFrame(command, std::move(data), json, room, MessageMark{room, id}));
    // The history and the send share one string through the pointer, and the history's copy has to
    // be taken before the frame is moved away.
    stream->history.emplace_back(id, frame);
    to.send(std::move(frame));
    return id;
}

void RoomControl::reclaim(Session& from, std::int32_t room, std::int64_t fromId) {
    Session::Stream* stream = from.stream(room);
    if (stream == nullptr) {
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    if (fromId == stream->lastReclaim && now - stream->lastReclaimAt < kReclaimRepeat) {
        server_.countRefusal("reclaimRepeated");
        return;
    }
    stream->lastReclaim = fromId;
    stream->lastReclaimAt = now;
    std::size_t sent = 0;
    for (const auto& [id, frame] : stream->history) {
        // With ids 5 to 100 kept and 10 asked for, this sends 10 to 73, which is 64 frames; the
        // client has to ask from a later id for the rest.
        if (id >= fromId && sent < kReclaimWindow) {
            from.send(frame);
            ++sent;
        }
    }
}

void RoomControl::cleanup(Session& from, std::int32_t room, std::int64_t upTo) {
    Session::Stream* stream = from.stream(room);
    if (stream == nullptr) {
        return;
    }
    // Ids rise along the history, so looking at the front is enough: with 1 to 5 kept, upTo 3
    // leaves 4 and 5.
    while (!stream->history.empty() && stream->history.front().first <= upTo) {
        stream->history.pop_front();
    }
}

void RoomControl::forget(std::int32_t room) {
    modules_.erase(room);
}

void RoomControl::forget(Session& member, std::int32_t room) {
    member.dropStream(room);
}

} // namespace realtime
