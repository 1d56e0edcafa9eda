/*
 * Buffers one socket in both directions and holds the time and size limits while the HTTP library
 * reads and writes. Reads pass through fill, which sends pending output, waits and receives, then
 * through account, which counts the bytes; writes gather in out_ until flush. Timeouts, socket
 * errors and exceeded caps set failed_, which nothing resets, so later reads and writes return -1.
 * Each request needs waitForRequest, beginRequest, its reading and writing, then flush, in that
 * order.
 */
#include "standin/BoundedStream.h"

#include "standin/JsonReply.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>

namespace standin {
namespace {

// Stops at 0 because poll takes a negative timeout as no timeout at all: 2 s past the end gives 0,
// and so does 0.9 ms before it.
int millisecondsUntil(std::chrono::steady_clock::time_point end) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    return static_cast<int>(std::max<std::int64_t>(0, left.count()));
}

// For a family other than IPv4 and IPv6, ip becomes empty and port keeps the caller's value.
void addressText(const sockaddr_storage& addr, std::string& ip, int& port) {
    char text[INET6_ADDRSTRLEN] = {};
    if (addr.ss_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(addr);
        inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
        port = ntohs(v4.sin_port);
    } else if (addr.ss_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(addr);
        inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
        port = ntohs(v6.sin6_port);
    }
    ip = text;
}

} // namespace

BoundedStream::BoundedStream(socket_t sock, const Limits& limits, std::function<bool()> running)
    : sock_(sock), limits_(limits), running_(std::move(running)), in_(16 * 1024) {
    beginRequest();
}

// Bytes left in the buffer, such as a pipelined request, count as the next request without a wait.
// True can also mean that the client closed, which poll reports as readable; the read that follows
// then fails.
bool BoundedStream::waitForRequest(std::chrono::milliseconds idle) {
    return !failed_ && (buffered() > 0 || waitIn(std::chrono::steady_clock::now() + idle));
}

// The deadline restarts here, so idle time spent in waitForRequest before this call does not count
// towards it. in_ is left alone because it may already hold the new request's first bytes.
void BoundedStream::beginRequest() {
    deadline_ = std::chrono::steady_clock::now() + limits_.requestTimeout;
    inHeaders_ = true;
    headerBytes_ = 0;
    headerLines_ = 0;
    bodyBytes_ = 0;
    last_[0] = last_[1] = 0;
}

bool BoundedStream::waitIn(std::chrono::steady_clock::time_point end) const {
    while (true) {
        pollfd p{sock_, POLLIN, 0};
        // Steps of at most 50 ms let running_ be asked in between: a wait of 120 ms polls for
        // about 50, 50 and 20 ms.
        int rc = ::poll(&p, 1, std::min(50, millisecondsUntil(end)));
        if (rc > 0) {
            return true;
        }
        if ((rc < 0 && errno != EINTR) || std::chrono::steady_clock::now() >= end || (running_ && !running_())) {
            return false;
        }
    }
}

bool BoundedStream::is_readable() const {
    if (failed_) {
        return false;
    }
    if (buffered() > 0) {
        return true;
    }
    // The nearer limit wins: with the default 10 s per request and 5 s per wait, a read that
    // starts 8 s in waits 2 s at most.
    return waitIn(std::min(deadline_, std::chrono::steady_clock::now() + limits_.ioTimeout));
}

bool BoundedStream::is_writable() const {
    return !failed_;
}

bool BoundedStream::fill() {
    // Whatever answers are waiting go first: the client may wait for them ("100 Continue").
    if (!out_.empty() && !flush()) {
        return false;
    }
    if (!is_readable()) {
        failed_ = true; // too slow: the request did not come in time
        return false;
    }
    ssize_t n = 0;
    do {
        n = ::recv(sock_, in_.data(), in_.size(), 0);
    } while (n < 0 && errno == EINTR);
    if (n <= 0) {
        failed_ = true;
        return false;
    }
    // The new bytes overwrite the buffer from its start, so fill may run only when nothing is
    // buffered, as read makes sure.
    inStart_ = 0;
    inEnd_ = static_cast<std::size_t>(n);
    return true;
}

ssize_t BoundedStream::read(char* ptr, std::size_t size) {
    if (failed_ || size == 0) {
        return failed_ ? -1 : 0;
    }
    if (buffered() == 0 && !fill()) {
        return -1;
    }
    std::size_t n = std::min(size, buffered());
    const char* data = in_.data() + inStart_;
    // Counting comes before the copy, so bytes that break a cap are not handed to the library.
    if (!account(data, n)) {
        return -1;
    }
    std::copy(data, data + n, ptr);
    inStart_ += n;
    return static_cast<ssize_t>(n);
}

// Counts what the library is handed: the header section until its blank line (a line of just CR LF,
// as the library ends it), then the body.
bool BoundedStream::account(const char* data, std::size_t size) {
    std::size_t i = 0;
    for (; i < size && inHeaders_; ++i) {
        const char c = data[i];
        ++headerBytes_;
        if (c == '\n') {
            // With a limit of 100, the request line and 100 headers make 101 line ends. A 102nd
            // passes only as the blank line, which clears inHeaders_ before the check below.
            ++headerLines_;
            // last_ outlives the call, so the blank line is found even when its bytes are split
            // between two reads.
            if (last_[1] == '\r' && last_[0] == '\n') {
                inHeaders_ = false;
            }
        }
        last_[0] = last_[1];
        last_[1] = c;
        // The request line and the blank line are not headers.
        if (headerBytes_ > limits_.maxHeaderBytes || (inHeaders_ && headerLines_ > limits_.maxHeaderLines + 1)) {
            refuseHeaders();
            return false;
        }
    }
    // i stands just past the blank line: of 500 bytes whose headers end at 300, 200 count as body.
    // A cap of 0 means no cap.
    bodyBytes_ += size - i;
    if (limits_.maxBodyWireBytes > 0 && bodyBytes_ > limits_.maxBodyWireBytes) {
        failed_ = true;
        return false;
    }
    return true;
}

void BoundedStream::refuseHeaders() {
    std::string body = JsonReply::text(
        JsonReply::error("headers_too_large", "The request's headers are more or larger than the stand-in accepts"));
    out_ = "HTTP/1.1 431 Request Header Fields Too Large\r\nContent-Type: application/json; charset=utf-8\r\n"
           "Connection: close\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\n\r\n" + body;
    flush();
    closing_ = true;
    // Makes write refuse whatever the library would add after this answer.
    failed_ = true;
}

// The returned size means gathered, not sent; a failed send shows at a later write or flush.
ssize_t BoundedStream::write(const char* ptr, std::size_t size) {
    if (failed_) {
        return -1;
    }
    out_.append(ptr, size);
    if (out_.size() >= 64 * 1024 && !flush()) {
        return -1;
    }
    return static_cast<ssize_t>(size);
}

bool BoundedStream::flush() {
    // One end time covers the whole output, so a client that takes a few bytes at a time cannot
    // stretch it.
    const auto end = std::chrono::steady_clock::now() + limits_.ioTimeout;
    std::size_t sent = 0;
    while (sent < out_.size()) {
        pollfd p{sock_, POLLOUT, 0};
        int rc = ::poll(&p, 1, millisecondsUntil(end));
        if (rc < 0 && errno == EINTR) {
            continue;
        }
        if (rc <= 0) {
            break;
        }
        ssize_t n = ::send(sock_, out_.data() + sent, out_.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        sent += static_cast<std::size_t>(n);
    }
    bool ok = sent == out_.size();
    // Dropped even after a partial send, since the connection has then failed and the rest has
    // nowhere to go.
    out_.clear();
    if (!ok) {
        failed_ = true;
    }
    return ok;
}

void BoundedStream::lingerAndDrop(std::chrono::milliseconds time) {
    ::shutdown(sock_, SHUT_WR);
    const auto end = std::chrono::steady_clock::now() + time;
    char sink[16 * 1024];
    while (std::chrono::steady_clock::now() < end) {
        pollfd p{sock_, POLLIN, 0};
        int rc = ::poll(&p, 1, millisecondsUntil(end));
        if (rc < 0 && errno == EINTR) {
            continue;
        }
        if (rc <= 0) {
            return;
        }
        ssize_t n = ::recv(sock_, sink, sizeof sink, MSG_DONTWAIT);
        if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) {
            return;
        }
    }
}

// When the peer cannot be told, ip and port keep the caller's values.
void BoundedStream::get_remote_ip_and_port(std::string& ip, int& port) const {
    sockaddr_storage addr{};
    socklen_t size = sizeof addr;
    if (::getpeername(sock_, reinterpret_cast<sockaddr*>(&addr), &size) == 0) {
        addressText(addr, ip, port);
    }
}

void BoundedStream::get_local_ip_and_port(std::string& ip, int& port) const {
    sockaddr_storage addr{};
    socklen_t size = sizeof addr;
    if (::getsockname(sock_, reinterpret_cast<sockaddr*>(&addr), &size) == 0) {
        addressText(addr, ip, port);
    }
}

} // namespace standin
