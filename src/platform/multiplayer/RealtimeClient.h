#pragma once

#include "platform/multiplayer/RealtimeClientListener.h"
#include "platform/multiplayer/RealtimeRoom.h"
#include "platform/time/Loop.h"
#include "platform/time/LoopSource.h"
#include "realtime/protocol/Wire.h"

#include <asio.hpp>
#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// The app's client library of the real-time server (docs/protocol.md): one connection, the zone login, the
// room table, joins, user variables, extension requests and answers, messages, the random key and round
// trips. Its socket is an I/O source of the loop: the loop polls it each turn and sleeps on its file, and
// nothing blocks. Reports go to one listener on the loop thread.
//
// Made with create() (it keeps itself alive while it handles a report); the loop must outlive it. close()
// (or the destructor) ends everything without a report.
class RealtimeClient final : public LoopSource, public std::enable_shared_from_this<RealtimeClient> {
public:
    static std::shared_ptr<RealtimeClient> create(Loop& loop, bool debug = false);

    // What an address file names. parseAddressFile throws Error for text that is not such a file.
    struct Address {
        std::string host;
        int port = 0;
        std::string zone;
    };
    static constexpr std::size_t kMaxAddressFileBytes = 64 * 1024;
    static Address parseAddressFile(std::string_view text);
    // The "<host>:<port>" (a numeric host, "[...]" around an IPv6 one, or "localhost") of the process a server hands
    // the client to; throws Error for other text. The zone stays empty.
    static constexpr std::size_t kMaxServerAddressBytes = 128;
    static Address parseServerAddress(std::string_view text);
    ~RealtimeClient() override;
    RealtimeClient(const RealtimeClient&) = delete;
    RealtimeClient& operator=(const RealtimeClient&) = delete;

    void setListener(RealtimeClientListener* listener) { listener_ = listener; }
    bool debug() const { return debug_; }

    // Loads the address file (XML: <ip>, <port>, optional <zone>) and connects to what it names; the
    // outcome is onConnection, false when it has not come within timeoutMs.
    void loadConfig(const std::string& url, double timeoutMs);
    // Connects to a numeric address (or "localhost") and port.
    void connect(const std::string& host, int port, double timeoutMs = 20000);
    // Closes the connection; onConnectionLost follows on a later turn when it was up or being made.
    void disconnect();
    // Ends everything at once, without a report (the owner is going).
    void close();
    bool connected() const { return connected_; }

    void login(const std::string& zone, const std::string& name, const std::string& password);
    void logout();
    void getRoomList();
    void autoJoin();
    void joinRoom(std::int32_t roomId, bool dontLeave, std::int32_t leaveRoom);
    void leaveRoom(std::int32_t roomId);
    void setUserVariables(const nlohmann::json& vars);
    void sendPublicMessage(const std::string& text, std::int32_t roomId);
    void getRandomKey();
    void roundTripBench();
    // format "str" (params a flat list) or "json" (params a record).
    void sendXtMessage(const std::string& module, const std::string& command, const nlohmann::json& params,
                       const std::string& format, std::int32_t roomId);

    std::string defaultZone;
    std::int32_t myUserId = -1;
    std::string myUserName;
    std::int32_t activeRoomId = -1;

    std::map<std::int32_t, RealtimeRoom>& rooms() { return rooms_; }
    RealtimeRoom* getRoom(std::int32_t id);
    RealtimeRoom* getRoomByName(const std::string& name);
    void removeRoom(std::int32_t id) { rooms_.erase(id); }
    // The buddy list: the server keeps none, so it stays empty.
    const std::vector<std::string>& buddyList() const { return buddies_; }

    // Frames sent and received since creation (tests and benchmarks read them).
    std::uint64_t framesSent() const { return framesSent_; }
    std::uint64_t framesReceived() const { return framesReceived_; }

    void poll() override;
    void collectFds(std::vector<pollfd>& fds) const override;
    bool busy() const override { return connecting_ || writing_ || configTransfer_ != 0; }

private:
    RealtimeClient(Loop& loop, bool debug);
    // A host and port as a socket takes them; what names them goes in the error.
    static Address checkedAddress(std::string host, std::string_view port, const char* what, const char* hostName,
                                  const char* portName);

    void send(const nlohmann::json& message);
    void writeMore();
    void readMore();
    void onFrame(const std::string& payload);
    void dispatch(const std::string& kind, const nlohmann::json& message);
    void lost(const std::string& why);
    void closeSocket();
    void armTimeout(double timeoutMs);
    void cancelTimeout();
    void failConnection(const std::string& error);
    void debugMessage(const std::string& text);
    void registerSource();
    void unregisterSource();

    Loop& loop_;
    bool debug_;
    RealtimeClientListener* listener_ = nullptr;
    asio::io_context io_;
    std::optional<asio::ip::tcp::socket> socket_; // after io_: it goes first
    realtime::wire::FrameReader reader_;
    std::array<char, 16 * 1024> readBuffer_{};
    std::deque<std::string> out_;
    bool writing_ = false;
    bool connecting_ = false;
    bool connected_ = false;
    bool tcpUp_ = false;
    bool registered_ = false;
    std::uint64_t generation_ = 0; // bumped by each close, so late handlers of an old socket do nothing
    Loop::TaskId timeout_ = 0;
    std::uint64_t configTransfer_ = 0; // the address file's HTTP transfer, 0 when none
    std::map<std::int32_t, RealtimeRoom> rooms_;
    std::vector<std::string> buddies_;
    std::uint64_t framesSent_ = 0;
    std::uint64_t framesReceived_ = 0;
};

} // namespace platform
