#include "standin/BoundedServer.h"

#include "standin/ConnectionPool.h"
#include "standin/JsonReply.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <optional>

namespace standin {
namespace {

thread_local BoundedStream* currentStream = nullptr;
thread_local ConnectionSlots::Id currentSlot = 0;

void setNoDelay(socket_t sock) {
    int yes = 1;
    ::setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof(yes));
}

// Best effort and without waiting: the refused client may not be reading.
void refuseConnection(socket_t sock) {
    std::string body =
        JsonReply::text(JsonReply::error("too_many_connections", "The stand-in has as many connections as it takes"));
    std::string answer = "HTTP/1.1 503 Service Unavailable\r\nContent-Type: application/json; charset=utf-8\r\n"
                         "Connection: close\r\nRetry-After: 1\r\nContent-Length: " +
                         std::to_string(body.size()) + "\r\n\r\n" + body;
    (void)::send(sock, answer.data(), answer.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
}

} // namespace

BoundedServer::BoundedServer(const Limits& limits)
    : limits_(limits), slots_(std::make_unique<ConnectionSlots>(limits_.maxConnections, limits_.slowRequest)) {
    limits_.stream.maxBodyWireBytes = 2 * limits_.maxBodyBytes + 64 * 1024;
    // The slots decide who is served; the pool only bounds the threads, with room for connections that were
    // just closed for a newcomer and are still ending.
    new_task_queue = [max = 2 * limits_.maxConnections] { return new ConnectionPool(max); };
    // A request without a body has arrived whole once its headers have; one with a body, once readBody read it.
    set_pre_routing_handler([this](const httplib::Request& req, httplib::Response&) {
        if (!req.has_header("Transfer-Encoding") &&
            (!req.has_header("Content-Length") || req.get_header_value("Content-Length") == "0")) {
            answering();
        }
        return HandlerResponse::Unhandled;
    });
    // The library's default options share the port with any other process that binds it (SO_REUSEPORT),
    // so a second stand-in on a taken port would quietly take half of its requests; replacing them must
    // keep TCP_NODELAY, or every answer on a kept-alive connection waits for the client's delayed ACK.
    set_keep_alive_timeout(std::max<time_t>(1, limits_.keepAliveIdle.count() / 1000));
    // Idle connections end after keepAliveIdle; a busy one need not be reopened every few requests.
    set_keep_alive_max_count(100000);
    set_tcp_nodelay(true);
    set_socket_options([](socket_t sock) {
        int yes = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
        setNoDelay(sock);
    });
    // The library adds its keep-alive header to every answer; one that closes says only that.
    set_post_routing_handler([](const httplib::Request&, httplib::Response& res) {
        if (res.get_header_value("Connection") == "close") {
            res.headers.erase("Keep-Alive");
        }
    });
}

void BoundedServer::widenBacklog(int backlog) {
    socket_t sock = svr_sock_;
    if (sock != INVALID_SOCKET) {
        ::listen(sock, backlog);
    }
}

void BoundedServer::closeAfterAnswer() {
    if (currentStream != nullptr) {
        currentStream->closeAfterAnswer();
    }
}

void BoundedServer::answering() const {
    if (currentSlot != 0) {
        slots_->answering(currentSlot);
    }
}

bool BoundedServer::readBody(const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& reader,
                             std::string& body) const {
    struct Arrived {
        const BoundedServer& server;
        ~Arrived() { server.answering(); }
    } arrived{*this};
    auto refuse = [&res](int status, std::string_view code, std::string_view text) {
        JsonReply::sendError(res, status, code, text);
        res.set_header("Connection", "close");
        closeAfterAnswer();
        return false;
    };
    const std::size_t max = limits_.maxBodyBytes;
    constexpr std::string_view tooLarge = "The body is larger than the stand-in accepts";
    if (req.has_header("Content-Length")) {
        const std::string length = req.get_header_value("Content-Length");
        std::size_t declared = 0;
        auto [end, error] = std::from_chars(length.data(), length.data() + length.size(), declared);
        if (error == std::errc::result_out_of_range || (error == std::errc() && declared > max)) {
            return refuse(413, "payload_too_large", tooLarge);
        }
        if (error != std::errc() || end != length.data() + length.size()) {
            return refuse(400, "bad_request", "The request is malformed");
        }
    }
    // The library's reader parses multipart bodies only through callbacks the stand-in has no use for.
    if (req.is_multipart_form_data()) {
        return refuse(415, "bad_content_type", "The stand-in takes no multipart bodies");
    }
    bool over = false;
    bool complete = reader([&](const char* data, std::size_t size) {
        if (size > max - body.size()) {
            over = true;
            return false;
        }
        body.append(data, size);
        return true;
    });
    if (over) {
        return refuse(413, "payload_too_large", tooLarge);
    }
    if (!complete) {
        return refuse(400, "bad_request", "The body broke off or is malformed");
    }
    return true;
}

bool BoundedServer::process_and_close_socket(socket_t sock) {
    auto running = [this] { return svr_sock_ != INVALID_SOCKET; };
    std::optional<ConnectionSlots::Id> slot;
    bool ok = false;
    {
        BoundedStream stream(sock, limits_.stream, running);
        if (!ConnectionPool::refusing()) {
            std::string ip;
            int port = 0;
            stream.get_remote_ip_and_port(ip, port);
            // Called with the slot table locked, before this connection's thread releases its slot and closes it.
            slot = slots_->admit(
                ip, [sock] { ::shutdown(sock, SHUT_RDWR); }, ConnectionPool::turn());
        }
        if (!slot) {
            refuseConnection(sock);
            ::shutdown(sock, SHUT_RDWR);
            ::close(sock);
            return false;
        }
        setNoDelay(sock);
        currentStream = &stream;
        currentSlot = *slot;
        std::size_t left = keep_alive_max_count_;
        while (running() && left > 0 && stream.waitForRequest(limits_.keepAliveIdle)) {
            stream.beginRequest();
            bool closedByClient = false;
            ok = process_request(stream, left == 1, closedByClient, nullptr);
            // The wait for the next request starts before the client can see this answer.
            slots_->arriving(*slot);
            ok = stream.flush() && ok;
            if (!ok || closedByClient || stream.closing()) {
                break;
            }
            --left;
        }
        if (stream.closing()) {
            stream.lingerAndDrop(std::chrono::milliseconds(1000));
        }
        currentSlot = 0;
        currentStream = nullptr;
    }
    slots_->release(*slot);
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    return ok;
}

} // namespace standin
