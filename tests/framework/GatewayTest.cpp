#include "framework/net/Gateway.h"
#include "framework/net/GatewayEvent.h"

#include "platform/core/Error.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/net/HttpClient.h"
#include "platform/time/FakeClock.h"
#include "platform/time/Loop.h"
#include "support/StandinSuite.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using framework::Gateway;
using framework::GatewayEvent;
using nlohmann::json;

// Opens the protected side of the gateway for checks.
class ProbeGateway : public Gateway {
public:
    using Gateway::Gateway;

    // Counts the requests in flight of both kinds, while the two below count one kind each.
    // discardAllRequests() empties the list of those without a callback but leaves this count
    // alone, so tests wait on this one.
    std::size_t pending() const { return requestsUR.size(); }
    std::size_t pendingWithCallback() const { return requestsWithCallback.size(); }
    std::size_t pendingWithout() const { return requests.size(); }

    // Hands a header list to the protected handler as if a response had just arrived, with no
    // request behind it.
    void headers(platform::HttpHeaders list) {
        platform::HTTPStatusEvent event(platform::HTTPStatusEvent::HTTP_RESPONSE_STATUS, 200, std::move(list));
        onHttpStatusEvent(event);
    }
    // Puts the gateway into the state after an earlier answer, or with nullopt into the state
    // before any session.
    void setSessionId(std::optional<std::string> id) { _phpSessionId = std::move(id); }
};

// Records every answer a callback got, in arrival order.
struct Answers {
    std::vector<json> got;
    // The lambda holds a pointer to this object, which must stay in place until the last answer
    // has come.
    Gateway::Callback callback() {
        return [this](const json& answer) { got.push_back(answer); };
    }
};

class GatewayTest : public testsupport::StandinSuite {
protected:
    void SetUp() override {
        testsupport::StandinSuite::SetUp();
        // The loop logs an exception from a callback instead of passing it on, so the log is where
        // such a failure shows.
        platform::Log::setSink([this](platform::Log::Level level, std::string_view text) {
            if (level == platform::Log::Level::Error) {
                errors.emplace_back(text);
            }
        });
    }
    void TearDown() override {
        platform::Log::setSink({});
        // commonCallback is shared by all gateways and a test's lambda refers to its locals, so it
        // must not outlive the test.
        Gateway::commonCallback = nullptr;
        // The message is evaluated only when the check fails, so front() is not called on an empty
        // list.
        EXPECT_TRUE(errors.empty()) << errors.front();
    }

    std::string url() const { return standin_->baseUrl() + "gateway.php"; }
    json log() const { return standin_->log("/gateway.php"); }

    // The second argument bounds the wait; the callers assert the result, so an answer that never
    // comes fails the test.
    bool runUntil(const std::function<bool()>& done) { return loop.runUntil(done, 15000); }

    platform::Loop loop{std::make_shared<platform::FakeClock>()};
    std::vector<std::string> errors;
};

// A list of [name, value] pairs, not an object, so the order in which the fields were sent can be
// checked.
json formOf(const json& entry) {
    return entry.at("form");
}

// The first match wins; nullopt tells an absent header from an empty one.
std::optional<std::string> headerOf(const json& entry, const std::string& name) {
    for (const auto& header : entry.at("headers")) {
        if (platform::HttpHeaders::sameName(header[0].get<std::string>(), name)) {
            return header[1].get<std::string>();
        }
    }
    return std::nullopt;
}

// The parameters travel as one JSON array in a single field. A whole double loses its fraction,
// 2.0 arriving as 2 while 2.5 stays, a call without parameters sends [], and the & and = inside a
// text survive the form encoding.
TEST_F(GatewayTest, PostsActionAndParamsInOrder) {
    standin_->script("Load_get_datas", {{"ok", 1}}, 3);
    ProbeGateway gateway(url());
    Answers answers;
    gateway.executeWithCallback("Load_get_datas", answers.callback());
    gateway.executeWithCallback("Load_get_datas", answers.callback(), {5, json{{"a", 1}}});
    gateway.executeWithCallback("Load_get_datas", answers.callback(),
                                {2.0, "t\u00e9 & =", true, nullptr, json::array({1, 2.5}), -0.5});
    // Nothing is answered inside the calls themselves; the three requests wait for the loop.
    EXPECT_EQ(gateway.pendingWithCallback(), 3u);
    ASSERT_TRUE(runUntil([&] { return answers.got.size() == 3; }));

    json entries = log();
    ASSERT_EQ(entries.size(), 3u);
    std::vector<std::string> params;
    for (const auto& entry : entries) {
        params.push_back(formOf(entry).at(1).at(1).get<std::string>());
    }
    std::sort(params.begin(), params.end()); // the three requests may arrive in any order
    EXPECT_EQ(params, (std::vector<std::string>{"[2,\"t\u00e9 & =\",true,null,[1,2.5],-0.5]", "[5,{\"a\":1}]", "[]"}));
    for (const auto& entry : entries) {
        // Exactly the two fields, in this order; no session without the session switched on.
        const json form = formOf(entry);
        ASSERT_EQ(form.size(), 2u) << entry.dump();
        EXPECT_EQ(form[0], json::array({"action", "Load_get_datas"}));
        EXPECT_EQ(form[1][0], "params");
        EXPECT_EQ(entry["method"], "POST");
        EXPECT_EQ(entry["query"], "");
        EXPECT_EQ(headerOf(entry, "Content-Type"), "application/x-www-form-urlencoded");
        EXPECT_FALSE(headerOf(entry, "Cookie").has_value());
    }
    for (const auto& answer : answers.got) {
        EXPECT_EQ(answer, json({{"ok", 1}}));
    }
    EXPECT_EQ(gateway.pending(), 0u);
    EXPECT_EQ(gateway.pendingWithCallback(), 0u);
}

// The first form has two fields because no id is known yet. The id from the answer's cookie then
// goes along as a third field, PHPSESSID, after the other two, and not as a Cookie header.
TEST_F(GatewayTest, CapturesTheSessionIdAndSendsItBack) {
    standin_->script("Game_tick", {{"n", 1}}, 3);
    ProbeGateway gateway(url(), true);
    Answers answers;
    EXPECT_FALSE(gateway.phpSessionId().has_value());
    gateway.executeWithCallback("Game_tick", answers.callback());
    ASSERT_TRUE(runUntil([&] { return answers.got.size() == 1; }));
    ASSERT_TRUE(gateway.phpSessionId().has_value());
    const std::string id = *gateway.phpSessionId();
    EXPECT_FALSE(id.empty());

    gateway.executeWithCallback("Game_tick", answers.callback(), {1});
    ASSERT_TRUE(runUntil([&] { return answers.got.size() == 2; }));
    // The second answer set no cookie (the session is known): the id stays.
    EXPECT_EQ(gateway.phpSessionId(), id);
    // The id is the one the server issued: sent back, it is a session there.
    json sessions = standin_->control("GET", "sessions");
    std::string dump = sessions.dump();
    EXPECT_NE(dump.find(id), std::string::npos) << dump;

    json entries = log();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(formOf(entries[0]).size(), 2u) << "no PHPSESSID before the first answer";
    json second = formOf(entries[1]);
    ASSERT_EQ(second.size(), 3u);
    EXPECT_EQ(second[0], json::array({"action", "Game_tick"}));
    EXPECT_EQ(second[1], json::array({"params", "[1]"}));
    EXPECT_EQ(second[2], json::array({"PHPSESSID", id}));
    EXPECT_FALSE(headerOf(entries[1], "Cookie").has_value());
}

// Two requests sent before any session existed each start one at the server; the first answer's session is kept, so a
// login sent with it is not left behind by the late answer of the other.
TEST_F(GatewayTest, ALateAnswerFromBeforeTheSessionDoesNotReplaceIt) {
    standin_->script("Slow", {{"n", 1}});
    standin_->script("Fast", {{"n", 2}});
    // The delay makes the answer to the first request the last to arrive.
    standin_->setFault({{"path", "/gateway.php"}, {"action", "Slow"}, {"kind", "delay"}, {"delayMs", 300}});
    // Sessions that already exist at the server are counted first, so the final check rests on the
    // difference alone.
    const std::size_t before = standin_->control("GET", "sessions")["sessions"].size();
    ProbeGateway gateway(url(), true);
    Answers answers;
    gateway.executeWithCallback("Slow", answers.callback());
    gateway.executeWithCallback("Fast", answers.callback());
    // At this point the fast answer has set the session, and the slow one is still on its way with
    // another id.
    ASSERT_TRUE(runUntil([&] { return answers.got.size() == 1; }));
    ASSERT_TRUE(gateway.phpSessionId().has_value());
    const std::string kept = *gateway.phpSessionId();
    ASSERT_TRUE(runUntil([&] { return answers.got.size() == 2; }));
    EXPECT_EQ(gateway.phpSessionId(), kept);
    // Each answer carried an id of its own; the server keeps a session for the one that comes back.
    gateway.executeWithCallback("Fast", answers.callback());
    ASSERT_TRUE(runUntil([&] { return answers.got.size() == 3; }));
    EXPECT_EQ(gateway.phpSessionId(), kept);
    json sessions = standin_->control("GET", "sessions")["sessions"];
    ASSERT_EQ(sessions.size(), before + 1);
    EXPECT_EQ(sessions.back()["id"], kept);
}

// With the flag off, the first answer leaves no id behind and the second request again carries
// just action and params.
TEST_F(GatewayTest, WithoutSessionNeverSendsOrReadsTheId) {
    standin_->script("Game_tick", {{"n", 1}}, 2);
    ProbeGateway gateway(url(), false);
    Answers answers;
    gateway.executeWithCallback("Game_tick", answers.callback());
    ASSERT_TRUE(runUntil([&] { return answers.got.size() == 1; }));
    gateway.executeWithCallback("Game_tick", answers.callback());
    ASSERT_TRUE(runUntil([&] { return answers.got.size() == 2; }));
    EXPECT_FALSE(gateway.phpSessionId().has_value());
    for (const auto& entry : log()) {
        EXPECT_EQ(formOf(entry).size(), 2u);
    }
}

// The first request is held for 400 ms, so its answer comes second. Callbacks belong to their
// requests, not to the order of arrival.
TEST_F(GatewayTest, AnswersInReverseOrderReachTheirOwnCallbacks) {
    standin_->script("First", {{"n", 1}});
    standin_->script("Second", {{"n", 2}});
    standin_->setFault({{"path", "/gateway.php"}, {"action", "First"}, {"kind", "delay"}, {"delayMs", 400}});
    ProbeGateway gateway(url());
    std::vector<std::string> trace;
    gateway.executeWithCallback("First", [&](const json& a) { trace.push_back("first:" + a.dump()); });
    gateway.executeWithCallback("Second", [&](const json& a) { trace.push_back("second:" + a.dump()); });
    ASSERT_TRUE(runUntil([&] { return trace.size() == 2; }));
    EXPECT_EQ(trace, (std::vector<std::string>{"second:{\"n\":2}", "first:{\"n\":1}"}));
    EXPECT_EQ(gateway.pending(), 0u);
}

// Without a callback the parsed answer arrives as the data of one event on the gateway.
// GATEWAY_INITIALIZED is not dispatched along with it.
TEST_F(GatewayTest, ExecuteDispatchesOneGatewayEvent) {
    standin_->script("Load_get_defines", {{"defines", {{"TICK_AMIS_PERIODE", 3000}}}});
    ProbeGateway gateway(url());
    std::vector<json> events;
    gateway.addEventListener(GatewayEvent::GATEWAY, [&](platform::Event& e) {
        auto* ge = dynamic_cast<GatewayEvent*>(&e);
        // On failure this leaves only the lambda; events then stays empty and the wait below fails
        // the test.
        ASSERT_NE(ge, nullptr);
        EXPECT_EQ(e.type(), "gateway");
        EXPECT_FALSE(e.bubbles());
        EXPECT_FALSE(e.cancelable());
        events.push_back(ge->data);
    });
    int initialized = 0;
    gateway.addEventListener(GatewayEvent::GATEWAY_INITIALIZED, [&](platform::Event&) { ++initialized; });
    gateway.execute("Load_get_defines");
    EXPECT_EQ(gateway.pendingWithout(), 1u);
    ASSERT_TRUE(runUntil([&] { return !events.empty(); }));
    // A second wait, as the event may be dispatched before the request is taken off the list.
    EXPECT_TRUE(runUntil([&] { return gateway.pending() == 0; }));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], json({{"defines", {{"TICK_AMIS_PERIODE", 3000}}}}));
    EXPECT_EQ(initialized, 0);
    EXPECT_EQ(gateway.pendingWithout(), 0u);
    EXPECT_STREQ(GatewayEvent::GATEWAY_INITIALIZED, "gateway_initialized");
}

// The hook runs last, and for errno 10 as an integer, as the text "10" or as 10.0. With 0, 11,
// null or a text that is no number only the callback and the common callback run.
TEST_F(GatewayTest, ErrnoTenRunsCallbackThenCommonThenHook) {
    struct Case {
        json errnoValue;
        bool hook;
    };
    const Case cases[] = {{10, true},   {"10", true}, {10.0, true},     {0, false},
                          {"0", false}, {11, false},  {nullptr, false}, {"ten", false}};
    for (const auto& c : cases) {
        standin_->script("Player_get", {{"errno", c.errnoValue}});
        ProbeGateway gateway(url());
        std::vector<std::string> trace;
        Gateway::commonCallback = [&](const json&) { trace.push_back("common"); };
        gateway.setUserNotConnectedCB([&](const json& a) { trace.push_back("hook:" + a["errno"].dump()); });
        gateway.executeWithCallback("Player_get", [&](const json&) { trace.push_back("callback"); });
        // Two entries are due in every case. Waiting for the request to end as well gives the hook
        // its chance to run, wanted or not.
        ASSERT_TRUE(runUntil([&] { return trace.size() >= 2 && gateway.pending() == 0; }));
        std::vector<std::string> expected{"callback", "common"};
        if (c.hook) {
            expected.push_back("hook:" + c.errnoValue.dump());
        }
        EXPECT_EQ(trace, expected) << c.errnoValue.dump();
    }
    // A request without callback reaches neither the common callback nor the hook.
    standin_->script("Player_get", {{"errno", 10}});
    ProbeGateway gateway(url());
    int calls = 0;
    Gateway::commonCallback = [&](const json&) { ++calls; };
    gateway.setUserNotConnectedCB([&](const json&) { ++calls; });
    int events = 0;
    gateway.addEventListener(GatewayEvent::GATEWAY, [&](platform::Event&) { ++events; });
    // The answer holds errno 10 again, but without a callback it becomes an event and nothing
    // more.
    gateway.execute("Player_get");
    ASSERT_TRUE(runUntil([&] { return events == 1; }));
    EXPECT_EQ(calls, 0);
}

// A loopback server that answers each connection with one canned HTTP answer, for answers the
// stand-in never gives (an empty 200 body, header names in odd case).
class CannedServer {
public:
    // The zeroed address asks for port 0, which lets the system choose a free one; getsockname
    // reads the choice back for url(). The thread starts last, when the socket is already
    // listening.
    explicit CannedServer(std::string answer) : answer_(std::move(answer)) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
        socklen_t len = sizeof(addr);
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        EXPECT_EQ(::listen(fd_, 8), 0);
        thread_ = std::thread([this] { serve(); });
    }
    // shutdown wakes the thread from its blocking accept, which then fails and ends serve().
    // Without that, join() could wait forever.
    ~CannedServer() {
        ::shutdown(fd_, SHUT_RDWR);
        ::close(fd_);
        thread_.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/gateway.php"; }

private:
    // Serves one connection at a time until accept fails. The whole request is read before the
    // answer goes out, because closing a socket with unread data can reset the connection and lose
    // the answer.
    void serve() {
        for (;;) {
            int client = ::accept(fd_, nullptr, nullptr);
            if (client < 0) {
                return;
            }
            std::string request;
            char buffer[4096];
            // npos stands for a total length not yet known; it is replaced once the blank line
            // after the headers has arrived.
            std::size_t need = std::string::npos;
            while (need == std::string::npos || request.size() < need) {
                ssize_t n = ::recv(client, buffer, sizeof(buffer), 0);
                if (n <= 0) {
                    break;
                }
                request.append(buffer, static_cast<std::size_t>(n));
                // Searches everything received so far, so a blank line split over two recv calls
                // is still found.
                std::size_t end = request.find("\r\n\r\n");
                if (need == std::string::npos && end != std::string::npos) {
                    std::size_t length = 0;
                    std::size_t at = request.find("Content-Length: ");
                    // The name must stand before the end of the headers, or the match could come
                    // from the body. Without this header the body counts as empty.
                    if (at != std::string::npos && at < end) {
                        // 16 is the length of the searched text with its colon and blank; stoul
                        // stops at the line end.
                        length = std::stoul(request.substr(at + 16));
                    }
                    // With the blank line at 180 and a body of 40 bytes the request is complete at
                    // 180 + 4 + 40 = 224.
                    need = end + 4 + length;
                }
            }
            ::send(client, answer_.data(), answer_.size(), MSG_NOSIGNAL);
            ::close(client);
        }
    }

    std::string answer_;
    int fd_ = -1;
    int port_ = 0;
    std::thread thread_;
};

// An empty body with status 200 still ends both requests: the callback gets null, and the request
// without a callback ends without an event.
TEST_F(GatewayTest, EmptyAnswerBodyCallsTheCallbackWithNull) {
    CannedServer server("HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    ProbeGateway gateway(server.url());
    std::vector<json> got;
    gateway.executeWithCallback("Game_tick", [&](const json& a) { got.push_back(a); });
    int events = 0;
    gateway.addEventListener(GatewayEvent::GATEWAY, [&](platform::Event&) { ++events; });
    gateway.execute("Game_tick");
    ASSERT_TRUE(runUntil([&] { return gateway.pending() == 0; }));
    ASSERT_EQ(got.size(), 1u);
    EXPECT_TRUE(got[0].is_null());
    EXPECT_EQ(events, 0);
}

// The first cookie header holds another cookie and must not end the search; the second one gives
// the id.
TEST_F(GatewayTest, SessionCookieHeaderInAnyCase) {
    CannedServer server("HTTP/1.1 200 OK\r\nset-cookie: theme=dark; path=/\r\n"
                        "SET-COOKIE: PHPSESSID=lower7; path=/\r\nContent-Type: application/json\r\n"
                        "Content-Length: 8\r\nConnection: close\r\n\r\n{\"ok\":1}");
    ProbeGateway gateway(server.url(), true);
    std::vector<json> got;
    gateway.executeWithCallback("Game_tick", [&](const json& a) { got.push_back(a); });
    ASSERT_TRUE(runUntil([&] { return got.size() == 1; }));
    EXPECT_EQ(got[0], json({{"ok", 1}}));
    EXPECT_EQ(gateway.phpSessionId(), "lower7");
}

// Discarding forgets the requests without a callback but does not stop their transfers, so the
// event still comes.
TEST_F(GatewayTest, DiscardedRequestsStillAnswer) {
    standin_->script("Game_tick", {{"n", 1}});
    ProbeGateway gateway(url());
    int events = 0;
    gateway.addEventListener(GatewayEvent::GATEWAY, [&](platform::Event&) { ++events; });
    gateway.execute("Game_tick");
    gateway.discardAllRequests();
    EXPECT_EQ(gateway.pendingWithout(), 0u);
    EXPECT_EQ(gateway.pending(), 1u); // not cancelled
    ASSERT_TRUE(runUntil([&] { return events == 1; }));
    EXPECT_EQ(gateway.pending(), 0u);
}

// The request has to be dropped even when its callback throws; otherwise pending() would stay at 1
// and the wait would fail.
TEST_F(GatewayTest, ThrowingCallbackLeavesNoRequestBehind) {
    standin_->script("Game_tick", {{"n", 1}});
    ProbeGateway gateway(url());
    gateway.executeWithCallback("Game_tick", [](const json&) { throw platform::Error("rat\u00e9"); });
    ASSERT_TRUE(runUntil([&] { return gateway.pending() == 0; }));
    EXPECT_EQ(gateway.pendingWithCallback(), 0u);
    // The loop caught and logged it; nothing else failed.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("rat\u00e9"), std::string::npos);
    // Takes out the expected error, which TearDown would otherwise report.
    errors.clear();
}

// Binds a port, reads its number and closes the socket without ever listening on it, so a
// connection there finds no server.
int closedPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
    socklen_t len = sizeof(addr);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

// Whatever goes wrong, the callback gets null exactly once, and neither an event nor the common
// callback follows. A 404 with a valid JSON body is a failure too: the status decides, not the
// body.
TEST_F(GatewayTest, EveryFailureCallsTheCallbackWithNullOnce) {
    // Shorter than the 3000 ms the hanging case may last, so the client gives up first.
    platform::Settings::instance().set("http.timeoutMs", 500);
    struct Case {
        const char* what;
        json fault; // empty: none
        bool deadServer = false;
    };
    const Case cases[] = {
        {"not JSON", {{"kind", "notJson"}}},
        {"not JSON with an error status", {{"kind", "notJson"}, {"status", 500}}},
        {"blank body", {{"kind", "notJson"}, {"body", " \r\n"}}},
        {"HTTP 500", {{"kind", "status"}, {"status", 500}}},
        {"HTTP 404 with JSON", {{"kind", "status"}, {"status", 404}, {"body", "{\"error\":1}"}}},
        {"unavailable", {{"kind", "unavailable"}}},
        {"time-out", {{"kind", "hang"}, {"maxMs", 3000}}},
        {"network failure", json(), true},
    };
    for (const auto& c : cases) {
        // Each case starts without the fault of the one before.
        standin_->clearFaults();
        if (!c.fault.is_null()) {
            json fault = c.fault;
            fault["path"] = "/gateway.php";
            // Two, because each case sends one request with a callback and one without.
            fault["times"] = 2;
            standin_->setFault(fault);
        }
        std::string target = c.deadServer ? "http://127.0.0.1:" + std::to_string(closedPort()) + "/gateway.php" : url();
        ProbeGateway gateway(target, true);
        // A known id to begin with, so that a failure which cleared or replaced it would show.
        gateway.setSessionId("kept");
        int commons = 0;
        Gateway::commonCallback = [&](const json&) { ++commons; };
        std::vector<json> got;
        gateway.executeWithCallback("Game_tick", [&](const json& a) { got.push_back(a); });
        int events = 0;
        gateway.addEventListener(GatewayEvent::GATEWAY, [&](platform::Event&) { ++events; });
        gateway.execute("Game_tick"); // a request without callback gets no notice
        ASSERT_TRUE(runUntil([&] { return gateway.pending() == 0; })) << c.what;
        ASSERT_EQ(got.size(), 1u) << c.what;
        EXPECT_TRUE(got[0].is_null()) << c.what;
        EXPECT_EQ(commons, 0) << c.what;
        EXPECT_EQ(gateway.pendingWithCallback(), 0u);
        EXPECT_EQ(gateway.pendingWithout(), 0u);
        EXPECT_EQ(gateway.phpSessionId(), "kept") << c.what;
        EXPECT_EQ(events, 0) << c.what;
    }
    // The settings are shared by the whole process, so the short time-out is removed for the tests
    // that follow.
    platform::Settings::instance().erase("http.timeoutMs");
}

// The cookie's name ends at the first equals sign and must match as a whole once blanks are
// trimmed, so XPHPSESSID=bad and a=PHPSESSID=bad leave the id alone. An empty value, sent to
// delete a cookie, does too. Of two session cookies the first counts.
TEST_F(GatewayTest, SessionIdOnlyFromTheSessionCookie) {
    using H = platform::HttpHeaders;
    struct Case {
        const char* what;
        std::optional<std::string> before;
        H headers;
        std::optional<std::string> after;
    };
    const Case cases[] = {
        {"first cookie", std::nullopt, H{{"Set-Cookie", "PHPSESSID=xyz; path=/; HttpOnly"}}, "xyz"},
        {"header name in lower case", std::nullopt, H{{"set-cookie", "PHPSESSID=abc"}}, "abc"},
        {"header name in upper case", "old", H{{"SET-COOKIE", "PHPSESSID=NEW1; path=/"}}, "NEW1"},
        {"another cookie keeps the id", "old", H{{"Set-Cookie", "lang=fr; path=/"}}, "old"},
        {"another cookie leaves no id", std::nullopt, H{{"Set-Cookie", "lang=fr"}}, std::nullopt},
        {"other cookie first", "old", H{{"Set-Cookie", "a=1"}, {"Set-Cookie", "PHPSESSID=s2; path=/"}}, "s2"},
        {"first session cookie wins", "old", H{{"Set-Cookie", "PHPSESSID=one"}, {"Set-Cookie", "PHPSESSID=two"}},
         "one"},
        {"no Set-Cookie", "old", H{{"Content-Type", "application/json"}}, "old"},
        {"a name that only contains it", "old", H{{"Set-Cookie", "XPHPSESSID=bad"}}, "old"},
        {"an attribute value that contains it", "old", H{{"Set-Cookie", "a=PHPSESSID=bad"}}, "old"},
        {"empty value", "old", H{{"Set-Cookie", "PHPSESSID=; expires=Thu, 01 Jan 1970 00:00:00 GMT"}}, "old"},
        {"blanks around", "old", H{{"Set-Cookie", "  PHPSESSID = id7 ;path=/"}}, "id7"},
        {"cookie header is not Set-Cookie", "old", H{{"Cookie", "PHPSESSID=bad"}}, "old"},
    };
    for (const auto& c : cases) {
        // The list goes straight to the handler, without a request. An id already held is replaced
        // this way, as old by NEW1, unlike with the late answer of a request sent before the
        // session existed.
        ProbeGateway gateway(url(), true);
        gateway.setSessionId(c.before);
        gateway.headers(c.headers);
        EXPECT_EQ(gateway.phpSessionId(), c.after) << c.what;
    }
}

// The delay keeps both transfers open until the gateway goes out of scope. Its destructor has to
// end them, or an answer could still reach a gateway that is gone.
TEST_F(GatewayTest, DestroyedGatewayCancelsItsRequests) {
    standin_->setFault({{"path", "/gateway.php"}, {"kind", "delay"}, {"delayMs", 300}});
    int calls = 0;
    {
        ProbeGateway gateway(url());
        gateway.executeWithCallback("Game_tick", [&](const json&) { ++calls; });
        gateway.execute("Game_tick");
        // The count belongs to the shared HttpClient, so it is exact only while no other gateway
        // has a transfer running.
        EXPECT_EQ(platform::HttpClient::instance().activeTransfers(), 2u);
    }
    EXPECT_EQ(platform::HttpClient::instance().activeTransfers(), 0u);
    // One more turn would deliver an answer that was already queued; the callback must stay
    // uncalled.
    loop.turn();
    EXPECT_EQ(calls, 0);
}

} // namespace
