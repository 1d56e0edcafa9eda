#pragma once

#include "platform/time/LoopSource.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Loop;

// An authorisation in the system's browser answered on a loopback redirect, as native apps do (RFC 8252): a
// listener on 127.0.0.1 with a port the system picks, on the loop and never blocking it, a random "state" and a PKCE
// pair (RFC 7636, S256). `start` opens the browser (platform::Opener) at the authorisation address with the query
// given plus redirect_uri, state, code_challenge and code_challenge_method; the first request on the listener whose
// state is ours ends it: the callback gets the code, or the error the provider sent. Requests with another state,
// another path or that are malformed are answered 400 and change nothing. Ending (by an answer, `cancel` or the
// destructor) closes the listener; the callback is never called after `cancel`.
class LoopbackAuthorization final : public LoopSource {
public:
    using Fields = std::map<std::string, std::string>;
    struct Result {
        std::string code;  // empty when refused
        std::string error; // the provider's "error", or ours ("no_browser", "cancelled")
        Fields fields;     // every field of the answer (a dialog's own: an access token, a post id)
    };
    using Callback = std::function<void(const Result& result)>;

    static constexpr std::size_t kMaxRequest = 8 * 1024;
    static constexpr std::size_t kMaxPeers = 8;

    explicit LoopbackAuthorization(Loop& loop);
    ~LoopbackAuthorization() override;
    LoopbackAuthorization(const LoopbackAuthorization&) = delete;
    LoopbackAuthorization& operator=(const LoopbackAuthorization&) = delete;

    // False when the listener could not be made or the browser not opened (the callback is not called then).
    bool start(const std::string& authorizationUrl, const std::vector<std::pair<std::string, std::string>>& query,
               Callback callback);
    void cancel();
    bool waiting() const { return listenFd_ >= 0; }
    // Set before `start`: any answer carrying our state ends it, not only one with a code or an error (a dialog
    // that answers with its own fields, or with none when cancelled).
    void acceptAnyAnswer(bool any) { anyAnswer_ = any; }

    const std::string& redirectUri() const { return redirectUri_; }
    const std::string& state() const { return state_; }
    // The PKCE verifier of the authorisation under way, for the token request.
    const std::string& codeVerifier() const { return verifier_; }

    // The query fields of a redirect request's head ("GET /path?query HTTP/1.1\r\n..."): only a GET of `path`, with a
    // strict percent-decoding; nothing for anything else.
    static std::optional<Fields> parseRedirect(std::string_view head, std::string_view path = "/");
    // RFC 7636: BASE64URL(SHA-256(verifier)).
    static std::string challengeOf(std::string_view verifier);
    // Unpadded Base64url of `bytes` random bytes.
    static std::string randomText(std::size_t bytes);

    void poll() override;
    void collectFds(std::vector<pollfd>& fds) const override;
    bool busy() const override { return !peers_.empty(); }

private:
    struct Peer {
        int fd = -1;
        std::string received;
    };
    // True when the peer is done with (answered or gone).
    bool serve(Peer& peer, std::optional<Result>& outcome);
    void close();

    Loop& loop_;
    int listenFd_ = -1;
    std::vector<Peer> peers_;
    std::string redirectUri_;
    std::string state_;
    std::string verifier_;
    Callback callback_;
    bool anyAnswer_ = false;
};

} // namespace platform
