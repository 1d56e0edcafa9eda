#include "platform/net/URLLoader.h"

#include "platform/events/IOErrorEvent.h"
#include "platform/events/ProgressEvent.h"
#include "platform/events/SecurityErrorEvent.h"
#include "platform/net/HTTPStatusEvent.h"

namespace platform {

URLLoader::~URLLoader() {
    close();
}

void URLLoader::close() {
    if (transfer_ != 0) {
        if (auto client = client_.lock()) {
            client->cancel(transfer_);
        }
        transfer_ = 0;
    }
}

void URLLoader::load(const URLRequest& request) {
    close();
    data_.clear();
    bytesLoaded_ = 0;
    bytesTotal_ = 0;
    status_ = 0;
    responseHeaders_.clear();
    responseURL_.clear();

    // NOTE: the handlers hold `this` raw: the destructor cancels the transfer, after which the client
    // calls none of them. Each dispatch is the handler's last use of `this`, since a listener may
    // destroy the loader.
    HttpClient::Handler handler;
    handler.onOpen = [this] { dispatchEvent(Event(Event::OPEN)); };
    handler.onResponse = [this](const HttpClient::Response& response) {
        status_ = response.status;
        responseHeaders_ = response.headers;
        responseURL_ = response.url;
        dispatchEvent(
            HTTPStatusEvent(HTTPStatusEvent::HTTP_RESPONSE_STATUS, response.status, response.headers, response.url));
    };
    handler.onProgress = [this](std::uint64_t loaded, std::uint64_t total) {
        bytesLoaded_ = loaded;
        bytesTotal_ = total;
        dispatchEvent(ProgressEvent(ProgressEvent::PROGRESS, loaded, total));
    };
    handler.onDone = [this](HttpClient::Result& result) {
        transfer_ = 0;
        data_ = std::move(result.body);
        bytesLoaded_ = data_.size();
        if (bytesTotal_ < bytesLoaded_) {
            bytesTotal_ = bytesLoaded_;
        }
        switch (result.outcome) {
        case HttpClient::Outcome::Success:
            dispatchEvent(Event(Event::COMPLETE));
            break;
        case HttpClient::Outcome::Security:
            dispatchEvent(SecurityErrorEvent(SecurityErrorEvent::SECURITY_ERROR, result.message));
            break;
        default:
            dispatchEvent(IOErrorEvent(IOErrorEvent::IO_ERROR, result.message));
            break;
        }
    };
    std::shared_ptr<HttpClient> client = HttpClient::ofCurrentLoop();
    transfer_ = client->start(request, std::move(handler));
    client_ = client;
}

} // namespace platform
