/*
 * Runs one Redis connection as a loop of asynchronous steps on the io_context. connect() leads to
 * read(), which feeds the parser and passes complete values to received(); command() appends to
 * outbox_ and flush() writes it. Replies are matched to commands purely by order, through
 * pending_. Errors in connecting, reading, writing or parsing, and late replies, end in fail(),
 * which resets the state and schedules the next connect().
 */
#include "realtime/cluster/RedisClient.h"

#include <cstdio>

namespace realtime::cluster {

std::shared_ptr<RedisClient> RedisClient::make(asio::io_context& io, Options options) {
    // The constructor is private, so std::make_shared cannot reach it. Shared ownership is
    // required because the handlers rely on weak_from_this().
    return std::shared_ptr<RedisClient>(new RedisClient(io, std::move(options)));
}

RedisClient::RedisClient(asio::io_context& io, Options options)
    : io_(io), options_(std::move(options)), socket_(io), retry_(io), replyDeadline_(io) {}

RedisClient::~RedisClient() {
    asio::error_code ignored;
    socket_.close(ignored);
}

void RedisClient::start() {
    stopped_ = false;
    connect();
}

void RedisClient::stop() {
    // Set before fail(), which would otherwise schedule a new connection.
    stopped_ = true;
    retry_.cancel();
    fail();
}

void RedisClient::connect() {
    asio::error_code ec;
    const auto address = asio::ip::make_address(options_.host, ec);
    if (ec) {
        std::fprintf(stderr, "dozuzezo-realtime: redis: %s is not a numeric address\n", options_.host.c_str());
        // No retry is scheduled here: connected_ stays false and commands are answered with
        // nothing.
        return;
    }
    socket_ = asio::ip::tcp::socket(io_);
    socket_.async_connect(asio::ip::tcp::endpoint(address, options_.port),
                          [weak = weak_from_this()](std::error_code error) {
                              const auto self = weak.lock();
                              if (!self || self->stopped_) {
                                  return;
                              }
                              if (error) {
                                  self->fail();
                                  return;
                              }
                              asio::error_code ignored;
                              self->socket_.set_option(asio::ip::tcp::no_delay(true), ignored);
                              self->connected_ = true;
                              // Bytes of a reply cut off by the old connection must not be joined
                              // to the new stream.
                              self->reader_ = RespReader();
                              std::fprintf(stderr, "dozuzezo-realtime: redis: connected to %s:%u\n",
                                           self->options_.host.c_str(), static_cast<unsigned>(self->options_.port));
                              if (!self->channel_.empty()) {
                                  self->outbox_ += respCommand({"SUBSCRIBE", self->channel_});
                                  self->flush();
                              }
                              self->read();
                              if (self->onConnected_) {
                                  self->onConnected_();
                              }
                          });
}

void RedisClient::fail() {
    if (connected_) {
        std::fprintf(stderr, "dozuzezo-realtime: redis: the connection to %s:%u went\n", options_.host.c_str(),
                     static_cast<unsigned>(options_.port));
    }
    // Cleared before the handlers below run, so a command issued by one of them is answered
    // through the loop instead of joining the dead connection.
    connected_ = false;
    writing_ = false;
    replyDeadline_.cancel();
    outbox_.clear();
    asio::error_code ignored;
    socket_.close(ignored);
    // Each command waiting for its reply hears that none will come.
    auto pending = std::move(pending_);
    pending_.clear();
    for (auto& reply : pending) {
        reply(std::nullopt);
    }
    // Tested after the handlers, since one of them may have called stop().
    if (stopped_) {
        return;
    }
    retry_.expires_after(options_.retry);
    retry_.async_wait([weak = weak_from_this()](std::error_code ec) {
        const auto self = weak.lock();
        if (!ec && self && !self->stopped_ && !self->connected_) {
            self->connect();
        }
    });
}

void RedisClient::command(std::vector<std::string> args, Reply reply) {
    if (!connected_) {
        // Posted, so that the caller's code after command() runs before its reply handler.
        asio::post(io_, [reply = std::move(reply)] { reply(std::nullopt); });
        return;
    }
    outbox_ += respCommand(args);
    pending_.push_back(std::move(reply));
    // Only the oldest command is timed. With a 3000 ms timeout, if A is sent at 0 and B at 1000
    // and A is answered at 2500, B has until 5500.
    if (pending_.size() == 1) {
        armReplyDeadline();
    }
    flush();
}

void RedisClient::armReplyDeadline() {
    // Moving the expiry cancels the previous wait, whose handler then sees an error and returns.
    replyDeadline_.expires_after(options_.replyTimeout);
    replyDeadline_.async_wait([weak = weak_from_this()](std::error_code ec) {
        const auto self = weak.lock();
        if (ec || !self || !self->connected_ || self->pending_.empty()) {
            return;
        }
        std::fprintf(stderr, "dozuzezo-realtime: redis: no reply within %lld ms\n",
                     static_cast<long long>(self->options_.replyTimeout.count()));
        self->fail();
    });
}

void RedisClient::subscribe(std::string channel, std::function<void(const std::string&)> onMessage) {
    // Only stored here: the SUBSCRIBE goes out when a connection is made.
    channel_ = std::move(channel);
    onMessage_ = std::move(onMessage);
}

void RedisClient::flush() {
    if (writing_ || outbox_.empty() || !connected_) {
        return;
    }
    writing_ = true;
    // The handler shares the buffer, which must outlive the write. Commands added meanwhile gather
    // in outbox_ and leave together in the next write, so two writes never interleave on the
    // socket.
    auto out = std::make_shared<std::string>(std::move(outbox_));
    outbox_.clear();
    asio::async_write(socket_, asio::buffer(*out), [weak = weak_from_this(), out](std::error_code ec, std::size_t) {
        const auto self = weak.lock();
        if (!self || !self->connected_) {
            return;
        }
        self->writing_ = false;
        if (ec) {
            self->fail();
            return;
        }
        self->flush();
    });
}

void RedisClient::read() {
    socket_.async_read_some(asio::buffer(input_), [weak = weak_from_this()](std::error_code ec, std::size_t n) {
        const auto self = weak.lock();
        if (!self || !self->connected_) {
            return;
        }
        if (ec) {
            self->fail();
            return;
        }
        try {
            self->reader_.feed(self->input_.data(), n);
            while (auto value = self->reader_.next()) {
                self->received(std::move(*value));
                if (!self->connected_) {
                    return; // a reply's handler stopped the client
                }
            }
        } catch (const RespReader::Error& e) {
            std::fprintf(stderr, "dozuzezo-realtime: %s\n", e.what());
            self->fail();
            return;
        }
        self->read();
    });
}

void RedisClient::received(RespValue value) {
    if (!channel_.empty()) {
        // A subscriber hears its channel's messages and the confirmation of its subscription.
        if (value.type == RespValue::Type::Array && value.items.size() == 3 && value.items[0].text == "message" &&
            value.items[2].isBulk() && onMessage_) {
            onMessage_(value.items[2].text);
        }
        return;
    }
    if (pending_.empty()) {
        // Thrown inside the try of read(), so it drops the connection: once the order is lost, no
        // later reply could be matched.
        throw RespReader::Error("redis reply: a reply to no command");
    }
    auto reply = std::move(pending_.front());
    // Removed before the handler runs, so a fail() triggered from the handler cannot answer the
    // same command twice.
    pending_.pop_front();
    if (pending_.empty()) {
        replyDeadline_.cancel();
    } else {
        armReplyDeadline(); // the next one's turn
    }
    reply(value);
}

} // namespace realtime::cluster
