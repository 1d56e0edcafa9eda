/*
 * Runs a browser sign-in whose answer comes back as an HTTP request to a listener on the loopback
 * address. start() opens the listener, makes a fresh state and verifier and sends the browser off;
 * poll() then accepts connections and lets serve() collect and judge each request. The first
 * accepted answer closes the sockets and reaches the callback, while a wrong request gets a 400
 * page and the wait goes on. A negative listenFd_ marks the idle state.
 */
#include "platform/services/LoopbackAuthorization.h"

#include "platform/core/Base64.h"
#include "platform/core/Log.h"
#include "platform/core/Text.h"
#include "platform/net/URLVariables.h"
#include "platform/services/Opener.h"
#include "platform/time/Loop.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/rand.h>
#include <openssl/sha.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <stdexcept>

namespace platform {

namespace {

// Base64 in the URL alphabet and without padding, so the text needs no escaping in a query: "+"
// becomes "-", "/" becomes "_", and 16 bytes give 22 characters instead of 24.
std::string base64Url(std::span<const std::uint8_t> bytes) {
    std::string text = Base64::encode(bytes);
    while (!text.empty() && text.back() == '=') {
        text.pop_back();
    }
    for (char& c : text) {
        c = c == '+' ? '-' : c == '/' ? '_' : c;
    }
    return text;
}

// Decodes one query name or value, or refuses it whole. "a+b%41" gives "a bA" (4 * 16 + 1 = 65);
// "%4" lacks a digit and is refused, as is a raw blank, control or non-ASCII byte. An escape may
// still produce any byte.
std::optional<std::string> strictUnescape(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%') {
            if (i + 2 >= text.size()) {
                return std::nullopt;
            }
            const int high = hexValue(text[i + 1]);
            const int low = hexValue(text[i + 2]);
            if (high < 0 || low < 0) {
                return std::nullopt;
            }
            out += static_cast<char>(high * 16 + low);
            i += 2;
        } else if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) >= 0x7f) {
            return std::nullopt;
        } else {
            out += c;
        }
    }
    return out;
}

void sendAll(int fd, std::string_view data) {
    while (!data.empty()) {
        // MSG_NOSIGNAL turns a connection the browser has closed into an error return; without it
        // SIGPIPE would by default end the process.
        const ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // The peer sockets are non-blocking, so a full buffer ends the sending too instead of
        // stalling the loop.
        if (n <= 0) {
            return;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
}

// `text` goes into the HTML as it is, so it must be ready markup. A status other than 200 gets the
// words "Bad Request".
void answer(int fd, int status, std::string_view text) {
    const std::string body = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>DozuzeZO</title></head><body>"
                             "<p>" +
                             std::string(text) + "</p></body></html>";
    sendAll(fd, "HTTP/1.1 " + std::to_string(status) + (status == 200 ? " OK" : " Bad Request") +
                    "\r\nContent-Type: text/html; charset=utf-8\r\nConnection: close\r\nCache-Control: no-store\r\n"
                    "Content-Length: " +
                    std::to_string(body.size()) + "\r\n\r\n" + body);
}

} // namespace

LoopbackAuthorization::LoopbackAuthorization(Loop& loop) : loop_(loop) {}

LoopbackAuthorization::~LoopbackAuthorization() {
    close();
}

std::string LoopbackAuthorization::randomText(std::size_t bytes) {
    std::vector<std::uint8_t> raw(bytes);
    if (RAND_bytes(raw.data(), static_cast<int>(raw.size())) != 1) {
        throw std::runtime_error("no random bytes for an authorisation");
    }
    return base64Url(raw);
}

// The S256 challenge of PKCE: the address carries only this hash, and whoever redeems the code
// later proves itself with the verifier.
std::string LoopbackAuthorization::challengeOf(std::string_view verifier) {
    std::array<std::uint8_t, SHA256_DIGEST_LENGTH> digest{};
    SHA256(reinterpret_cast<const unsigned char*>(verifier.data()), verifier.size(), digest.data());
    return base64Url(digest);
}

// Reads only the first line of the request: "GET /?code=ab&state=x HTTP/1.1" with the path "/"
// gives code = ab and state = x. Nothing comes back for another method, path or version, or when
// one pair cannot be decoded. A repeated name keeps its last value, and a name without "=" gets an
// empty one.
std::optional<LoopbackAuthorization::Fields> LoopbackAuthorization::parseRedirect(std::string_view head,
                                                                                  std::string_view path) {
    const std::size_t lineEnd = head.find("\r\n");
    if (lineEnd == std::string_view::npos) {
        return std::nullopt;
    }
    std::string_view line = head.substr(0, lineEnd);
    if (line.substr(0, 4) != "GET ") {
        return std::nullopt;
    }
    line.remove_prefix(4);
    const std::size_t blank = line.find(' ');
    if (blank == std::string_view::npos ||
        (line.substr(blank + 1) != "HTTP/1.1" && line.substr(blank + 1) != "HTTP/1.0")) {
        return std::nullopt;
    }
    const std::string_view target = line.substr(0, blank);
    const std::size_t mark = target.find('?');
    if (target.substr(0, mark) != path) {
        return std::nullopt;
    }
    Fields fields;
    std::string_view query = mark == std::string_view::npos ? std::string_view() : target.substr(mark + 1);
    while (!query.empty()) {
        const std::size_t amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        if (pair.empty()) {
            continue;
        }
        const std::size_t eq = pair.find('=');
        auto name = strictUnescape(pair.substr(0, eq));
        auto value = strictUnescape(eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1));
        if (!name || !value || name->empty()) {
            return std::nullopt;
        }
        fields[*name] = *value;
    }
    return fields;
}

bool LoopbackAuthorization::start(const std::string& authorizationUrl,
                                  const std::vector<std::pair<std::string, std::string>>& query, Callback callback) {
    close();
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free one; getsockname() below writes it back into `address`
    // for the redirect address.
    address.sin_port = 0;
    socklen_t size = sizeof address;
    if (listenFd_ < 0 || ::bind(listenFd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listenFd_, 8) != 0 || ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        Log::warning("authorisation: cannot listen on the loopback address");
        close();
        return false;
    }
    redirectUri_ = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/";
    state_ = randomText(16);
    // 32 bytes give 43 characters, the shortest verifier PKCE allows.
    verifier_ = randomText(32);
    URLVariables variables;
    for (const auto& [name, value] : query) {
        variables.set(name, value);
    }
    variables.set("redirect_uri", redirectUri_);
    variables.set("state", state_);
    variables.set("code_challenge", challengeOf(verifier_));
    variables.set("code_challenge_method", "S256");
    loop_.addSource(this);
    // The "?" is added here, so authorizationUrl must come without a query.
    if (!Opener::current()->open(authorizationUrl + "?" + variables.encode())) {
        Log::warning("authorisation: the browser could not be opened");
        close();
        return false;
    }
    // Stored only once the browser was opened: after a false return the callback given here is
    // never run.
    callback_ = std::move(callback);
    return true;
}

void LoopbackAuthorization::cancel() {
    callback_ = nullptr;
    close();
}

// Can be repeated, as the lists and listenFd_ are reset. It leaves callback_ alone; cancel() and
// poll() deal with that themselves.
void LoopbackAuthorization::close() {
    for (auto& peer : peers_) {
        ::close(peer.fd);
    }
    peers_.clear();
    if (listenFd_ >= 0) {
        loop_.removeSource(this);
        ::close(listenFd_);
        listenFd_ = -1;
    }
}

void LoopbackAuthorization::collectFds(std::vector<pollfd>& fds) const {
    if (listenFd_ >= 0) {
        // The listener must stay first: poll() takes fds.front() to be it.
        fds.push_back(pollfd{listenFd_, POLLIN, 0});
    }
    for (const auto& peer : peers_) {
        fds.push_back(pollfd{peer.fd, POLLIN, 0});
    }
}

void LoopbackAuthorization::poll() {
    if (listenFd_ < 0) {
        return;
    }
    std::vector<pollfd> fds;
    collectFds(fds);
    if (::poll(fds.data(), fds.size(), 0) <= 0) {
        return;
    }
    if ((fds.front().revents & POLLIN) != 0) {
        for (;;) {
            const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0) {
                break;
            }
            // Connections over the limit are still accepted and then closed, so they do not stay
            // in the listen queue.
            if (peers_.size() >= kMaxPeers) {
                ::close(fd);
                continue;
            }
            peers_.push_back(Peer{fd, {}});
        }
    }
    std::optional<Result> outcome;
    // Peers are tried whatever poll() said of them: an idle one just gives EAGAIN, and one
    // accepted above is read in the same turn. The first outcome ends the round, and close() below
    // shuts the rest.
    for (auto it = peers_.begin(); it != peers_.end() && !outcome;) {
        if (serve(*it, outcome)) {
            ::close(it->fd);
            it = peers_.erase(it);
        } else {
            ++it;
        }
    }
    if (outcome) {
        // The callback is moved out and the sockets are closed before the call, so it may start()
        // a new authorisation without this one closing it afterwards.
        Callback callback = std::move(callback_);
        close();
        if (callback) {
            callback(*outcome);
        }
    }
}

// True means the connection is finished and poll() closes it; false keeps it, with its bytes in
// peer.received, for a later turn. Only an accepted answer sets `outcome`.
bool LoopbackAuthorization::serve(Peer& peer, std::optional<Result>& outcome) {
    std::array<char, 2048> buffer{};
    for (;;) {
        const ssize_t n = ::recv(peer.fd, buffer.data(), buffer.size(), 0);
        if (n > 0) {
            peer.received.append(buffer.data(), static_cast<std::size_t>(n));
            if (peer.received.size() > kMaxRequest) {
                answer(peer.fd, 400, "The request is too long.");
                return true;
            }
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            break;
        }
        // Closed before a whole head came.
        return true;
    }
    if (peer.received.find("\r\n\r\n") == std::string::npos) {
        return false;
    }
    std::optional<Fields> fields = parseRedirect(peer.received);
    // Reads `fields` unchecked, so the test for !fields must stay first in the condition below.
    auto field = [&](const char* name) {
        auto it = fields->find(name);
        return it == fields->end() ? std::string() : it->second;
    };
    // Only the browser that was sent with our state ends the authorisation: another page of the machine cannot.
    if (!fields || field("state") != state_ || (!anyAnswer_ && field("code").empty() && field("error").empty())) {
        answer(peer.fd, 400, "This is not an answer the game waits for.");
        return true;
    }
    // A code wins over an error: with both present, error is left empty. "error=access_denied"
    // alone gives an empty code and that error.
    outcome = Result{field("code"), field("code").empty() ? field("error") : std::string(), *fields};
    answer(peer.fd, 200,
           !outcome->error.empty() ? "The sign-in was cancelled. You may close this window and return to the game."
           : anyAnswer_            ? "Done. You may close this window and return to the game."
                                   : "You are signed in. You may close this window and return to the game.");
    return true;
}

} // namespace platform
