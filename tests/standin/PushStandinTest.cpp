/*
 * Plays both ends of the push service: a device that registers over HTTP and listens on a socket,
 * and a sender that posts notifications through the control interface. Registration gives a token
 * and a delivery address; the device connects there and sends its token as the first line, and a
 * separate request links the token to a player. Notifications are addressed to the player, so the
 * link decides which devices are meant and the open connection decides whether one is delivered at
 * once. A notification can also be kept for a device to fetch when it is launched.
 */
#include "StandinFixture.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

namespace standin {
namespace {

using Json = nlohmann::json;

// A device of the push service: registered through "POST /push/devices", then connected to the delivery address it
// was given (blocking reads with a time-out).
class PushDevice {
public:
    // Connects and sends the hello line in one go. A constructor cannot use ASSERT, so the outcome
    // is kept in connected_, which the test must check before reading lines.
    PushDevice(const Json& registration, const std::string& hello) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        // Without the time-out a line that never comes would block recv, and the whole test,
        // forever.
        timeval timeout{5, 0};
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<unsigned short>(registration["port"].get<int>()));
        // The host has to be a numeric IPv4 address, as inet_pton does not look up names.
        inet_pton(AF_INET, registration["host"].get<std::string>().c_str(), &address.sin_addr);
        // Connected means that the whole hello was handed to the socket as well, not that the
        // service accepted it. MSG_NOSIGNAL turns a write to a closed connection into an error
        // instead of a signal that would end the test process.
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                     ::send(fd_, hello.data(), hello.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(hello.size());
    }
    ~PushDevice() { ::close(fd_); }
    // The object owns the descriptor; a copy would close the same number a second time, when it
    // may already belong to another socket.
    PushDevice(const PushDevice&) = delete;
    PushDevice& operator=(const PushDevice&) = delete;

    bool connected() const { return connected_; }
    // The next line the service sends; empty when the connection ends or nothing comes within 5 s.
    std::string nextLine() {
        // TCP keeps no line boundaries: one recv may bring half a line or several. Buffered text
        // is searched first, and whatever follows the line break stays in received_ for the next
        // call.
        for (;;) {
            if (auto end = received_.find('\n'); end != std::string::npos) {
                std::string line = received_.substr(0, end);
                received_.erase(0, end + 1);
                return line;
            }
            char buffer[4096];
            const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
            if (n <= 0) {
                return {};
            }
            received_.append(buffer, static_cast<std::size_t>(n));
        }
    }

private:
    int fd_ = -1;
    bool connected_ = false;
    std::string received_;
};

class PushService : public StandinFixture {
protected:
    Json registerDevice(const Json& body) {
        auto res = client().Post("/push/devices", body.dump(), "application/json");
        EXPECT_TRUE(res && res->status == 200) << (res ? res->body : "no answer");
        return json(res);
    }
    // A request without any answer gives 0, which matches no HTTP status, so the caller's
    // comparison fails instead of dereferencing an empty result.
    int status(const std::string& path) {
        auto res = client().Get(path);
        return res ? res->status : 0;
    }
    // Looks the token up in the control interface's list of devices; null when it is not there.
    Json device(const std::string& token) {
        for (const auto& entry : standin_.control("GET", "push")) {
            if (entry["token"] == token) {
                return entry;
            }
        }
        return nullptr;
    }
    // The service takes the device's first line on a thread of its own: asked until it did.
    bool waitConnected(const std::string& token) {
        for (int i = 0; i < 500; ++i) {
            if (device(token).value("connected", 0) > 0) {
                return true;
            }
        }
        return false;
    }
};

TEST_F(PushService, ALinkedDeviceGetsItsPlayersNotificationsOnItsConnectionUntilUnlinked) {
    const Json registration = registerDevice({{"form", "gcm"}});
    const std::string token = registration["token"];
    ASSERT_FALSE(token.empty());
    PushDevice phone(registration, Json{{"token", token}}.dump() + "\n");
    ASSERT_TRUE(phone.connected());
    // Needed before sending: connect and send can return before the service has read the token,
    // and a notification sent in that gap would not find the connection.
    ASSERT_TRUE(waitConnected(token));
    EXPECT_EQ(status("/push/register_gpns.php?device_id=" + token + "&jid=42"), 200);
    EXPECT_EQ(device(token)["player"], "42");

    Json sent =
        standin_.control("POST", "push", {{"player", 42}, {"notification", {{"type", "alert"}, {"message", "Hi"}}}});
    // "devices" counts those linked to the player, "delivered" those reached over an open
    // connection. The player is sent as the number 42 and matches the link, which is held as the
    // text "42".
    EXPECT_EQ(sent, (Json{{"delivered", 1}, {"devices", 1}}));
    EXPECT_EQ(Json::parse(phone.nextLine()), (Json{{"notification", {{"type", "alert"}, {"message", "Hi"}}}}))
        << "the Google form gets no \"aps\"";

    // An empty player id unlinks: the next notification of that player reaches no device.
    EXPECT_EQ(status("/push/register_gpns.php?device_id=" + token + "&jid="), 200);
    sent = standin_.control("POST", "push", {{"player", "42"}, {"notification", {{"message", "Gone"}}}});
    EXPECT_EQ(sent, (Json{{"delivered", 0}, {"devices", 0}}));
}

TEST_F(PushService, ADeviceKeepsItsTokenAndGetsTheNotificationItIsLaunchedFromOnce) {
    const std::string token = registerDevice({{"form", "apns"}})["token"];
    // A token that the service holds survives a new registration. One it does not know is
    // replaced, so a device cannot pick its own.
    EXPECT_EQ(registerDevice({{"form", "apns"}, {"token", token}})["token"], token) << "held: kept";
    EXPECT_NE(registerDevice({{"form", "apns"}, {"token", "forgotten"}})["token"], "forgotten") << "unknown: a new one";
    EXPECT_EQ(status("/push/register_apns.php?&task=register&appname=DozuzeZO&devicetoken=" + token +
                     "&devicename=iPhone%20OS&clientid=7"),
              200);
    const Json sent = standin_.control(
        "POST", "push",
        {{"player", 7}, {"notification", {{"type", "alert"}, {"message", "Open me"}}}, {"launch", true}});
    // This device never opened a connection, so it is counted but nothing is delivered; the launch
    // flag leaves the notification for the request below.
    EXPECT_EQ(sent, (Json{{"delivered", 0}, {"devices", 1}}));

    auto launch = client().Get("/push/launch?token=" + token);
    ASSERT_TRUE(launch);
    EXPECT_EQ(Json::parse(launch->body)["notification"],
              (Json{{"aps", Json::object()}, {"type", "alert"}, {"message", "Open me"}}))
        << "the Apple form's record has its \"aps\"";
    // Fetching the launch notification uses it up: the second request gets null.
    EXPECT_TRUE(Json::parse(client().Get("/push/launch?token=" + token)->body)["notification"].is_null());

    EXPECT_EQ(status("/push/register_apns.php?&task=unregister&devicetoken=" + token), 200);
    EXPECT_EQ(device(token)["player"], "");
}

TEST_F(PushService, BadRegistrationsAndSendsAreRefused) {
    struct Case {
        const char* what;
        // Held as a function so that each request is made inside the loop, not while the table is
        // built.
        std::function<int()> status;
    };
    const Case cases[] = {
        {"a body that is not JSON", [&] { return client().Post("/push/devices", "{cut", "application/json")->status; }},
        {"an unknown form",
         [&] { return client().Post("/push/devices", R"({"form":"sms"})", "application/json")->status; }},
        {"an Apple registration without its token", [&] { return status("/push/register_apns.php?&task=register"); }},
        {"an Apple registration of another task",
         [&] { return status("/push/register_apns.php?&task=erase&devicetoken=t"); }},
        {"a Google registration without its id", [&] { return status("/push/register_gpns.php?jid=4"); }},
        {"a send without its notification",
         [&] { return client().Post("/_control/push", R"({"player":4})", "application/json")->status; }},
        {"a send to no player",
         [&] { return client().Post("/_control/push", R"({"notification":{}})", "application/json")->status; }},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.status(), 400) << c.what;
    }
    expectAlive();
}

TEST_F(PushService, AConnectionThatNamesNoKnownDeviceIsRefusedAndClosed) {
    const Json registration = registerDevice({{"form", "gcm"}});
    for (const std::string& hello : {std::string(R"({"token":"nobody"})") + "\n", std::string("not json\n")}) {
        // Each hello needs a connection of its own, because the service closes it after refusing.
        // A well-formed record with an unknown token and a line that is not JSON get the same
        // error.
        PushDevice stranger(registration, hello);
        ASSERT_TRUE(stranger.connected());
        EXPECT_EQ(Json::parse(stranger.nextLine()), (Json{{"error", "unknown device"}})) << hello;
        EXPECT_EQ(stranger.nextLine(), "") << "closed after the refusal";
    }
    expectAlive();
}

} // namespace
} // namespace standin
