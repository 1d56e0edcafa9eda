#pragma once

#include "platform/events/EventDispatcher.h"
#include "platform/net/HttpClient.h"
#include "platform/net/HttpHeaders.h"
#include "platform/net/URLRequest.h"

#include <cstdint>
#include <string>

namespace platform {

// Loads one address at a time and reports it as events on the loop thread, in this order: "open",
// "httpResponseStatus" (before the body is handled), "progress" as bytes arrive, then "complete";
// or "ioError" (no answer, a time-out, an answer too large, an HTTP status of 400 or more, after the
// status event) or "securityError" (TLS). A loader that is closed or destroyed calls nothing more.
class URLLoader : public EventDispatcher {
public:
    URLLoader() = default;
    ~URLLoader() override;

    // Starts loading; a load under way is cancelled first. Throws Error for a request that cannot be
    // sent as asked (see HttpClient::start).
    void load(const URLRequest& request);
    // Cancels the load under way without any further event.
    void close();
    // False also once the loop the load ran on is gone (its transfers went with it).
    bool loading() const { return transfer_ != 0 && !client_.expired(); }

    // The body, set when the load ends (also for an HTTP error status).
    const std::string& data() const { return data_; }
    std::uint64_t bytesLoaded() const { return bytesLoaded_; }
    std::uint64_t bytesTotal() const { return bytesTotal_; }
    int status() const { return status_; }
    const HttpHeaders& responseHeaders() const { return responseHeaders_; }
    const std::string& responseURL() const { return responseURL_; }

private:
    HttpClient::TransferId transfer_ = 0;
    // The client of the loop the transfer runs on; gone with that loop.
    std::weak_ptr<HttpClient> client_;
    std::string data_;
    std::uint64_t bytesLoaded_ = 0;
    std::uint64_t bytesTotal_ = 0;
    int status_ = 0;
    HttpHeaders responseHeaders_;
    std::string responseURL_;
};

} // namespace platform
