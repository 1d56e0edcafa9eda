/*
 * Answers a handful of test commands that drive pieces of the server: plain and marked sends,
 * large answers, room control, room creation and a broadcast to a room. Server::extension checks a
 * request and passes it to handle, which picks a branch by command name and answers through the
 * Server it is given. Bad arguments are thrown and become a refusal in Server::onFrame. What
 * outlasts a request here is one counter per session, the last number its stream reached.
 */
#include "realtime/ProbeExtension.h"

#include "realtime/Server.h"

#include "platform/core/Error.h"

#include <string>

namespace realtime {
namespace {

// Reads a whole number from low to high, both included: the field called name in "json"
// parameters, or the first item of a "str" list, where name serves just for the error text. Text
// is accepted if stoll uses it up: "12" gives 12, while "12x" stops after two characters and is
// refused.
std::int64_t number(const Extension::Call& call, const char* name, std::int64_t low, std::int64_t high) {
    const nlohmann::json* value = nullptr;
    if (call.json) {
        auto it = call.params.find(name);
        value = it == call.params.end() ? nullptr : &*it;
    } else if (!call.params.empty()) {
        value = &call.params[0];
    }
    std::int64_t n = 0;
    if (value != nullptr && value->is_number_integer()) {
        n = value->get<std::int64_t>();
    } else if (value != nullptr && value->is_string()) {
        const std::string& text = value->get_ref<const std::string&>();
        try {
            std::size_t used = 0;
            n = std::stoll(text, &used);
            if (used != text.size()) {
                throw platform::Error("not a number");
            }
        } catch (const std::exception&) {
            throw platform::Error(std::string(call.command) + ": " + name + " is not a whole number");
        }
    } else {
        throw platform::Error(std::string(call.command) + ": " + name + " is missing");
    }
    if (n < low || n > high) {
        throw platform::Error(std::string(call.command) + ": " + name + " is out of range");
    }
    return n;
}

void needRoom(const Extension::Call& call) {
    if (call.room < 0) {
        throw platform::Error(call.command + " needs a room");
    }
}

} // namespace

bool ProbeExtension::handle(Server& server, const Call& call) {
    Session& s = call.session;
    if (call.command == "echo") {
        server.sendExtension(s, "echo", call.params, call.json, call.room);
    } else if (call.command == "big") {
        const auto bytes = number(call, "bytes", 0, 512 * 1024);
        std::string text;
        text.reserve(static_cast<std::size_t>(bytes));
        // Seven has no common factor with 26, so the 26 letters from a multiple of 26 on are all
        // different, and i / 26 shifts the next run by one: i = 0, 1, 2 give a, h, o and i = 26
        // gives b. A receiver can work out the same text from the byte count.
        for (std::int64_t i = 0; i < bytes; ++i) {
            text.push_back(static_cast<char>('a' + (i * 7 + i / 26) % 26));
        }
        server.sendExtension(s, "big", {{"text", text}, {"bytes", bytes}}, true, call.room);
    } else if (call.command == "control") {
        needRoom(call);
        server.control().start(call.room, kModule);
    } else if (call.command == "stop") {
        needRoom(call);
        server.control().stop(call.room);
    } else if (call.command == "stream") {
        needRoom(call);
        // The counter belongs to the session, not to the room, and the allowed range moves with
        // it: with 5 sent, upTo may be at most 10005. Asking for 8 then sends 6, 7 and 8; asking
        // for 3 afterwards sends nothing and leaves the counter at 8.
        std::int64_t& sent = streamed_[s.id()];
        const auto upTo = number(call, "upTo", 0, sent + kMaxStreamStep);
        // A repeated or late request sends nothing twice: the sequence goes on where it stands.
        for (std::int64_t seq = sent + 1; seq <= upTo && !s.closed(); ++seq) {
            nlohmann::json data = call.json ? nlohmann::json{{"seq", seq}} : nlohmann::json::array({seq});
            server.control().send(s, call.room, "tick", std::move(data), call.json);
        }
        sent = std::max(sent, upTo);
    } else if (call.command == "createRoom") {
        std::string name;
        if (call.json) {
            name = call.params.value("name", "");
        } else if (!call.params.empty() && call.params[0].is_string()) {
            name = call.params[0].get<std::string>();
        }
        if (name.empty() || name.size() > 64 || server.zone(s.zone->name())->roomNamed(name) != nullptr) {
            throw platform::Error("createRoom needs a new room name");
        }
        // A game room with two places, removed once its last member leaves. The caller is not put
        // in it and has to join.
        Room& room = server.createRoom(*s.zone, name, 2, true, true);
        server.sendExtension(s, "roomCreated", nlohmann::json::array({room.id()}), false, room.id());
    } else if (call.command == "say") {
        // An answer exactly as given, to the caller only: tests script orders, markers and damaged answers.
        const std::string format = call.json ? call.params.value("format", "") : "";
        if ((format != "str" && format != "json") || !call.params.contains("data")) {
            throw platform::Error("say takes {\"format\": \"str\" or \"json\", \"data\"}");
        }
        nlohmann::json message = wire::envelope(wire::kExtension);
        message["f"] = format;
        message["d"] = call.params["data"];
        s.send(message);
    } else if (call.command == "relay") {
        // The duel's pattern for the load driver: one command in, one broadcast of about 530 bytes to the room,
        // encoded once for all its members.
        needRoom(call);
        Room* room = server.findRoom(call.room);
        if (room == nullptr || call.json) {
            throw platform::Error("relay takes \"str\" parameters in a room");
        }
        nlohmann::json data = call.params;
        data.push_back(std::string(kRelayPadding, 'r'));
        const auto frame =
            std::make_shared<const std::string>(server.extensionFrame("relay", std::move(data), false, call.room));
        for (std::int32_t member : room->members()) {
            if (Session* m = server.session(member)) {
                m->send(frame);
            }
        }
    } else if (call.command == "loop") {
        server.sendExtension(s, "loop", nlohmann::json::array({server.loop()}), false, call.room);
    } else if (call.command == "blueBoxed") {
        server.sendExtension(s, "blueBoxed", nlohmann::json::array(), false, call.room);
    } else {
        // Server::extension turns false into an "unknownCommand" refusal.
        return false;
    }
    return true;
}

} // namespace realtime
