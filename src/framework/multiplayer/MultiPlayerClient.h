#pragma once

#include "framework/data/IntHash.h"
#include "framework/multiplayer/IMultiPlayerApplication.h"
#include "platform/multiplayer/RealtimeClient.h"
#include "platform/time/Timer.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace framework {

// The app's layer over the real-time client library: one connection, the zone login, its own view of the
// zone's rooms and of the rooms it joined, a cache of user variables, extension commands in both directions
// with ordered delivery in controlled rooms, all reported to an ordered list of delegates. It knows nothing
// of the game: zones, modules and commands come from its callers.
class MultiPlayerClient {
public:
    static constexpr int MSG_TYPE_PRIVATE = 1;
    static constexpr int MSG_TYPE_PUBLIC = 2;
    static constexpr int MSG_TYPE_MODERATOR = 4;
    static constexpr std::int32_t SERVER_ID = -1;
    static constexpr double TIME_RECLAIM_MESSAGE = 5000;

    // Room keys are a room id (an integer) or a room name (a text); any other JSON type is refused.
    MultiPlayerClient(IMultiPlayerApplication* delegate, bool autoReconnect, bool useCustomLogin = true,
                      bool debug = false, bool autoConnect = true);
    ~MultiPlayerClient();
    MultiPlayerClient(const MultiPlayerClient&) = delete;
    MultiPlayerClient& operator=(const MultiPlayerClient&) = delete;

    void connect(const std::string& url = "config.xml", double timeoutMs = 20000);
    void explicitConnect(const std::string& address, int port = 9339);
    // The server handed the client to another of its processes: the connection ends without a report, nothing of
    // its session stays (login, rooms, ordered delivery), and the one made there is reported by connectedToServer as
    // a first one.
    void moveTo(const std::string& host, int port, double timeoutMs = 20000);
    void disconnect();
    bool connected() const;

    void loginUser(const std::string& name, const std::string& password);
    void loginUserToZone(const std::string& zone, const std::string& name, const std::string& password);
    void logoutUser();
    bool isLogged() const { return isLogged_; }
    bool isBlueBoxed() const { return blueBoxed_; }

    std::string activeZone() const;
    std::int32_t activeRoomId() const;
    std::string activeRoomName() const;
    void setActiveRoom(const nlohmann::json& key);
    bool roomListInitialized() const { return roomList_.has_value(); }

    void joinDefaultRoom();
    void joinRoom(const nlohmann::json& key, bool dontLeave = false, std::int32_t previousRoom = -1);
    void leaveRoom(const nlohmann::json& key, const nlohmann::json& nextRoom = -1);

    void evaluatePingTime(int count = 10);
    std::optional<std::string> getRandomKey();
    void grantBuddy(const nlohmann::json& buddy, bool accept = true);

    void executeServerCommand(const std::string& module, const std::string& command,
                              const nlohmann::json& arguments = nullptr, bool raw = true,
                              const nlohmann::json& targetRoom = -1);
    void sendMessageToRoom(const std::string& text);

    std::int32_t userId() const;
    std::string userName() const;
    std::int32_t getUserPlayerIndexFromId(std::int32_t userId) const;
    std::optional<std::string> getUserNameFromId(std::int32_t userId, const nlohmann::json& room = nullptr) const;
    std::optional<nlohmann::json> getUserVariableFromId(std::int32_t userId, const std::string& name,
                                                        const nlohmann::json& room = nullptr) const;
    std::optional<nlohmann::json> getUserVariablesFromId(std::int32_t userId,
                                                         const nlohmann::json& room = nullptr) const;
    void setUserVariableFromId(std::int32_t userId, const std::string& name, const nlohmann::json& value,
                               const nlohmann::json& room = nullptr);
    void setUserVariablesFromId(std::int32_t userId, const nlohmann::json& vars);

    const platform::RealtimeRoom* getRoom(const nlohmann::json& key) const;
    nlohmann::json getRoomUserList(const nlohmann::json& key) const;
    std::optional<std::size_t> getRoomUserCount(const nlohmann::json& key) const;
    std::optional<nlohmann::json> getRoomVariable(const nlohmann::json& key, const std::string& name) const;
    std::optional<nlohmann::json> getRoomVariables(const nlohmann::json& key) const;
    bool isGameRoom(const nlohmann::json& key) const;
    bool isRoomJoined(const nlohmann::json& key) const;
    void getRoomList();

    void addDelegate(IMultiPlayerApplication* delegate);
    void removeDelegate(IMultiPlayerApplication* delegate);
    const std::vector<IMultiPlayerApplication*>& delegates() const { return delegates_; }

    void startLogDebug() { debugLog_ = std::vector<std::string>(); }
    void stopLogDebug() { debugLog_.reset(); }
    const std::optional<std::vector<std::string>>& logDebug() const { return debugLog_; }
    void addDebugMessage(const std::string& text);

    void setDisableReclaimTimer(bool disabled) { disableReclaimTimer_ = disabled; }

    // The library client (tests look at its frames).
    platform::RealtimeClient& library() { return *client_; }

private:
    class Reports;
    friend class Reports;

    struct Waiting {
        std::int64_t id;
        std::string command;
        nlohmann::json data;
        bool lost; // a packed answer that did not unpack: its id counts, nothing is delivered
    };

    template <typename F> void notify(F&& call);
    platform::RealtimeRoom* roomOf(const nlohmann::json& key) const;
    const platform::RealtimeRoom* roomOrActive(const nlohmann::json& key) const;
    std::vector<std::string> roomNames() const;
    void loginResult(bool ok, const std::string& name, std::int32_t id, const std::string& zone,
                     const std::string& error);
    void roomDeleted(std::int32_t roomId);
    void extensionResponse(const std::string& format, const nlohmann::json& data);
    bool frameworkCommand(const std::string& command, const nlohmann::json& data);
    void deliver(const std::string& command, const nlohmann::json& data);
    void ordered(std::int32_t room, std::int64_t id, const std::string& command, nlohmann::json data, bool lost);
    void startControl(std::int32_t room, const std::string& module);
    void dropControl(std::int32_t room);
    void sendReclaim(std::int32_t room);
    void sendControl(std::int32_t room, const std::string& command, std::int64_t id);
    void roundTrip(double elapsedMs);

    std::shared_ptr<platform::RealtimeClient> client_;
    std::unique_ptr<Reports> reports_;
    std::vector<IMultiPlayerApplication*> delegates_;
    bool autoReconnect_;
    bool customLogin_;
    bool connectionLost_ = false;
    bool manualDisconnection_ = false;
    bool blueBoxed_ = false;
    bool isLogged_ = false;
    std::string userLogin_;
    std::string userPassword_;
    std::optional<IntHash<std::string>> roomList_;
    IntHash<int> joinedRooms_;
    IntHash<nlohmann::json> userVariables_;
    std::optional<std::string> randomKey_;

    std::shared_ptr<platform::Timer> pingTimer_;
    int pingAsked_ = 0;
    int pingDone_ = 0;
    double pingTotal_ = 0;
    bool pingRunning_ = false;

    IntHash<std::string> controllers_;
    IntHash<std::int64_t> lastIds_;
    IntHash<std::shared_ptr<std::vector<Waiting>>> waiting_;
    IntHash<std::shared_ptr<platform::Timer>> reclaimTimers_;
    bool disableReclaimTimer_ = false;

    std::optional<std::vector<std::string>> debugLog_;
};

} // namespace framework
