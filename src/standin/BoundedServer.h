#pragma once

#include "standin/BoundedStream.h"
#include "standin/ConnectionSlots.h"

#include <httplib.h>

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

namespace standin {

// The HTTP library's server with the limits a hostile client needs: connections through BoundedStream
// (capped headers, request deadlines, bounded waits, one send per answer, TCP_NODELAY), at most
// `maxConnections` at once on a thread each, shared between client addresses with the slowest closed first
// (ConnectionSlots; a newcomer that no slot can be freed for gets 503 at once), and bodies read by the routes
// through readBody, which stops at the size limit however the body is framed.
class BoundedServer : public httplib::Server {
public:
    struct Limits {
        BoundedStream::Limits stream;
        std::size_t maxBodyBytes = 1024 * 1024;
        std::size_t maxConnections = 256;
        std::chrono::milliseconds keepAliveIdle{1000};
        // A connection whose next request has been arriving this long may be closed for a newcomer of its address.
        std::chrono::milliseconds slowRequest{1000};
    };

    explicit BoundedServer(const Limits& limits);

    const Limits& limits() const { return limits_; }

    // Reads the body of a request whose route takes a content reader into `body`. False when it is
    // refused; the answer (413, or 400 for a body that breaks off) is then set and the connection ends
    // after it.
    bool readBody(const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& reader,
                  std::string& body) const;

    // After binding: the library listens with a backlog of 5, so that a burst of connections waits for the
    // client's SYN to be sent again (a second or more) instead of being accepted.
    void widenBacklog(int backlog = 512);

    // The connection of the request being served on this thread ends after its answer.
    static void closeAfterAnswer();

private:
    bool process_and_close_socket(socket_t sock) override;
    // The request being served on this thread arrived whole.
    void answering() const;

    Limits limits_;
    std::unique_ptr<ConnectionSlots> slots_;
};

} // namespace standin
