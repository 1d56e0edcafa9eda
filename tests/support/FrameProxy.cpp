#include "support/FrameProxy.h"

#include "realtime/protocol/Wire.h"

#include <algorithm>
#include <array>
#include <deque>
#include <optional>
#include <random>
#include <string>

namespace testsupport {

// One direction of one connection: frames read from `from`, judged, written to `to`.
class FrameProxy::Pipe : public std::enable_shared_from_this<Pipe> {
public:
    Pipe(FrameProxy& proxy, std::shared_ptr<asio::ip::tcp::socket> from, std::shared_ptr<asio::ip::tcp::socket> to,
         std::uint32_t seed, bool downstream)
        : proxy_(proxy), from_(std::move(from)), to_(std::move(to)), random_(seed), downstream_(downstream),
          connection_(proxy.connection_) {}

    void start() {
        if (downstream_) {
            proxy_.downstream_ = weak_from_this();
        }
        read();
    }

    // A frame from the server: it waits while the proxy holds, else passes, and a marked one starts the hold. A
    // marked frame the server sends again (a client that reclaimed it) passes as any other: it is no new mark.
    void offer(std::string frame) {
        if (!downstream_ || proxy_.marker_.empty()) {
            judge(std::move(frame));
            return;
        }
        if (proxy_.holding_) {
            proxy_.heldBack_.push_back(std::move(frame));
            return;
        }
        const bool marked =
            frame.find(proxy_.marker_) != std::string::npos && proxy_.markedFrames_.insert(frame).second;
        judge(std::move(frame));
        if (marked) {
            ++proxy_.marked_;
            proxy_.holding_ = true;
        }
    }

private:
    void read() {
        from_->async_read_some(asio::buffer(buffer_), [self = shared_from_this()](std::error_code ec, std::size_t n) {
            if (self->connection_ != self->proxy_.connection_) {
                return; // a connection given up for a newer one: nothing of it counts
            }
            if (ec) {
                asio::error_code ignored;
                self->to_->shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
                return;
            }
            self->reader_.feed(self->buffer_.data(), n);
            while (auto payload = self->reader_.next()) {
                auto& proxy = self->proxy_;
                if (self->downstream_) {
                    // Written (or held) first, then counted as answered, so that a reader who sees the answer
                    // also sees the frame on its way to the client.
                    self->offer(realtime::wire::frame(*payload));
                    proxy.answered_ = proxy.requests_.load();
                } else {
                    if (!proxy.needsNoAnswer(*payload)) {
                        ++proxy.requests_;
                    }
                    ++proxy.toServer_;
                    self->offer(realtime::wire::frame(*payload));
                }
            }
            self->read();
        });
    }

    void judge(std::string frame) {
        const double rate = proxy_.rate_;
        const double roll = std::uniform_real_distribution<double>(0, 1)(random_);
        std::optional<std::string> held = std::move(held_);
        held_.reset();
        if (roll < rate / 3) {
            ++proxy_.dropped_;
        } else if (roll < 2 * rate / 3) {
            ++proxy_.duplicated_;
            write(frame);
            write(std::move(frame));
        } else if (roll < rate && !held) {
            ++proxy_.reordered_;
            held_ = std::move(frame);
        } else {
            ++proxy_.passed_;
            write(std::move(frame));
        }
        if (held) {
            write(std::move(*held));
        }
    }

    void write(std::string frame) {
        if (downstream_) {
            ++proxy_.toClient_;
        }
        queue_.push_back(std::move(frame));
        if (!writing_) {
            writeMore();
        }
    }

    void writeMore() {
        if (queue_.empty()) {
            writing_ = false;
            return;
        }
        writing_ = true;
        auto batch = std::make_shared<std::string>();
        while (!queue_.empty() && batch->size() < 64 * 1024) {
            batch->append(queue_.front());
            queue_.pop_front();
        }
        asio::async_write(*to_, asio::buffer(*batch),
                          [self = shared_from_this(), batch](std::error_code ec, std::size_t) {
                              if (!ec) {
                                  self->writeMore();
                              }
                          });
    }

    FrameProxy& proxy_;
    std::shared_ptr<asio::ip::tcp::socket> from_;
    std::shared_ptr<asio::ip::tcp::socket> to_;
    std::mt19937 random_;
    realtime::wire::FrameReader reader_;
    std::array<char, 16 * 1024> buffer_{};
    std::deque<std::string> queue_;
    std::optional<std::string> held_;
    bool writing_ = false;
    bool downstream_;
    std::uint64_t connection_;
};

FrameProxy::FrameProxy(int upstreamPort, std::uint32_t seed)
    : acceptor_(io_, asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)), upstreamPort_(upstreamPort),
      seed_(seed) {
    port_ = acceptor_.local_endpoint().port();
    accept();
    thread_ = std::thread([this] { io_.run(); });
}

FrameProxy::~FrameProxy() {
    io_.stop();
    thread_.join();
}

FrameProxy::Counts FrameProxy::counts() const {
    return {passed_, dropped_, duplicated_, reordered_};
}

void FrameProxy::holdAfter(std::string marker) {
    asio::post(io_, [this, marker = std::move(marker)] { marker_ = marker; });
}

void FrameProxy::release() {
    asio::post(io_, [this] {
        holding_ = false;
        auto waiting = std::move(heldBack_);
        heldBack_.clear();
        auto pipe = downstream_.lock();
        for (auto& frame : waiting) {
            if (pipe) {
                pipe->offer(std::move(frame)); // a marked one among them holds the rest again
            }
        }
    });
}

void FrameProxy::noAnswerTo(std::vector<std::string> markers) {
    asio::post(io_, [this, markers = std::move(markers)] { answerless_ = markers; });
}

bool FrameProxy::needsNoAnswer(const std::string& payload) const {
    return std::any_of(answerless_.begin(), answerless_.end(),
                       [&](const std::string& marker) { return payload.find(marker) != std::string::npos; });
}

void FrameProxy::accept() {
    acceptor_.async_accept([this](std::error_code ec, asio::ip::tcp::socket socket) {
        if (ec) {
            return;
        }
        auto client = std::make_shared<asio::ip::tcp::socket>(std::move(socket));
        auto server = std::make_shared<asio::ip::tcp::socket>(io_);
        asio::error_code failed;
        server->connect(
            asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(upstreamPort_)),
            failed);
        if (!failed) {
            // One connection at a time: the one before is closed (its client gave it up), and what it had on its
            // way, held frames included, is no part of the new one.
            ++connection_;
            for (const auto& weak : open_) {
                if (auto open = weak.lock()) {
                    open->close(failed);
                }
            }
            open_ = {client, server};
            holding_ = false;
            heldBack_.clear();
            markedFrames_.clear();
            toServer_ = 0;
            toClient_ = 0;
            requests_ = 0;
            answered_ = 0;
            // Small frames go at once, as the server and the client send them.
            client->set_option(asio::ip::tcp::no_delay(true), failed);
            server->set_option(asio::ip::tcp::no_delay(true), failed);
            std::make_shared<Pipe>(*this, client, server, seed_, false)->start();
            std::make_shared<Pipe>(*this, server, client, seed_ + 1, true)->start();
        }
        accept();
    });
}

} // namespace testsupport
