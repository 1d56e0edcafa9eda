/*
 * Runs a local push service: HTTP routes hand out device tokens and tie them to players, while a
 * TCP port of its own holds the devices' connections. A device asks for a token, host and port,
 * connects there and sends one JSON line with its token; notifications for its player then arrive
 * as JSON lines. One background thread accepts and reads connections while HTTP handlers change
 * the same device table, so both work on it under mutex_. A descriptor sits in greeting_ until its
 * first line names a known device, then in that device's connections.
 */
#include "standin/PushStandin.h"

#include "standin/BoundedServer.h"
#include "standin/HttpError.h"
#include "standin/Incoming.h"
#include "standin/JsonReply.h"

#include "platform/core/JsonText.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <fmt/format.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <random>
#include <stdexcept>

namespace standin {

namespace {

using json = nlohmann::json;

// A missing parameter reads as empty text, so callers test for one case instead of two.
std::string field(const Incoming& in, const char* name) {
    return in.query().get(name).value_or(std::string());
}

// A player id as the registration routes and the control route give it: a number or its text.
std::string playerText(const json& value) {
    // Players are compared as text, so 7 and "7" name the same one. The result is never empty,
    // which keeps a device without a player from matching any request.
    if (value.is_number_integer()) {
        return std::to_string(value.get<std::int64_t>());
    }
    if (value.is_string() && !value.get<std::string>().empty()) {
        return value.get<std::string>();
    }
    throw HttpError(400, "bad_params", "\"player\" must name a player");
}

// Sends the whole text or reports failure; send may take just a part, hence the loop. Accepted
// sockets are non-blocking, so a peer that stopped reading and filled its buffer counts as failed
// instead of holding up the caller. MSG_NOSIGNAL turns a write to a closed peer into an error
// return rather than a SIGPIPE that would end the process.
bool sendAll(int fd, const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            return false;
        }
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

PushStandin::PushStandin(const std::string& host) : host_(host) {
    // The delivery port listens on IPv4 loopback whatever loopback the stand-in serves on.
    in_addr v4{};
    // A host that is not an IPv4 literal, such as "::1" or "localhost", does not parse here and is
    // replaced. serveDevices later tells devices this same host_.
    if (inet_pton(AF_INET, host_.c_str(), &v4) != 1) {
        host_ = "127.0.0.1";
    }
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // Port 0 lets the system pick a free port; getsockname below reads back which one it was.
    address.sin_port = 0;
    if (listenFd_ < 0 || inet_pton(AF_INET, host_.c_str(), &address.sin_addr) != 1 ||
        ::bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listenFd_, 64) != 0 ||
        ::pipe2(wakeFds_, O_CLOEXEC | O_NONBLOCK) != 0) {
        if (listenFd_ >= 0) {
            ::close(listenFd_);
        }
        throw std::runtime_error(fmt::format("The push service cannot listen on {}", host_));
    }
    socklen_t length = sizeof address;
    ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    // Started last, since run() uses the listening socket and the wake pipe from its first round.
    thread_ = std::thread([this] { run(); });
}

PushStandin::~PushStandin() {
    // The flag is set before the write, so the thread finds it once the pipe wakes its poll.
    // Descriptors are closed after the join, when the loop can no longer poll or read them.
    stopping_ = true;
    const char wake = 1;
    [[maybe_unused]] const ssize_t written = ::write(wakeFds_[1], &wake, 1);
    thread_.join();
    std::lock_guard lock(mutex_);
    for (auto& [fd, pending] : greeting_) {
        ::close(fd);
    }
    for (auto& [token, device] : devices_) {
        for (int fd : device.connections) {
            ::close(fd);
        }
    }
    ::close(listenFd_);
    ::close(wakeFds_[0]);
    ::close(wakeFds_[1]);
}

void PushStandin::serve(const Incoming& in, httplib::Response& res) {
    const std::string& path = in.path();
    if (path == "/push/devices" && in.method() == "POST") {
        serveDevices(in, res);
    } else if (path == "/push/launch") {
        serveLaunch(in, res);
    } else if (path == "/push/register_apns.php") {
        const std::string task = field(in, "task");
        const std::string token = field(in, "devicetoken");
        if (token.empty() || (task != "register" && task != "unregister")) {
            throw HttpError(400, "bad_params",
                            "register_apns needs a task \"register\" or \"unregister\" and a "
                            "\"devicetoken\"");
        }
        // Unregistering links the token to an empty player: the entry and its open connections
        // stay, but send() no longer matches them.
        const std::string player = task == "register" ? field(in, "clientid") : std::string();
        link(token, "apns", player);
        res.set_content("OK", "text/plain");
    } else if (path == "/push/register_gpns.php") {
        const std::string token = field(in, "device_id");
        if (token.empty()) {
            throw HttpError(400, "bad_params", "register_gpns needs a \"device_id\"");
        }
        link(token, "gcm", field(in, "jid"));
        res.set_content("OK", "text/plain");
    } else {
        throw HttpError(404, "not_found", fmt::format("Nothing answers {} {}", in.method(), path));
    }
}

void PushStandin::serveDevices(const Incoming& in, httplib::Response& res) {
    const std::optional<json> body = platform::JsonText::tryDecode(in.body());
    if (!body || !body->is_object()) {
        throw HttpError(400, "bad_json", "The body must be a JSON object");
    }
    const std::string form = body->value("form", json()).is_string() ? (*body)["form"].get<std::string>() : "";
    if (form != "apns" && form != "gcm") {
        throw HttpError(400, "bad_params", "\"form\" must be \"apns\" or \"gcm\"");
    }
    // A known token of the same form is handed back, so a device that asks again keeps its player
    // and connections. An unknown token, one of the other form or one that is not text gets a
    // fresh entry.
    const json held = body->value("token", json());
    std::lock_guard lock(mutex_);
    std::string token = held.is_string() ? held.get<std::string>() : std::string();
    auto it = devices_.find(token);
    if (it == devices_.end() || it->second.form != form) {
        token = newToken();
        devices_[token].form = form;
    }
    JsonReply::send(res, 200, {{"token", token}, {"host", host_}, {"port", port_}});
}

void PushStandin::serveLaunch(const Incoming& in, httplib::Response& res) {
    std::lock_guard lock(mutex_);
    json notification;
    if (auto it = devices_.find(field(in, "token")); it != devices_.end()) {
        // A launch notification is given out once: the next request for the same token answers
        // null, as an unknown token does.
        notification = std::move(it->second.launch);
        it->second.launch = nullptr;
    }
    JsonReply::send(res, 200, {{"notification", notification}});
}

// A token not in the table yet gets an entry here. The form is set just once, so a device made as
// "apns" stays so even if the other route links it; the player is replaced each time.
void PushStandin::link(const std::string& token, const std::string& form, const std::string& player) {
    std::lock_guard lock(mutex_);
    Device& device = devices_[token];
    if (device.form.empty()) {
        device.form = form;
    }
    device.player = player;
}

nlohmann::json PushStandin::send(const nlohmann::json& request) {
    const std::string player = playerText(request.value("player", json()));
    json notification = request.value("notification", json());
    if (!notification.is_object()) {
        throw HttpError(400, "bad_params", "\"notification\" must be a record");
    }
    // Only the JSON value true asks for a launch; 1 or "true" does not.
    const bool launch = request.value("launch", json(false)) == true;
    std::lock_guard lock(mutex_);
    // The two counts differ: a player with one device holding two open connections gives delivered
    // 2 and devices 1, and a device with no connection adds to devices alone.
    int delivered = 0;
    int devices = 0;
    for (auto& [token, device] : devices_) {
        if (device.player != player) {
            continue;
        }
        ++devices;
        json sent = notification;
        // The Apple form's record always has its "aps" member.
        if (device.form == "apns" && !sent.contains("aps")) {
            sent["aps"] = json::object();
        }
        if (launch) {
            // Kept until serveLaunch collects it, replacing one still waiting. Nothing goes over
            // the connections, so delivered stays 0.
            device.launch = std::move(sent);
            continue;
        }
        const std::string line = JsonReply::text({{"notification", sent}}) + "\n";
        auto& open = device.connections;
        for (auto fd = open.begin(); fd != open.end();) {
            if (sendAll(*fd, line)) {
                ++delivered;
                ++fd;
            } else {
                ::close(*fd);
                fd = open.erase(fd);
            }
        }
    }
    return {{"delivered", delivered}, {"devices", devices}};
}

nlohmann::json PushStandin::devices() const {
    std::lock_guard lock(mutex_);
    json list = json::array();
    for (const auto& [token, device] : devices_) {
        list.push_back({{"token", token},
                        {"form", device.form},
                        {"player", device.player},
                        {"connected", device.connections.size()}});
    }
    return list;
}

// Tokens are forgotten along with their connections, so devices must ask for new ones. A
// connection still in greeting_ stays open, and is refused if its token is no longer in the table.
void PushStandin::clear() {
    std::lock_guard lock(mutex_);
    for (auto& [token, device] : devices_) {
        for (int fd : device.connections) {
            ::close(fd);
        }
    }
    devices_.clear();
}

void PushStandin::registerControl(BoundedServer& server) {
    // Turns an HttpError thrown by the work into an error answer. The handlers capture this helper
    // by copy because they run after registerControl has returned.
    auto reply = [](httplib::Response& res, const std::function<json()>& work) {
        try {
            JsonReply::send(res, 200, work());
        } catch (const HttpError& e) {
            JsonReply::sendError(res, e.status(), e.code(), e.what());
        }
    };
    server.Get("/_control/push", [this, reply](const httplib::Request&, httplib::Response& res) {
        reply(res, [this] { return devices(); });
    });
    // clear() and devices() each take the lock themselves, so this must not hold it around them.
    auto forget = [this] {
        clear();
        return devices();
    };
    // The library reads a DELETE's body only when one is announced; both kinds come here.
    server.Delete("/_control/push",
                  [reply, forget](const httplib::Request&, httplib::Response& res) { reply(res, forget); });
    server.Delete("/_control/push", [reply, forget, &server](const httplib::Request& req, httplib::Response& res,
                                                             const httplib::ContentReader& reader) {
        std::string body;
        if (server.readBody(req, res, reader, body)) {
            reply(res, forget);
        }
    });
    server.Post("/_control/push", [this, reply, &server](const httplib::Request& req, httplib::Response& res,
                                                         const httplib::ContentReader& reader) {
        std::string body;
        if (!server.readBody(req, res, reader, body)) {
            return;
        }
        // The work runs before reply returns, so the reference to body stays valid.
        reply(res, [this, &body] {
            const std::optional<json> request = platform::JsonText::tryDecode(body);
            if (!request || !request->is_object()) {
                throw HttpError(400, "bad_json", "The body must be a JSON object");
            }
            return send(*request);
        });
    });
}

// Twenty hex digits: sixteen random ones, then the counter's low 16 bits, so the first token ends
// in 0001 and the 65536th in 0000. The caller holds the lock, which also guards counter_.
std::string PushStandin::newToken() {
    static thread_local std::mt19937_64 random{std::random_device{}()};
    return fmt::format("{:016x}{:04x}", random(), ++counter_ & 0xFFFF);
}

void PushStandin::run() {
    while (!stopping_) {
        std::vector<pollfd> fds{{listenFd_, POLLIN, 0}, {wakeFds_[0], POLLIN, 0}};
        {
            // The list is a snapshot taken under the lock, which is released before poll so that
            // requests are not held up while the thread waits. Descriptors may thus be closed
            // before their events are handled.
            std::lock_guard lock(mutex_);
            for (const auto& [fd, pending] : greeting_) {
                fds.push_back({fd, POLLIN, 0});
            }
            for (const auto& [token, device] : devices_) {
                for (int fd : device.connections) {
                    fds.push_back({fd, POLLIN, 0});
                }
            }
        }
        // The timeout makes the loop look at stopping_ at least every 500 ms even without a wake
        // byte.
        if (::poll(fds.data(), fds.size(), 500) <= 0) {
            continue;
        }
        if (fds[0].revents & POLLIN) {
            // Non-blocking, because readFrom and the recv below run under the lock and must not
            // wait for data.
            const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (fd >= 0) {
                std::lock_guard lock(mutex_);
                greeting_[fd] = std::string();
            }
        }
        if (fds[1].revents & POLLIN) {
            char drained[16];
            while (::read(wakeFds_[0], drained, sizeof drained) > 0) {
            }
        }
        // The first two entries are the listening socket and the pipe. Any event counts, not just
        // POLLIN: poll also reports hang-ups and errors unasked, and recv then tells what
        // happened.
        for (std::size_t i = 2; i < fds.size(); ++i) {
            if (fds[i].revents == 0) {
                continue;
            }
            std::lock_guard lock(mutex_);
            if (auto it = greeting_.find(fds[i].fd); it != greeting_.end()) {
                readFrom(fds[i].fd, it->second);
            } else if (isConnection(fds[i].fd)) {
                // Only a connection still held: one closed meanwhile may have a new owner under the same number.
                // A device says nothing after its first line: anything else is its end.
                char ignored[512];
                const ssize_t n = ::recv(fds[i].fd, ignored, sizeof ignored, 0);
                if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) {
                    dropConnection(fds[i].fd);
                }
            }
        }
    }
}

// Under the lock: the first line of a connection names its device; a connection that names none it knows, or
// sends more than a line, is closed.
void PushStandin::readFrom(int fd, std::string& pending) {
    char buffer[4096];
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    // Nothing to read is no end. It can happen when a descriptor closed after the poll was reused
    // by the connection just accepted: the event belonged to the old one.
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        return;
    }
    if (n <= 0) {
        greeting_.erase(fd);
        ::close(fd);
        return;
    }
    pending.append(buffer, static_cast<std::size_t>(n));
    const auto end = pending.find('\n');
    if (end == std::string::npos) {
        // The limit applies while no newline has come; a shorter piece stays in pending for the
        // next read.
        if (pending.size() > kMaxLine) {
            greeting_.erase(fd);
            ::close(fd);
        }
        return;
    }
    // Decoded before the erase, since pending refers to the entry that the next line removes.
    // Bytes after the newline are discarded.
    const std::optional<json> hello = platform::JsonText::tryDecode(pending.substr(0, end));
    greeting_.erase(fd);
    const json token = hello && hello->is_object() ? hello->value("token", json()) : json();
    auto device = token.is_string() ? devices_.find(token.get<std::string>()) : devices_.end();
    if (device == devices_.end()) {
        const std::string refusal = R"({"error":"unknown device"})"
                                    "\n";
        sendAll(fd, refusal);
        ::close(fd);
        return;
    }
    // From here the device holds the descriptor, and send() starts writing to it.
    device->second.connections.push_back(fd);
}

// The caller holds the lock, here and in dropConnection, and keeps it from this check through the
// recv, so no request can close the descriptor in between.
bool PushStandin::isConnection(int fd) const {
    for (const auto& [token, device] : devices_) {
        if (std::find(device.connections.begin(), device.connections.end(), fd) != device.connections.end()) {
            return true;
        }
    }
    return false;
}

// Returns right after the erase, which also ends the use of iterators it made invalid. The device
// itself stays, so it can connect again with the same token.
void PushStandin::dropConnection(int fd) {
    for (auto& [token, device] : devices_) {
        auto& open = device.connections;
        if (auto it = std::find(open.begin(), open.end(), fd); it != open.end()) {
            open.erase(it);
            ::close(fd);
            return;
        }
    }
}

} // namespace standin
