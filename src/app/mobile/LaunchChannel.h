#pragma once

#include "platform/time/LoopSource.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class Loop;
}

namespace app {

// How a second launch hands its arguments to the instance already running: a local socket in the app's storage
// folder (readable by its user only). The running instance listens on its loop; a new launch first tries to hand
// its arguments over and, when it could, ends at once.
class LaunchChannel final : public platform::LoopSource {
public:
    using Handler = std::function<void(const std::vector<nlohmann::json>& arguments)>;

    // A message is at most this long; a longer one is dropped.
    static constexpr std::size_t kMaxMessage = 64 * 1024;
    static constexpr const char* kSocketName = "launch.sock";

    static std::filesystem::path defaultPath();

    // True when an instance listens at the path and took the arguments.
    static bool handOver(const std::filesystem::path& path, const std::vector<std::string>& arguments);

    // Listens at the path (a stale socket of an ended run is replaced) and calls the handler on the loop with each
    // later launch's arguments. Without a loop, or when the socket cannot be made, it listens to nothing.
    LaunchChannel(platform::Loop& loop, std::filesystem::path path, Handler handler);
    ~LaunchChannel() override;
    LaunchChannel(const LaunchChannel&) = delete;
    LaunchChannel& operator=(const LaunchChannel&) = delete;

    bool listening() const { return listenFd_ >= 0; }

    // Decodes one message: a JSON list of texts. Anything else is refused (nothing).
    static std::optional<std::vector<nlohmann::json>> decode(std::string_view message);

    void poll() override;
    void collectFds(std::vector<pollfd>& fds) const override;

private:
    struct Peer {
        int fd = -1;
        std::string received;
    };
    void readPeer(Peer& peer, bool& done);

    platform::Loop& loop_;
    std::filesystem::path path_;
    Handler handler_;
    int listenFd_ = -1;
    std::vector<Peer> peers_;
};

} // namespace app
