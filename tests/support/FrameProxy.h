#pragma once

#include <asio.hpp>

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

// A loopback proxy in front of a real-time server that works on whole frames: once faults are switched on it
// drops, duplicates or holds back (to send after the next frame) the given share of the frames in each
// direction, chosen by a seeded generator. It runs on a thread of its own and serves one connection at a time: a new
// one closes the one before, and its counts and hold start afresh.
//
//     testsupport::FrameProxy proxy(server.port());
//     client.explicitConnect("127.0.0.1", proxy.port());
//     proxy.setFaultRate(0.10);
//
// It can also hold back the server's frames that follow a marked one, until the test lets them go:
//
//     proxy.holdAfter("startRound");   // a frame holding this text passes, the ones after it wait
//     ... proxy.marked() ... proxy.release();
class FrameProxy {
public:
    struct Counts {
        std::uint64_t passed = 0;
        std::uint64_t dropped = 0;
        std::uint64_t duplicated = 0;
        std::uint64_t reordered = 0;
    };

    explicit FrameProxy(int upstreamPort, std::uint32_t seed = 20240101);
    ~FrameProxy();
    FrameProxy(const FrameProxy&) = delete;
    FrameProxy& operator=(const FrameProxy&) = delete;

    int port() const { return port_; }
    void setFaultRate(double rate) { rate_ = rate; }
    Counts counts() const;

    // Frames from the server that come after one holding `marker` wait, in order, until release(); frames to
    // the server always pass. Set before the client connects.
    void holdAfter(std::string marker);
    // The waiting frames go on, up to and with the next marked one among them.
    void release();
    // Marked frames that reached the client so far, over all connections (one the server sent again counts once).
    int marked() const { return marked_; }

    // What is on its way, for waiting only while something is: frames from the client passed on to the server,
    // frames written to the client, the client's requests (frames that expect an answer) passed on, and how many
    // of those the server had had when it last sent a frame. Counted from the connection's start.
    std::uint64_t framesToServer() const { return toServer_; }
    std::uint64_t framesToClient() const { return toClient_; }
    std::uint64_t requests() const { return requests_; }
    std::uint64_t requestsAnswered() const { return answered_; }
    // Frames to the server holding one of these texts are not requests (acknowledgements, for instance).
    void noAnswerTo(std::vector<std::string> markers);

private:
    class Pipe;
    void accept();

    asio::io_context io_;
    asio::ip::tcp::acceptor acceptor_;
    int upstreamPort_;
    std::uint32_t seed_;
    std::atomic<double> rate_{0};
    std::atomic<std::uint64_t> passed_{0}, dropped_{0}, duplicated_{0}, reordered_{0};
    std::string marker_;
    std::atomic<int> marked_{0};
    std::atomic<std::uint64_t> toServer_{0}, toClient_{0}, requests_{0}, answered_{0};
    bool needsNoAnswer(const std::string& payload) const;

    // Touched on the proxy's thread only.
    std::vector<std::string> answerless_;
    std::uint64_t connection_ = 0; // bumped by each accepted connection
    std::vector<std::weak_ptr<asio::ip::tcp::socket>> open_;
    bool holding_ = false;
    std::deque<std::string> heldBack_;
    std::set<std::string> markedFrames_; // the marked frames passed on the connection
    std::weak_ptr<Pipe> downstream_;
    int port_ = 0;
    std::thread thread_;
};

} // namespace testsupport
