#include "StandinFixture.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

namespace standin {
namespace {

constexpr const char* formType = "application/x-www-form-urlencoded";

// A client socket that sends exactly what a hostile client would, and reads what comes back.
class RawConnection {
public:
    // `from`: the loopback address the connection comes from.
    explicit RawConnection(int port, const char* from = nullptr) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
        if (from != nullptr) {
            sockaddr_in source{};
            source.sin_family = AF_INET;
            ::inet_pton(AF_INET, from, &source.sin_addr);
            if (::bind(fd_, reinterpret_cast<sockaddr*>(&source), sizeof source) != 0) {
                return;
            }
        }
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(static_cast<std::uint16_t>(port));
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    }
    ~RawConnection() { ::close(fd_); }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool connected() const { return connected_; }

    // False once the stand-in no longer takes what is sent.
    bool send(std::string_view data) {
        while (!data.empty()) {
            ssize_t n = ::send(fd_, data.data(), data.size(), MSG_NOSIGNAL);
            if (n <= 0) {
                return false;
            }
            sent_ += static_cast<std::size_t>(n);
            data.remove_prefix(static_cast<std::size_t>(n));
        }
        return true;
    }

    bool readable(int waitMs) const {
        pollfd p{fd_, POLLIN, 0};
        return ::poll(&p, 1, waitMs) > 0;
    }

    // Everything until the stand-in closes, or what came within waitMs of silence.
    std::string receive(int waitMs = 5000) {
        std::string text;
        char buffer[4096];
        while (readable(waitMs)) {
            ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
            if (n <= 0) {
                closedByPeer_ = true;
                break;
            }
            text.append(buffer, static_cast<std::size_t>(n));
        }
        return text;
    }

    // Sends `piece` again and again until an answer can be read or `most` bytes went out.
    void sendUntilAnswered(const std::string& piece, std::size_t most) {
        while (sent_ < most && !readable(0) && send(piece)) {
        }
    }

    std::size_t sent() const { return sent_; }
    int fd() const { return fd_; }
    bool closedByPeer() const { return closedByPeer_; }

private:
    int fd_;
    bool connected_ = false;
    bool closedByPeer_ = false;
    std::size_t sent_ = 0;
};

int statusOf(const std::string& answer) {
    if (answer.rfind("HTTP/1.1 ", 0) != 0 || answer.size() < 12) {
        return -1;
    }
    return std::stoi(answer.substr(9, 3));
}

constexpr std::size_t kMaxBody = 256 * 1024;

class BoundedServerTest : public StandinFixture {
protected:
    std::vector<std::string> startArgs() const override { return {"--max-body", std::to_string(kMaxBody)}; }

    // A gateway form of exactly `bytes` bytes.
    static std::string formOfSize(std::size_t bytes) {
        std::string form = "action=Load_get_defines&params=%5B%5D&pad=";
        form.append(bytes - form.size(), 'x');
        return form;
    }
};

TEST_F(BoundedServerTest, FormsAreTakenUpToTheConfiguredLimit) {
    struct Case {
        std::size_t bytes;
        int status;
    };
    const Case cases[] = {
        {8 * 1024, 200}, {8 * 1024 + 1, 200}, {100 * 1024, 200}, {kMaxBody, 200}, {kMaxBody + 1, 413},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        auto res = client().Post("/gateway.php", formOfSize(c.bytes), formType);
        ASSERT_TRUE(res) << httplib::to_string(res.error());
        EXPECT_EQ(res->status, c.status);
        if (c.status == 200) {
            EXPECT_TRUE(json(res).contains("defines"));
            EXPECT_EQ(standin_.log("/gateway.php").back()["bodyBytes"], c.bytes);
        } else {
            EXPECT_EQ(json(res)["error"]["code"], "payload_too_large");
        }
    }
    expectAlive();
}

TEST_F(BoundedServerTest, AChunkedBodyIsRefusedAsSoonAsItPassesTheLimit) {
    RawConnection raw(standin_.port());
    ASSERT_TRUE(raw.connected());
    ASSERT_TRUE(raw.send("POST /gateway.php HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: "
                         "application/x-www-form-urlencoded\r\nTransfer-Encoding: chunked\r\n\r\n"));
    const std::string chunk = "4000\r\n" + std::string(0x4000, 'x') + "\r\n";
    raw.sendUntilAnswered(chunk, 256u << 20);
    std::string answer = raw.receive();
    EXPECT_EQ(statusOf(answer), 413) << answer.substr(0, 200);
    EXPECT_NE(answer.find("payload_too_large"), std::string::npos);
    // Answered while the body was still coming, not after reading it all.
    EXPECT_LT(raw.sent(), 64u << 20);
    expectAlive();
}

TEST_F(BoundedServerTest, ADeclaredLengthOverTheLimitIsRefusedBeforeTheBody) {
    RawConnection raw(standin_.port());
    ASSERT_TRUE(raw.connected());
    ASSERT_TRUE(raw.send("POST /gateway.php HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: "
                         "application/x-www-form-urlencoded\r\nContent-Length: 10000000000\r\n\r\n"));
    // No body is sent: the answer must not wait for it.
    std::string answer = raw.receive(3000);
    EXPECT_EQ(statusOf(answer), 413) << answer.substr(0, 200);
    expectAlive();
}

TEST_F(BoundedServerTest, HeadersAreCappedInCountAndSize) {
    struct Case {
        std::string what;
        std::size_t count;
        std::size_t valueBytes;
        int status;
    };
    const Case cases[] = {
        {"a few", 50, 100, 200},
        {"many small", 150, 10, 431},
        {"one huge", 1, 40 * 1024, 431},
        {"twenty thousand of 1 KB", 20000, 1024, 431},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RawConnection raw(standin_.port());
        ASSERT_TRUE(raw.connected());
        ASSERT_TRUE(raw.send("GET /check_connect.php HTTP/1.1\r\nHost: 127.0.0.1\r\n"));
        for (std::size_t i = 0; i < c.count && !raw.readable(0); ++i) {
            if (!raw.send("X-Pad-" + std::to_string(i) + ": " + std::string(c.valueBytes, 'v') + "\r\n")) {
                break;
            }
        }
        raw.send("Connection: close\r\n\r\n");
        std::string answer = raw.receive();
        EXPECT_EQ(statusOf(answer), c.status) << answer.substr(0, 200);
        if (c.status == 431) {
            EXPECT_NE(answer.find("headers_too_large"), std::string::npos);
        }
    }
    // What was refused is not in the log; what was taken is, bounded.
    auto log = standin_.log("/check_connect.php");
    ASSERT_EQ(log.size(), 1u);
    EXPECT_LE(log[0]["headers"].size(), 60u);
    expectAlive();
}

TEST_F(BoundedServerTest, SlowClientsDoNotKeepOthersWaiting) {
    // More half-sent requests than the stand-in used to have threads.
    std::vector<std::unique_ptr<RawConnection>> slow;
    for (int i = 0; i < 40; ++i) {
        slow.push_back(std::make_unique<RawConnection>(standin_.port()));
        ASSERT_TRUE(slow.back()->connected());
        ASSERT_TRUE(slow.back()->send("GET /check_connect.php HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: "));
    }
    auto res = client(2000).Get("/check_connect.php");
    ASSERT_TRUE(res) << httplib::to_string(res.error());
    EXPECT_EQ(res->status, 200);
}

// The held connections must outlast the check even on a slow machine, so their deadline is far.
class ConnectionLimitTest : public StandinFixture {
protected:
    std::vector<std::string> startArgs() const override {
        return {"--max-connections", "4", "--request-timeout-ms", "10000", "--slow-request-ms", "60000"};
    }
};

// A connection that had one answer and has sent part of its next request: its slot is known to be taken, in the
// order these are made.
std::unique_ptr<RawConnection> trickling(int port, const char* from = nullptr) {
    auto raw = std::make_unique<RawConnection>(port, from);
    EXPECT_TRUE(raw->connected());
    EXPECT_TRUE(raw->send("GET /check_connect.php HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
    char buffer[4096];
    EXPECT_TRUE(raw->readable(5000));
    EXPECT_GT(::recv(raw->fd(), buffer, sizeof buffer, 0), 0);
    EXPECT_TRUE(raw->send("GET /check_connect.php HTTP/1.1\r\n"));
    return raw;
}

// Whether a connection's slot is still there: it finishes its request and gets its answer.
bool stillServed(RawConnection& raw) {
    return raw.send("Host: 127.0.0.1\r\nConnection: close\r\n\r\n") && statusOf(raw.receive(3000)) == 200;
}

// A full answer to a whole request sent at once from `from`.
int statusFrom(int port, const char* from) {
    RawConnection raw(port, from);
    if (!raw.connected() ||
        !raw.send("GET /check_connect.php HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n")) {
        return -1;
    }
    return statusOf(raw.receive(3000));
}

// Every slot held by one address that trickles its requests: another address still gets in, taking the slot of
// that address's slowest connection; that address itself gets in again only by closing its own slow ones.
TEST_F(ConnectionLimitTest, AnAddressThatHoldsEverySlotGivesOneUpToAnother) {
    std::vector<std::unique_ptr<RawConnection>> held;
    for (int i = 0; i < 4; ++i) {
        held.push_back(trickling(standin_.port()));
    }
    EXPECT_EQ(statusFrom(standin_.port(), "127.0.0.2"), 200);
    // The oldest one went; the others still hold their slots, and none is slow yet.
    held[0]->receive(3000);
    EXPECT_TRUE(held[0]->closedByPeer());
    held[0] = trickling(standin_.port());
    EXPECT_EQ(statusFrom(standin_.port(), "127.0.0.1"), 503);
    for (std::size_t i = 0; i < held.size(); ++i) {
        EXPECT_TRUE(stillServed(*held[i])) << i;
    }
}

// Connections whose next request is slow to arrive are closed for newcomers, the slowest first, so that
// trickling clients do not keep everyone out.
class SlowRequestTest : public StandinFixture {
protected:
    std::vector<std::string> startArgs() const override {
        return {"--max-connections", "3", "--request-timeout-ms", "10000", "--slow-request-ms", "0"};
    }
};

TEST_F(SlowRequestTest, TricklingConnectionsMakeRoomTheSlowestFirst) {
    std::vector<std::unique_ptr<RawConnection>> held;
    for (int i = 0; i < 3; ++i) {
        held.push_back(trickling(standin_.port()));
    }
    for (std::size_t oldest = 0; oldest < 2; ++oldest) {
        EXPECT_EQ(statusFrom(standin_.port(), "127.0.0.1"), 200);
        held[oldest]->receive(3000);
        EXPECT_TRUE(held[oldest]->closedByPeer()) << oldest;
        held.push_back(trickling(standin_.port()));
    }
    for (std::size_t i = 2; i < held.size(); ++i) {
        EXPECT_TRUE(stillServed(*held[i])) << i;
    }
}

class RequestDeadlineTest : public StandinFixture {
protected:
    std::vector<std::string> startArgs() const override { return {"--request-timeout-ms", "300"}; }
};

TEST_F(ConnectionLimitTest, ConnectionsOverTheLimitGet503AtOnce) {
    std::vector<std::unique_ptr<RawConnection>> held;
    for (int i = 0; i < 4; ++i) {
        held.push_back(std::make_unique<RawConnection>(standin_.port()));
        ASSERT_TRUE(held.back()->send("GET / HTTP/1.1\r\n"));
    }
    RawConnection over(standin_.port());
    ASSERT_TRUE(over.connected());
    std::string answer = over.receive(3000);
    EXPECT_EQ(statusOf(answer), 503) << answer.substr(0, 200);
    EXPECT_NE(answer.find("too_many_connections"), std::string::npos);
    held.clear();
    // The slots come back once the held connections are gone.
    bool served = false;
    for (int attempt = 0; attempt < 200 && !served; ++attempt) {
        auto res = client().Get("/check_connect.php");
        served = res && res->status == 200;
    }
    EXPECT_TRUE(served);
}

TEST_F(RequestDeadlineTest, ARequestThatDoesNotArriveInTimeIsDropped) {
    RawConnection raw(standin_.port());
    ASSERT_TRUE(raw.send("GET /check_connect.php HTTP/1.1\r\nHost: 127.0.0.1\r\n"));
    std::string answer = raw.receive(3000);
    EXPECT_TRUE(raw.closedByPeer());
    EXPECT_TRUE(answer.empty()) << answer.substr(0, 200);
    expectAlive();
}

} // namespace
} // namespace standin
