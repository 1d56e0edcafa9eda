#include "realtime/Session.h"

#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace realtime {

Session::Session(asio::ip::tcp::socket socket, std::int32_t id, Handlers handlers, Limits limits, OutputBudget& budget)
    : socket_(std::move(socket)), id_(id), handlers_(std::move(handlers)), limits_(limits), budget_(budget),
      deadline_(socket_.get_executor()) {}

void Session::start() {
    asio::error_code ignored;
    socket_.set_option(asio::ip::tcp::no_delay(true), ignored);
    stampArrivals();
    lastFrameAt_ = std::chrono::steady_clock::now();
    armDeadline();
    readMore();
}

std::chrono::steady_clock::time_point Session::deadline() const {
    auto at = lastFrameAt_ + limits_.idleTimeout;
    if (partialSince_) {
        at = std::min(at, *partialSince_ + limits_.frameTimeout);
    }
    return at;
}

// One wait at a time: a frame that comes only moves the deadline on, and the wait, once over, looks again.
void Session::armDeadline() {
    deadline_.expires_at(deadline());
    deadline_.async_wait([self = shared_from_this()](std::error_code ec) {
        if (ec || self->closed_) {
            return;
        }
        if (std::chrono::steady_clock::now() < self->deadline()) {
            self->armDeadline();
            return;
        }
        const bool partial = self->partialSince_ && *self->partialSince_ + self->limits_.frameTimeout <=
                                                        self->lastFrameAt_ + self->limits_.idleTimeout;
        if (!partial && self->handlers_.mayIdle && self->handlers_.mayIdle(*self)) {
            self->lastFrameAt_ = std::chrono::steady_clock::now();
            self->armDeadline();
            return;
        }
        if (self->handlers_.expired) {
            self->handlers_.expired(*self, partial ? "frameTimeout" : "idleTimeout");
        }
        self->close(partial ? "a frame not finished in time" : "nothing received in time");
    });
}

bool Session::inRoom(std::int32_t room) const {
    return std::find(rooms.begin(), rooms.end(), room) != rooms.end();
}

Session::Stream* Session::stream(std::int32_t room) {
    for (auto& [id, s] : streams) {
        if (id == room) {
            return &s;
        }
    }
    return nullptr;
}

void Session::dropStream(std::int32_t room) {
    std::erase_if(streams, [room](const auto& entry) { return entry.first == room; });
}

void Session::readMore() {
    if (closed_ || closing_ || moveThen_) {
        return;
    }
    socket_.async_wait(asio::socket_base::wait_read, [self = shared_from_this()](std::error_code ec) {
        if (self->closed_) {
            return;
        }
        if (ec) {
            self->close(ec.message());
            return;
        }
        self->receive();
    });
}

void Session::stampArrivals() {
    const int on = 1;
    setsockopt(socket_.native_handle(), SOL_SOCKET, SO_TIMESTAMP, &on, sizeof on);
}

// Read by hand to get the kernel's arrival time of the bytes with them: requests of connections served by different
// loops are then put in the order they came, whatever the threads' own pace.
void Session::receive() {
    iovec part{readBuffer_.data(), readBuffer_.size()};
    alignas(cmsghdr) std::array<char, CMSG_SPACE(sizeof(timeval))> control{};
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    message.msg_control = control.data();
    message.msg_controllen = control.size();
    const ssize_t n = ::recvmsg(socket_.native_handle(), &message, MSG_DONTWAIT);
    if (n < 0) {
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) {
            readMore();
        } else {
            close(std::strerror(errno));
        }
        return;
    }
    if (n == 0) {
        close("closed by the client");
        return;
    }
    receivedAt_ = std::chrono::system_clock::now();
    for (cmsghdr* c = CMSG_FIRSTHDR(&message); c != nullptr; c = CMSG_NXTHDR(&message, c)) {
        if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SO_TIMESTAMP) {
            timeval at{};
            std::memcpy(&at, CMSG_DATA(c), sizeof at);
            receivedAt_ = std::chrono::system_clock::time_point(std::chrono::seconds(at.tv_sec) +
                                                                std::chrono::microseconds(at.tv_usec));
        }
    }
    reader_.feed(readBuffer_.data(), static_cast<std::size_t>(n));
    consume();
}

void Session::consume() {
    bool whole = false;
    while (!closed_ && !closing_ && !moveThen_) {
        std::optional<std::string> payload = reader_.next();
        if (!payload) {
            break;
        }
        whole = true;
        handlers_.frame(*this, std::move(*payload));
    }
    if (closed_ || moveThen_) {
        return;
    }
    if (reader_.failed()) {
        if (handlers_.broken) {
            handlers_.broken(*this, reader_.error());
        }
        closeAfterWrites(reader_.error());
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    if (whole) {
        lastFrameAt_ = now;
    }
    // The frame deadline runs from the first byte of the frame that is not whole yet.
    if (reader_.buffered() == 0) {
        partialSince_.reset();
    } else if (whole || !partialSince_) {
        partialSince_ = now;
        if (deadline() < deadline_.expiry()) {
            armDeadline();
        }
    }
    readMore();
}

void Session::resume(Carried carried) {
    asio::error_code ignored;
    socket_.set_option(asio::ip::tcp::no_delay(true), ignored);
    stampArrivals();
    lastFrameAt_ = carried.lastFrameAt;
    receivedAt_ = carried.receivedAt;
    queue_ = std::move(carried.queue);
    queuedBytes_ = carried.queuedBytes;
    budget_.add(queuedBytes_);
    armDeadline();
    if (!queue_.empty()) {
        writeMore();
    }
    reader_.feed(carried.unread);
}

void Session::readOn() {
    if (!closed_) {
        consume();
    }
}

void Session::moveOut(std::function<void(Carried)> then) {
    if (closed_ || moveThen_) {
        return;
    }
    moveThen_ = std::move(then);
    if (!writing_) {
        finishMove();
    }
}

void Session::finishMove() {
    closed_ = true; // late handlers of this loop do nothing; the closed report is the next loop's to give
    deadline_.cancel();
    Carried carried;
    carried.unread = reader_.take();
    carried.queue = std::move(queue_);
    carried.queuedBytes = queuedBytes_;
    budget_.take(queuedBytes_); // counted again on the next loop
    carried.lastFrameAt = lastFrameAt_;
    carried.receivedAt = receivedAt_;
    queue_.clear();
    queuedBytes_ = 0;
    asio::error_code ec;
    carried.socket = socket_.release(ec);
    if (ec) {
        carried.socket = -1;
    }
    auto then = std::move(moveThen_);
    then(std::move(carried));
}

void Session::send(Frame frame) {
    if (closed_ || closing_) {
        return;
    }
    queuedBytes_ += frame->size();
    budget_.add(frame->size());
    queue_.push_back(std::move(frame));
    if (queuedBytes_ > limits_.maxQueuedBytes) {
        drop("too much unread output");
        return;
    }
    if (!writing_ && !moveThen_) {
        writeMore();
    }
    if (budget_.over() && handlers_.overBudget) {
        handlers_.overBudget();
    }
}

void Session::releaseQueue() {
    budget_.take(queuedBytes_);
    queue_.clear();
    queuedBytes_ = 0;
}

void Session::drop(const std::string& why) {
    if (closed_) {
        return;
    }
    closing_ = true;
    dropped_ = true;
    budget_.take(queuedBytes_);
    queuedBytes_ = 0;
    if (!writing_) {
        queue_.clear(); // else a gathered write in flight still points into it; the close cancels that first
    }
    asio::post(socket_.get_executor(), [self = shared_from_this(), why] { self->close(why); });
}

void Session::writeMore() {
    if (moveThen_ && !closed_) {
        writing_ = false;
        finishMove(); // what is left of the queue goes along
        return;
    }
    if (closed_ || queue_.empty()) {
        writing_ = false;
        if (closing_ && !closed_) {
            close(closeReason_);
        }
        return;
    }
    writing_ = true;
    // Small frames go out together: up to 64 KiB of the queue in one gathered write.
    std::vector<asio::const_buffer> buffers;
    std::size_t bytes = 0;
    std::size_t count = 0;
    for (const Frame& f : queue_) {
        if (count > 0 && bytes + f->size() > 64 * 1024) {
            break;
        }
        buffers.emplace_back(asio::buffer(*f));
        bytes += f->size();
        ++count;
    }
    asio::async_write(socket_, buffers, [self = shared_from_this(), count, bytes](std::error_code ec, std::size_t) {
        if (self->closed_) {
            return;
        }
        if (ec) {
            self->close(ec.message());
            return;
        }
        for (std::size_t i = 0; i < count; ++i) {
            self->queue_.pop_front();
        }
        if (self->dropped_) {
            return; // its bytes are off the budget already; the close is on its way
        }
        self->queuedBytes_ -= bytes;
        self->budget_.take(bytes);
        self->writeMore();
    });
}

void Session::closeAfterWrites(const std::string& why) {
    if (closed_ || closing_) {
        return;
    }
    closing_ = true;
    closeReason_ = why;
    if (!writing_) {
        close(why);
    }
}

void Session::close(const std::string& why) {
    if (closed_) {
        return;
    }
    closed_ = true;
    if (moveThen_) {
        // It closed on its way to another loop: the hand-over, which holds this session, goes once this call is over.
        asio::post(socket_.get_executor(), [then = std::move(moveThen_)] {});
        moveThen_ = nullptr;
    }
    asio::error_code ignored;
    socket_.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
    socket_.close(ignored);
    deadline_.cancel();
    releaseQueue();
    if (handlers_.closed) {
        // NOTE: the frame handler may be running (a module that closes the session); it stays.
        auto closed = std::move(handlers_.closed);
        handlers_.closed = nullptr;
        closed(*this, why);
    }
}

} // namespace realtime
