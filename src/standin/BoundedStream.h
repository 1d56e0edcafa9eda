#pragma once

#include <httplib.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace standin {

// One client connection as the HTTP library reads and writes it, with the limits the library does not
// have: a request's line and headers are capped in bytes and lines (over them the client gets 431 and
// the connection ends), a request must arrive whole within a deadline counted from its first byte, every
// wait is bounded, and the raw bytes of a body are capped. Output is gathered and sent in one piece per
// answer (flush), or before the connection waits for input.
class BoundedStream : public httplib::Stream {
public:
    struct Limits {
        std::size_t maxHeaderBytes = 32 * 1024; // the request line and every header line
        std::size_t maxHeaderLines = 100;       // header lines, the request line not counted
        std::size_t maxBodyWireBytes = 0;       // a body as sent, chunk framing included
        std::chrono::milliseconds requestTimeout{10000};
        std::chrono::milliseconds ioTimeout{5000}; // each wait to read, and each answer's sending
    };

    // Every wait goes in short steps and ends early once `running` says false (the server stops).
    BoundedStream(socket_t sock, const Limits& limits, std::function<bool()> running);

    // Waits up to `idle` for the next request.
    bool waitForRequest(std::chrono::milliseconds idle);

    // A new request starts with the next byte read.
    void beginRequest();
    // Sends what was written; false when it could not all go in time.
    bool flush();

    // The connection ends after this answer.
    void closeAfterAnswer() { closing_ = true; }
    bool closing() const { return closing_ || failed_; }

    // After an answer sent before the request was read whole: stop sending, and read and drop what the
    // client still sends for a short while, so that it gets to read the answer instead of a reset.
    void lingerAndDrop(std::chrono::milliseconds time);

    bool is_readable() const override;
    bool is_writable() const override;
    ssize_t read(char* ptr, std::size_t size) override;
    ssize_t write(const char* ptr, std::size_t size) override;
    void get_remote_ip_and_port(std::string& ip, int& port) const override;
    void get_local_ip_and_port(std::string& ip, int& port) const override;
    socket_t socket() const override { return sock_; }

private:
    std::size_t buffered() const { return inEnd_ - inStart_; }
    bool waitIn(std::chrono::steady_clock::time_point end) const;
    bool fill();
    bool account(const char* data, std::size_t size);
    void refuseHeaders();

    socket_t sock_;
    Limits limits_;
    std::function<bool()> running_;
    std::vector<char> in_;
    std::size_t inStart_ = 0;
    std::size_t inEnd_ = 0;
    std::string out_;
    bool failed_ = false;
    bool closing_ = false;

    std::chrono::steady_clock::time_point deadline_;
    bool inHeaders_ = true;
    std::size_t headerBytes_ = 0;
    std::size_t headerLines_ = 0;
    std::size_t bodyBytes_ = 0;
    char last_[2] = {0, 0}; // the two bytes before the current one, to find the blank line
};

} // namespace standin
