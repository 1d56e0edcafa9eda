#pragma once

#include "platform/net/HttpHeaders.h"
#include "platform/net/URLRequest.h"
#include "platform/time/LoopSource.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace platform {

class Loop;

// The app's HTTP transfers on libcurl's multi interface, driven by the loop as one of its I/O sources;
// nothing here blocks. Handlers run on the loop thread from `poll`, never from inside libcurl, so a
// handler may start or cancel transfers, its own included; once cancelled, a transfer calls nothing.
//
// Every transfer verifies TLS ("http.caFile" adds a trusted certificate file), has a time-out
// ("http.timeoutMs", 30 s, unless the request sets one) and a cap on the answer's size
// ("http.maxResponseBytes"). The login of URLRequestDefaults goes to its one host only, never to
// another host after a redirect, and never into a log line.
class HttpClient final : public LoopSource {
public:
    using TransferId = std::uint64_t;

    static constexpr double kDefaultTimeoutMs = 30000;
    static constexpr double kDefaultMaxResponseBytes = 64.0 * 1024 * 1024;

    // The status line and headers of the final answer (after redirects).
    struct Response {
        int status = 0;
        HttpHeaders headers;
        std::string url;
    };

    enum class Outcome { Success, HttpError, Network, Timeout, TooLarge, Security };

    struct Result {
        Outcome outcome = Outcome::Success;
        int status = 0;
        // What went wrong, for an error event; empty on success. Holds no credentials or query.
        std::string message;
        std::string body;
    };

    // Called in this order: open, the response (once, as soon as its headers are complete and before
    // any of its body), progress as bytes arrive, then done exactly once. A failure before any answer
    // skips the response.
    struct Handler {
        std::function<void()> onOpen;
        std::function<void(const Response&)> onResponse;
        std::function<void(std::uint64_t loaded, std::uint64_t total)> onProgress;
        std::function<void(Result&)> onDone;
    };

    // The client of the current loop (a service of the loop, made on first use): its transfers run on
    // that loop only, and end without a call when the loop is destroyed. Throws Error without a loop.
    static HttpClient& instance();
    static std::shared_ptr<HttpClient> ofCurrentLoop();

    explicit HttpClient(Loop& loop);
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;
    ~HttpClient() override;

    Loop& loop() const { return loop_; }

    // Throws Error for a request that cannot be sent as asked (an unknown method, a header with a line
    // break). Everything else, a bad address included, ends through the handler.
    TransferId start(const URLRequest& request, Handler handler);
    // Returns whether the transfer was under way. Nothing of it is called afterwards.
    bool cancel(TransferId id);
    std::size_t activeTransfers() const { return transfers_.size(); }

    // Forgets every cookie the answers set.
    void clearCookies();

    void poll() override;
    double nextDeadline() const override;
    void collectFds(std::vector<pollfd>& fds) const override;
    bool busy() const override { return !transfers_.empty(); }

    // The host of an address in lower case; empty when it does not parse.
    static std::string hostOf(const std::string& url);
    // The address without credentials, query or fragment: safe for logs and error texts.
    static std::string redact(const std::string& url);

private:
    struct Transfer;
    struct Callbacks;

    void attach();
    void detachIfIdle();
    void release(Transfer& transfer);
    void readFinished();
    void deliver(Transfer& transfer);
    Result resultOf(Transfer& transfer);

    void* multi_ = nullptr;
    void* share_ = nullptr;
    TransferId nextId_ = 1;
    std::map<TransferId, std::shared_ptr<Transfer>> transfers_;
    std::map<int, int> sockets_; // socket -> what libcurl waits for on it
    std::optional<std::chrono::steady_clock::time_point> timerDue_;
    Loop& loop_;
    // Whether the client is one of its loop's sources: while transfers run.
    bool attached_ = false;
};

} // namespace platform
