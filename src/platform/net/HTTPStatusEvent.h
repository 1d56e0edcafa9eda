#pragma once

#include "platform/events/Event.h"
#include "platform/net/HttpHeaders.h"

namespace platform {

// The status line and headers of an answer, dispatched before its body is handled so that a
// listener can read them (a session cookie, say) first.
class HTTPStatusEvent : public Event {
public:
    static constexpr const char* HTTP_RESPONSE_STATUS = "httpResponseStatus";

    HTTPStatusEvent(std::string type, int statusCode, HttpHeaders headers = {}, std::string url = {})
        : Event(std::move(type), false, false), status(statusCode), responseHeaders(std::move(headers)),
          responseURL(std::move(url)) {}

    int status = 0;
    HttpHeaders responseHeaders;
    // The address that answered, after any redirects.
    std::string responseURL;

    std::unique_ptr<Event> clone() const override { return std::make_unique<HTTPStatusEvent>(*this); }
};

} // namespace platform
