/*
 * Hands launch arguments from one process to another of the same user over a Unix stream socket:
 * the sender writes one JSON line and waits for the close, the listener gathers and decodes it on
 * its loop. A turn of the listener first asks which sockets are ready, then accepts, then reads
 * its peers, and calls the handler last. A listenFd_ of -1 means that the constructor gave up;
 * polling and destruction then do nothing.
 */
#include "app/mobile/LaunchChannel.h"

#include "platform/core/JsonText.h"
#include "platform/core/Log.h"
#include "platform/storage/Folders.h"
#include "platform/time/Loop.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace app {

namespace {

// Refuses a path that does not fit with its closing zero rather than cutting it, since a cut path
// would name another socket. With the 108 bytes sun_path has on Linux, 107 characters fit and 108
// do not.
bool addressOf(const std::filesystem::path& path, sockaddr_un& address) {
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    const std::string text = path.string();
    if (text.size() >= sizeof address.sun_path) {
        return false;
    }
    std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
    return true;
}

int connectTo(const std::filesystem::path& path) {
    sockaddr_un address{};
    if (!addressOf(path, address)) {
        return -1;
    }
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return -1;
    }
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Only a process of this user may hand arguments over.
bool sameUser(int fd) {
    ucred peer{};
    socklen_t size = sizeof peer;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::getuid();
}

} // namespace

std::filesystem::path LaunchChannel::defaultPath() {
    return platform::Folders::appStorage() / kSocketName;
}

bool LaunchChannel::handOver(const std::filesystem::path& path, const std::vector<std::string>& arguments) {
    int fd = connectTo(path);
    if (fd < 0) {
        return false;
    }
    // The newline marks the end of the message. A line break inside an argument is written escaped
    // by the JSON dump, so the first raw newline is the end and never part of an argument.
    const std::string message = nlohmann::json(arguments).dump() + "\n";
    std::size_t sent = 0;
    while (sent < message.size()) {
        // A stream socket may take only part of the bytes, hence the loop over the rest.
        // MSG_NOSIGNAL turns a listener that went away into an error return; without it the
        // process would get SIGPIPE.
        ssize_t n = ::send(fd, message.data() + sent, message.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            ::close(fd);
            return false;
        }
        sent += static_cast<std::size_t>(n);
    }
    ::shutdown(fd, SHUT_WR);
    // The running instance closes once it has read the message.
    char ignored = 0;
    while (::recv(fd, &ignored, 1, 0) > 0) {
    }
    ::close(fd);
    return true;
}

LaunchChannel::LaunchChannel(platform::Loop& loop, std::filesystem::path path, Handler handler)
    : loop_(loop), path_(std::move(path)), handler_(std::move(handler)) {
    sockaddr_un address{};
    if (!addressOf(path_, address)) {
        platform::Log::warning("launch channel: the socket path is too long");
        return;
    }
    // A socket nobody answers on is left from an ended run.
    if (int probe = connectTo(path_); probe >= 0) {
        ::close(probe);
        platform::Log::warning("launch channel: another instance listens already");
        return;
    }
    std::error_code ec;
    // Binding fails on a path that exists, so the leftover file goes first. The form with an error
    // code does not throw, and a missing file is no error.
    std::filesystem::remove(path_, ec);
    listenFd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (listenFd_ < 0 || ::bind(listenFd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listenFd_, 8) != 0) {
        platform::Log::warning("launch channel: cannot listen: {}", std::strerror(errno));
        if (listenFd_ >= 0) {
            ::close(listenFd_);
            listenFd_ = -1;
        }
        return;
    }
    ::chmod(path_.c_str(), 0600);
    loop_.addSource(this);
}

LaunchChannel::~LaunchChannel() {
    // An instance that does not listen must leave the path alone: the socket file there may belong
    // to the instance that does.
    if (listenFd_ < 0) {
        return;
    }
    loop_.removeSource(this);
    for (auto& peer : peers_) {
        ::close(peer.fd);
    }
    ::close(listenFd_);
    std::error_code ec;
    std::filesystem::remove(path_, ec);
}

// One element that is not a text refuses the whole message: ["a", 1] gives nothing, while [] gives
// an empty list, which is still passed to the handler.
std::optional<std::vector<nlohmann::json>> LaunchChannel::decode(std::string_view message) {
    auto decoded = platform::JsonText::tryDecode(message);
    if (!decoded || !decoded->is_array()) {
        return std::nullopt;
    }
    std::vector<nlohmann::json> out;
    for (const auto& each : *decoded) {
        if (!each.is_string()) {
            return std::nullopt;
        }
        out.push_back(each);
    }
    return out;
}

void LaunchChannel::collectFds(std::vector<pollfd>& fds) const {
    // The listening socket has to stay the first entry: poll reads its state from the front of the
    // list.
    if (listenFd_ >= 0) {
        fds.push_back(pollfd{listenFd_, POLLIN, 0});
    }
    for (const auto& peer : peers_) {
        fds.push_back(pollfd{peer.fd, POLLIN, 0});
    }
}

void LaunchChannel::poll() {
    if (listenFd_ < 0) {
        return;
    }
    // The loop polls every source each turn: look at the sockets first and touch only those that are ready.
    std::vector<pollfd> fds;
    collectFds(fds);
    if (::poll(fds.data(), fds.size(), 0) <= 0) {
        return;
    }
    // The condition does not change inside the loop. It ends when accept4 fails, which it does
    // without waiting once the queue is empty, because the listening socket is non-blocking.
    while ((fds.front().revents & POLLIN) != 0) {
        int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            break;
        }
        // At most eight peers are open at a time; a further one is closed unread.
        if (!sameUser(fd) || peers_.size() >= 8) {
            ::close(fd);
            continue;
        }
        peers_.push_back(Peer{fd, {}});
    }
    // The messages are collected first and handed over after the walk, so that no handler runs
    // while peers_ is being iterated and erased from.
    std::vector<std::vector<nlohmann::json>> messages;
    for (auto it = peers_.begin(); it != peers_.end();) {
        bool done = false;
        // Each peer is tried, even one accepted just now that is not in fds. Its socket does not
        // block, so with nothing to read done stays false and it waits for a later turn.
        readPeer(*it, done);
        if (!done) {
            ++it;
            continue;
        }
        // Without a newline, find gives npos and the whole text is taken, as when the sender
        // closed early. Whatever follows the first newline is ignored.
        const std::string line = it->received.substr(0, it->received.find('\n'));
        if (auto arguments = decode(line)) {
            messages.push_back(std::move(*arguments));
        } else {
            platform::Log::warning("launch channel: a message that is not a list of texts was dropped");
        }
        ::close(it->fd);
        it = peers_.erase(it);
    }
    for (const auto& arguments : messages) {
        if (handler_) {
            handler_(arguments);
        }
    }
}

void LaunchChannel::readPeer(Peer& peer, bool& done) {
    char buffer[4096];
    for (;;) {
        ssize_t n = ::recv(peer.fd, buffer, sizeof buffer, 0);
        if (n > 0) {
            peer.received.append(buffer, static_cast<std::size_t>(n));
            // The limit counts the newline too: 65535 bytes of JSON and the newline pass, one byte
            // more does not. The text is cleared so that no part of it is decoded.
            if (peer.received.size() > kMaxMessage) {
                peer.received.clear();
                done = true;
                return;
            }
            if (peer.received.find('\n') != std::string::npos) {
                done = true;
                return;
            }
            continue;
        }
        if (n == 0) {
            done = true;
            return;
        }
        if (errno == EINTR) {
            continue;
        }
        // EAGAIN only means that no more bytes are here yet, and the peer stays open with what it
        // has sent so far. Another error ends it like a close.
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
            done = true;
        }
        return;
    }
}

} // namespace app
