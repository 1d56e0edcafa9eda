#include "realtime/Session.h"

#include <algorithm>

namespace realtime {

Session::Session(asio::ip::tcp::socket socket, std::int32_t id, Handlers handlers, std::size_t maxQueuedBytes)
    : socket_(std::move(socket)), id_(id), handlers_(std::move(handlers)), maxQueuedBytes_(maxQueuedBytes) {}

void Session::start() {
    asio::error_code ignored;
    socket_.set_option(asio::ip::tcp::no_delay(true), ignored);
    readMore();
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
    if (closed_ || closing_) {
        return;
    }
    socket_.async_read_some(asio::buffer(readBuffer_), [self = shared_from_this()](std::error_code ec, std::size_t n) {
        if (self->closed_) {
            return;
        }
        if (ec) {
            self->close(ec == asio::error::eof ? "closed by the client" : ec.message());
            return;
        }
        self->reader_.feed(self->readBuffer_.data(), n);
        while (!self->closed_ && !self->closing_) {
            std::optional<std::string> payload = self->reader_.next();
            if (!payload) {
                break;
            }
            self->handlers_.frame(*self, std::move(*payload));
        }
        if (self->reader_.failed() && !self->closed_) {
            self->handlers_.frame(*self, std::string()); // an empty payload reports the broken stream
            self->closeAfterWrites(self->reader_.error());
            return;
        }
        self->readMore();
    });
}

void Session::send(std::string frame) {
    if (closed_ || closing_) {
        return;
    }
    queuedBytes_ += frame.size();
    queue_.push_back(std::move(frame));
    if (queuedBytes_ > maxQueuedBytes_) {
        close("too much unread output");
        return;
    }
    if (!writing_) {
        writeMore();
    }
}

void Session::writeMore() {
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
    for (const std::string& f : queue_) {
        if (count > 0 && bytes + f.size() > 64 * 1024) {
            break;
        }
        buffers.emplace_back(asio::buffer(f));
        bytes += f.size();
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
        self->queuedBytes_ -= bytes;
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
    asio::error_code ignored;
    socket_.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
    socket_.close(ignored);
    queue_.clear();
    queuedBytes_ = 0;
    if (handlers_.closed) {
        // NOTE: the frame handler may be running (a module that closes the session); it stays.
        auto closed = std::move(handlers_.closed);
        handlers_.closed = nullptr;
        closed(*this, why);
    }
}

} // namespace realtime
