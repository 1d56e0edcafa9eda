/*
 * Registers the device by an HTTP POST, then keeps one TCP socket open and turns the lines it
 * brings into calls of the app's handlers. The POST's answer gives token, host and port;
 * connecting sends the hello line and starts a chain of reads, and a lost connection leads back to
 * the POST after a delay. Socket completions run only inside poll, on the loop. They and the retry
 * timer carry the generation they began with, and closing the socket raises it, which makes them
 * stale. Callbacks hold weak pointers, so the object must be owned by a shared_ptr.
 */
#include "platform/services/NetworkPushService.h"

#include "platform/core/Error.h"
#include "platform/core/JsonText.h"
#include "platform/core/Log.h"
#include "platform/net/HttpClient.h"
#include "platform/net/URLVariables.h"
#include "platform/storage/SharedObject.h"

#include <poll.h>

namespace platform {

namespace {

// These names go both to the server and into the store, where heldToken compares them, so changing
// one makes tokens already kept under it unusable.
const char* formName(PushService::Form form) {
    return form == PushService::Form::Apple ? "apns" : "gcm";
}

} // namespace

NetworkPushService::NetworkPushService(std::string baseUrl) : baseUrl_(std::move(baseUrl)) {
    // Paths are appended directly, so a base ending in "/push" becomes "/push/" and registration
    // posts to "/push/devices". An empty base stays empty.
    if (!baseUrl_.empty() && baseUrl_.back() != '/') {
        baseUrl_.push_back('/');
    }
}

NetworkPushService::~NetworkPushService() {
    closeSocket();
    // The loop may have ended before this object, and then loop_ dangles and must not be touched.
    if (attached_ && loopAlive()) {
        loop_->removeSource(this);
    }
}

// Binds the service to the loop that is current at the call and may be repeated freely; on the
// same living loop it changes nothing.
void NetworkPushService::attach() {
    Loop* loop = Loop::currentOrNull();
    if (loop == nullptr) {
        throw Error("push: no loop to run on");
    }
    // Comparing pointers is not enough, since a new loop can sit at a dead one's address; the
    // lifetime token tells them apart.
    if (loop != loop_ || !loopAlive()) {
        if (attached_ && loopAlive()) {
            loop_->removeSource(this);
        }
        closeSocket();
        loop_ = loop;
        loopLife_ = loop->lifetime();
        attached_ = false;
    }
    if (!attached_) {
        loop_->addSource(this);
        attached_ = true;
    }
}

// Gives the kept token only when it was stored for the same form, so a device that changes form
// registers as if it had none.
std::string NetworkPushService::heldToken(Form form) const {
    auto store = SharedObject::getLocal(STORE_NAME);
    if (!store || !store->data().is_object()) {
        return {};
    }
    const auto& data = store->data();
    if (data.value("form", std::string()) != formName(form) || !data.contains("token") || !data["token"].is_string()) {
        return {};
    }
    return data["token"].get<std::string>();
}

// Replaces the whole record, so a token for one form overwrites that of the other.
void NetworkPushService::keepToken(Form form, const std::string& token) {
    if (auto store = SharedObject::getLocal(STORE_NAME)) {
        store->data() = {{"form", formName(form)}, {"token", token}};
        store->flush();
    }
}

// Starts the registration and returns without waiting for its answer. Handlers and active_ are set
// before the request goes out, because the answer is dropped when active_ is false.
std::string NetworkPushService::registerDevice(Form form, const std::string& /*senderId*/, Events events) {
    attach();
    form_ = form;
    events_ = std::move(events);
    active_ = true;
    const std::string held = heldToken(form);
    sendRegistration(held);
    return held;
}

// A first registration posts only the form, as {"form":"gcm"}; a later one adds the token held, so
// the server can recognise the device. registering_ keeps busy() true until the answer comes.
void NetworkPushService::sendRegistration(const std::string& held) {
    URLRequest request(baseUrl_ + "devices", URLRequestMethod::POST);
    nlohmann::json body{{"form", formName(form_)}};
    if (!held.empty()) {
        body["token"] = held;
    }
    request.data = body.dump();
    request.contentType = "application/json";
    registering_ = true;
    std::weak_ptr<NetworkPushService> weak = weak_from_this();
    HttpClient::Handler handler;
    handler.onDone = [weak](HttpClient::Result& result) {
        auto self = weak.lock();
        if (!self) {
            return;
        }
        self->registering_ = false;
        if (result.outcome != HttpClient::Outcome::Success) {
            self->tell("push: the device did not register (" + result.message + ")");
            self->retryLater();
            return;
        }
        self->onRegistered(result.body);
    };
    loop_->service<HttpClient>().start(request, std::move(handler));
}

// Takes over the answer's token and address, then connects. A malformed answer is told and ends
// the attempt; unlike a failed transfer, it sets no retry timer.
void NetworkPushService::onRegistered(const std::string& body) {
    std::optional<nlohmann::json> answer = JsonText::tryDecode(body);
    // A missing key reads as null and fails its type check instead of throwing. The port's range
    // is checked later, in connect.
    const bool valid = answer && answer->is_object() && answer->value("token", nlohmann::json()).is_string() &&
                       !(*answer)["token"].get<std::string>().empty() &&
                       answer->value("host", nlohmann::json()).is_string() &&
                       answer->value("port", nlohmann::json()).is_number_integer();
    if (!valid) {
        tell("push: the push server's registration answer is not {token, host, port}");
        return;
    }
    if (!active_) {
        return; // unregistered meanwhile
    }
    const std::string token = (*answer)["token"].get<std::string>();
    // Must be compared before keepToken runs, or the new token would be compared with itself. With
    // nothing held, a first token counts as changed.
    const bool changed = token != heldToken(form_);
    token_ = token;
    host_ = (*answer)["host"].get<std::string>();
    port_ = (*answer)["port"].get<int>();
    if (changed) {
        keepToken(form_, token);
    }
    // The Apple notifier tells the token at every subscription; the Google interface only a new one.
    if ((changed || form_ == Form::Apple) && events_.address) {
        events_.address(token);
    }
    connect();
}

// Works locally: the server is not told and the kept token stays, so the next registration in the
// same form returns it again. Clearing active_ also stops a registration answer or retry still to
// come.
void NetworkPushService::unregisterDevice() {
    active_ = false;
    closeSocket();
    events_ = Events();
}

// Needs no registration in this run, only a token kept from an earlier one. Without a token no
// request is made, and null is still given on a later turn, not inside this call.
void NetworkPushService::takeLaunchNotification(Form form, std::function<void(const nlohmann::json&)> done) {
    attach();
    const std::string token = heldToken(form);
    if (token.empty()) {
        loop_->callLater(0, [done = std::move(done)] { done(nullptr); });
        return;
    }
    URLVariables query;
    query.set("token", token);
    URLRequest request(baseUrl_ + "launch?" + query.encode());
    std::weak_ptr<NetworkPushService> weak = weak_from_this();
    HttpClient::Handler handler;
    handler.onDone = [weak, form, done = std::move(done)](HttpClient::Result& result) {
        nlohmann::json notification;
        if (result.outcome == HttpClient::Outcome::Success) {
            std::optional<nlohmann::json> answer = JsonText::tryDecode(result.body);
            if (answer && answer->is_object() && answer->value("notification", nlohmann::json()).is_object()) {
                notification = (*answer)["notification"];
            } else if (!answer || !answer->is_object()) {
                Log::warning("push: the launch notification's answer is not a record; none taken");
            }
        } else if (auto self = weak.lock()) {
            self->tell("push: no launch notification (" + result.message + ")");
        }
        // Null is left alone so that "none" stays distinct from a record holding only "aps", whose
        // Google text is empty.
        if (form == Form::Google && !notification.is_null()) {
            notification = PushFrame::googlePayload(notification);
        }
        done(notification);
    };
    loop_->service<HttpClient>().start(request, std::move(handler));
}

// Replaces any earlier connection. Only numeric addresses are accepted, as no name lookup is done;
// "localhost" is the one name translated.
void NetworkPushService::connect() {
    closeSocket();
    asio::error_code error;
    const asio::ip::address address = asio::ip::make_address(host_ == "localhost" ? "127.0.0.1" : host_, error);
    // The range is checked before the cast to unsigned short, which would turn 65537 into port 1.
    if (error || port_ < 1 || port_ > 65535) {
        tell("push: the push server named no address to connect to");
        return;
    }
    socket_.emplace(io_);
    connecting_ = true;
    // Taken after closeSocket has raised it, so this connection's own callbacks match.
    const std::uint64_t generation = generation_;
    std::weak_ptr<NetworkPushService> weak = weak_from_this();
    socket_->async_connect(asio::ip::tcp::endpoint(address, static_cast<unsigned short>(port_)),
                           [weak, generation](std::error_code failure) {
                               auto self = weak.lock();
                               // Closing a socket completes its pending operations with an error.
                               // Without the generation check, that error would reach lost and
                               // close the newer connection.
                               if (!self || generation != self->generation_) {
                                   return;
                               }
                               self->connecting_ = false;
                               if (failure) {
                                   self->lost(failure.message());
                                   return;
                               }
                               // Kept in a member because asio::buffer only refers to the bytes,
                               // which must live until the write ends.
                               self->hello_ = PushFrame::hello(self->token_);
                               self->writing_ = true;
                               asio::async_write(*self->socket_, asio::buffer(self->hello_),
                                                 [weak, generation](std::error_code failed, std::size_t) {
                                                     auto me = weak.lock();
                                                     if (!me || generation != me->generation_) {
                                                         return;
                                                     }
                                                     me->writing_ = false;
                                                     if (failed) {
                                                         me->lost(failed.message());
                                                         return;
                                                     }
                                                     me->greeted_ = true;
                                                 });
                               // Reading need not wait for the hello to be written; one read and
                               // one write may be pending on a socket together.
                               self->readMore();
                           });
}

// Keeps one read pending at a time and starts the next only after the lines are handled, so
// buffer_ is not overwritten while in use.
void NetworkPushService::readMore() {
    const std::uint64_t generation = generation_;
    std::weak_ptr<NetworkPushService> weak = weak_from_this();
    socket_->async_read_some(asio::buffer(buffer_), [weak, generation](std::error_code failure, std::size_t n) {
        auto self = weak.lock();
        if (!self || generation != self->generation_) {
            return;
        }
        // The server closing the connection arrives here too, as an end-of-file error.
        if (failure) {
            self->lost(failure.message());
            return;
        }
        std::vector<std::string> lines;
        try {
            // One read may bring part of a line or several lines; the reader keeps the unfinished
            // rest for the next read.
            lines = self->reader_.feed(std::string_view(self->buffer_.data(), n));
        } catch (const Error& e) {
            self->lost(e.what());
            return;
        }
        for (const auto& line : lines) {
            nlohmann::json notification;
            try {
                notification = PushFrame::parse(line);
            } catch (const Error& e) {
                // A bad frame is dropped; the connection goes on.
                Log::warning("{}", e.what());
                continue;
            }
            if (self->form_ == Form::Apple && self->events_.notification) {
                self->events_.notification(notification);
            } else if (self->form_ == Form::Google && self->events_.message) {
                self->events_.message(PushFrame::googlePayload(notification));
            }
            // After a close socket_ is empty, so reading on would use a socket that no longer
            // exists. The remaining lines are dropped.
            if (generation != self->generation_) {
                return; // a handler closed the connection
            }
        }
        self->readMore();
    });
}

// The socket is closed first because that raises the generation; a retry set before it would
// already be stale when its timer fires.
void NetworkPushService::lost(const std::string& why) {
    closeSocket();
    tell("push: connection to the push server lost (" + why + ")");
    retryLater();
}

// Registers again, which may bring a new address (a push server that forgot the device), then connects.
void NetworkPushService::retryLater() {
    if (!active_ || !loopAlive()) {
        return;
    }
    std::weak_ptr<NetworkPushService> weak = weak_from_this();
    const std::uint64_t generation = generation_;
    loop_->callLater(kRetryMs, [weak, generation] {
        // An unregistration or another connect during the wait raises the generation, which
        // cancels this retry.
        if (auto self = weak.lock(); self && self->active_ && generation == self->generation_) {
            self->sendRegistration(self->heldToken(self->form_));
        }
    });
}

// Raises the generation even when no socket is open, so waiting retries are cancelled as well.
void NetworkPushService::closeSocket() {
    ++generation_;
    if (socket_) {
        asio::error_code ignored;
        socket_->close(ignored);
        socket_.reset();
    }
    // A half line from the old connection must not be joined to the first line of the next. The
    // flags are reset here because the callbacks that would clear them are now ignored.
    reader_ = PushFrame::Reader();
    connecting_ = false;
    writing_ = false;
    greeted_ = false;
}

void NetworkPushService::tell(const std::string& status) const {
    Log::warning("{}", status);
    if (events_.status) {
        events_.status(status);
    }
}

void NetworkPushService::poll() {
    auto self = shared_from_this(); // a handler may drop the owner's last reference
    // Runs the handlers that are ready and returns without waiting.
    io_.poll();
    // An io_context that runs out of work stops, and later polls would run nothing until it is
    // restarted.
    if (io_.stopped()) {
        io_.restart();
    }
}

void NetworkPushService::collectFds(std::vector<pollfd>& fds) const {
    if (socket_ && socket_->is_open()) {
        short events = POLLIN;
        // A finished connect shows as writable. Asking for POLLOUT at other times would wake the
        // loop constantly, since an idle socket is nearly always writable.
        if (connecting_ || writing_) {
            events |= POLLOUT;
        }
        fds.push_back(pollfd{const_cast<asio::ip::tcp::socket&>(*socket_).native_handle(), events, 0});
    }
}

} // namespace platform
