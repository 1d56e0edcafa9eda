#pragma once

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace standin {

class BoundedServer;
class Incoming;

// The push service that the app's devices register with, and the game server's side of it.
//
// The service: a device registers ("POST /push/devices" {"form": "apns" | "gcm", "token": the one it holds, if
// any}) and gets its token and the delivery address; it then keeps a connection to that address open (the first
// line it sends is {"token"}), on which each notification for it comes as one line {"notification": record}. A
// notification may instead wait as the device's launch notification, which the app asks for once as it starts
// ("GET /push/launch?token=").
//
// The game server: "push/register_apns.php" (task "register" with "devicetoken" and "clientid", task
// "unregister") and "push/register_gpns.php" ("device_id" and "jid"; an empty "jid" unlinks) link a device to a
// player. The control route "/_control/push" sends a notification to the player's devices:
//   POST {"player", "notification", "launch": false}   gives {"delivered", "devices"}
//   GET                                                 the devices {"token", "form", "player", "connected"}
//   DELETE                                              forgets every device (their connections close)
class PushStandin {
public:
    // A frame is at most this long, and so is a device's first line.
    static constexpr std::size_t kMaxLine = 64 * 1024;

    // Listens for the devices' connections on host (loopback), any free port, on a thread of its own.
    explicit PushStandin(const std::string& host);
    ~PushStandin();
    PushStandin(const PushStandin&) = delete;
    PushStandin& operator=(const PushStandin&) = delete;

    int deliveryPort() const { return port_; }

    // The routes under "/push/" (logged by the server's endpoint wrapper).
    void serve(const Incoming& in, httplib::Response& res);
    void registerControl(BoundedServer& server);
    void clear();

private:
    struct Device {
        std::string form;
        std::string player; // empty: linked to no one
        nlohmann::json launch;
        std::vector<int> connections;
    };

    void serveDevices(const Incoming& in, httplib::Response& res);
    void serveLaunch(const Incoming& in, httplib::Response& res);
    void link(const std::string& token, const std::string& form, const std::string& player);
    nlohmann::json send(const nlohmann::json& request);
    nlohmann::json devices() const;
    std::string newToken();
    void run();
    void readFrom(int fd, std::string& pending);
    bool isConnection(int fd) const;
    void dropConnection(int fd);

    std::string host_;
    int listenFd_ = -1;
    int port_ = 0;
    int wakeFds_[2] = {-1, -1};
    std::atomic<bool> stopping_{false};

    mutable std::mutex mutex_;
    std::map<std::string, Device> devices_;
    // Connections that have not said their token yet, with what they sent so far.
    std::map<int, std::string> greeting_;
    std::uint64_t counter_ = 0;

    std::thread thread_;
};

} // namespace standin
