#include "NetTestServer.h"

#include "platform/core/Error.h"
#include "platform/core/Log.h"
#include "platform/events/IOErrorEvent.h"
#include "platform/events/ProgressEvent.h"
#include "platform/events/SecurityErrorEvent.h"
#include "platform/net/HTTPStatusEvent.h"
#include "platform/net/HttpClient.h"
#include "platform/net/HttpCookie.h"
#include "platform/net/URLLoader.h"
#include "platform/net/URLRequestDefaults.h"
#include "platform/time/Loop.h"
#include "platform/time/RealClock.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace platform;
using nettest::LoopbackServer;
using nettest::SettingScope;

// A door that server threads wait at until the test opens it (or a few seconds pass, so that a
// failing test never hangs).
class Gate {
public:
    void open() {
        std::lock_guard lock(mutex_);
        open_ = true;
        cv_.notify_all();
    }
    bool wait(std::chrono::milliseconds limit = std::chrono::milliseconds(5000)) {
        std::unique_lock lock(mutex_);
        return cv_.wait_for(lock, limit, [this] { return open_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    bool open_ = false;
};

// What one loader reported, as a trace of event types and the details a test checks.
struct Recorder {
    explicit Recorder(URLLoader& loader) {
        for (const char* type : {Event::OPEN, HTTPStatusEvent::HTTP_RESPONSE_STATUS, ProgressEvent::PROGRESS,
                                 Event::COMPLETE, IOErrorEvent::IO_ERROR, SecurityErrorEvent::SECURITY_ERROR}) {
            loader.addEventListener(type, [this](Event& e) { note(e); });
        }
    }

    void note(Event& e) {
        events.push_back(e.type());
        threads.push_back(std::this_thread::get_id());
        if (auto* s = dynamic_cast<HTTPStatusEvent*>(&e)) {
            status = s->status;
            headers = s->responseHeaders;
        } else if (auto* p = dynamic_cast<ProgressEvent*>(&e)) {
            progress.emplace_back(p->bytesLoaded, p->bytesTotal);
        } else if (auto* err = dynamic_cast<ErrorEvent*>(&e)) {
            errorText = err->text;
            errorID = err->errorID;
        }
        if (e.type() == Event::COMPLETE || e.type() == IOErrorEvent::IO_ERROR ||
            e.type() == SecurityErrorEvent::SECURITY_ERROR) {
            ++ended;
        }
    }

    // The trace with runs of progress events folded into one.
    std::string trace() const {
        std::string out;
        std::string previous;
        for (const auto& type : events) {
            if (type == previous && type == ProgressEvent::PROGRESS) {
                continue;
            }
            out += (out.empty() ? "" : " ") + type;
            previous = type;
        }
        return out;
    }

    std::vector<std::string> events;
    std::vector<std::thread::id> threads;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> progress;
    int status = 0;
    HttpHeaders headers;
    std::string errorText;
    int errorID = 0;
    int ended = 0;
};

struct HttpFixture : testing::Test {
    std::shared_ptr<RealClock> clock = std::make_shared<RealClock>();
    Loop loop{clock};
    // Made before the server, so that they outlive its worker threads: a worker may reach its gate only
    // after the test body has ended (the client gave up on it long before).
    std::deque<Gate> gates;
    LoopbackServer server;
    std::thread::id loopThread = std::this_thread::get_id();

    // Runs before the members go: no worker is left waiting when the server stops.
    ~HttpFixture() override {
        for (Gate& gate : gates) {
            gate.open();
        }
    }

    // A gate for server handlers; it lives as long as the fixture.
    Gate& gate() { return gates.emplace_back(); }

    void SetUp() override {
        loop.makeCurrent();
        HttpClient::instance().clearCookies();
    }

    bool waitFor(const std::function<bool()>& done, double ms = 8000) { return loop.runUntil(done, ms); }

    std::shared_ptr<URLLoader> load(URLRequest request) {
        auto loader = std::make_shared<URLLoader>();
        loader->load(request);
        return loader;
    }
};

TEST_F(HttpFixture, OverlappingRequestsAnsweredInReverseOrderEachReachTheirOwnListenersOnTheLoopThread) {
    Gate& secondAnswered = gate();
    server.http().Get("/answer", [&](const httplib::Request& req, httplib::Response& res) {
        std::string who = req.get_param_value("who");
        if (who == "first") {
            // Held back until the client has the second answer in hand.
            secondAnswered.wait();
        }
        res.set_content("answer for " + who, "text/plain");
    });

    URLRequest first(server.url("/answer"));
    first.data = URLVariables{{"who", "first"}};
    URLRequest second(server.url("/answer"));
    second.data = URLVariables{{"who", "second"}};

    URLLoader a;
    URLLoader b;
    std::vector<std::string> completions;
    std::vector<std::thread::id> threads;
    a.addEventListener(Event::COMPLETE, [&](Event&) {
        completions.push_back("a:" + a.data());
        threads.push_back(std::this_thread::get_id());
    });
    b.addEventListener(Event::COMPLETE, [&](Event&) {
        completions.push_back("b:" + b.data());
        threads.push_back(std::this_thread::get_id());
        secondAnswered.open();
    });
    a.load(first);
    b.load(second);
    EXPECT_EQ(HttpClient::instance().activeTransfers(), 2u);

    ASSERT_TRUE(waitFor([&] { return completions.size() == 2; }));
    EXPECT_EQ(completions, (std::vector<std::string>{"b:answer for second", "a:answer for first"}));
    EXPECT_EQ(threads, (std::vector<std::thread::id>{loopThread, loopThread}));
    EXPECT_EQ(HttpClient::instance().activeTransfers(), 0u);
}

TEST_F(HttpFixture, DownloadSendsStatusAndHeadersBeforeTheBodyThenProgressThenComplete) {
    constexpr std::size_t kSize = 200000;
    constexpr std::size_t kChunk = 50000;
    Gate& statusSeen = gate();
    server.http().Get("/file.png", [&](const httplib::Request&, httplib::Response& res) {
        res.set_header("X-Filemtime", "1234");
        res.set_header("Set-Cookie", "PHPSESSID=abc; path=/");
        res.set_header("Set-Cookie", "lang=fr");
        res.set_content_provider(kSize, "image/png", [&](std::size_t offset, std::size_t, httplib::DataSink& sink) {
            if (offset == 0 && !statusSeen.wait()) {
                // The body never starts before the client has shown the headers.
                return false;
            }
            std::string chunk(std::min(kChunk, kSize - offset), static_cast<char>('a' + offset / kChunk));
            sink.write(chunk.data(), chunk.size());
            return true;
        });
    });

    auto loader = std::make_shared<URLLoader>();
    Recorder rec(*loader);
    loader->addEventListener(HTTPStatusEvent::HTTP_RESPONSE_STATUS, [&](Event&) { statusSeen.open(); });
    loader->load(URLRequest(server.url("/file.png")));
    ASSERT_TRUE(waitFor([&] { return rec.ended == 1; }));

    EXPECT_EQ(rec.trace(), "open httpResponseStatus progress complete");
    EXPECT_EQ(rec.status, 200);
    EXPECT_EQ(rec.headers.value("x-filemtime"), "1234");
    EXPECT_EQ(rec.headers.value("CONTENT-LENGTH"), std::to_string(kSize));
    EXPECT_EQ(rec.headers.getAll("set-cookie").size(), 2u);
    EXPECT_EQ(HttpCookie::find(rec.headers, "PHPSESSID"), "abc");
    ASSERT_FALSE(rec.progress.empty());
    for (std::size_t i = 0; i < rec.progress.size(); ++i) {
        EXPECT_EQ(rec.progress[i].second, kSize);
        if (i > 0) {
            EXPECT_GT(rec.progress[i].first, rec.progress[i - 1].first);
        }
    }
    EXPECT_EQ(rec.progress.back().first, kSize);
    ASSERT_EQ(loader->data().size(), kSize);
    EXPECT_EQ(loader->data().front(), 'a');
    EXPECT_EQ(loader->data().back(), 'd');
    EXPECT_EQ(loader->bytesLoaded(), kSize);
    for (auto id : rec.threads) {
        EXPECT_EQ(id, loopThread);
    }
}

TEST_F(HttpFixture, HeadAsksForHeadersOnlyAndPostSendsTheFormInTheCallersOrder) {
    std::mutex mutex;
    std::vector<std::string> methods;
    std::string body;
    std::string contentType;
    server.http().Get("/page", [&](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard lock(mutex);
        methods.push_back(req.method);
        res.set_content("hello", "text/plain");
    });
    server.http().Post("/form", [&](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard lock(mutex);
        methods.push_back(req.method);
        body = req.body;
        contentType = req.get_header_value("Content-Type");
        res.set_content("{}", "application/json");
    });

    auto head = std::make_shared<URLLoader>();
    Recorder headRec(*head);
    head->load(URLRequest(server.url("/page"), URLRequestMethod::HEAD));

    URLRequest post(server.url("/form"), URLRequestMethod::POST);
    URLVariables form;
    form.add("action", "Load_get_datas").add("z", "1").add("a", "x y&=\xC3\xA9+").add("empty", "").add("z", "2");
    post.data = form;
    auto poster = std::make_shared<URLLoader>();
    Recorder postRec(*poster);
    poster->load(post);

    ASSERT_TRUE(waitFor([&] { return headRec.ended == 1 && postRec.ended == 1; }));
    EXPECT_EQ(headRec.trace(), "open httpResponseStatus complete");
    EXPECT_EQ(headRec.status, 200);
    EXPECT_EQ(headRec.headers.value("Content-Length"), "5");
    EXPECT_TRUE(head->data().empty());

    EXPECT_EQ(postRec.events.back(), Event::COMPLETE);
    std::lock_guard lock(mutex);
    EXPECT_EQ(body, "action=Load_get_datas&z=1&a=x%20y%26%3D%C3%A9%2B&empty=&z=2");
    EXPECT_EQ(contentType, "application/x-www-form-urlencoded");
    std::sort(methods.begin(), methods.end());
    EXPECT_EQ(methods, (std::vector<std::string>{"HEAD", "POST"}));
}

// A port that accepts connections (the kernel completes them) but never answers.
struct SilentPort {
    SilentPort() {
        fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 8) != 0 ||
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            ADD_FAILURE() << "cannot make a silent port";
        }
        port = ntohs(address.sin_port);
    }
    ~SilentPort() { ::close(fd); }
    int fd = -1;
    int port = 0;
};

TEST_F(HttpFixture, EveryTransferEndsByTimeOutWhenTheServerFallsSilent) {
    SettingScope timeout("http.timeoutMs", 300);
    SilentPort silent;
    Gate& release = gate();
    server.http().Get("/stalls", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content_provider(100, "text/plain", [&](std::size_t, std::size_t, httplib::DataSink& sink) {
            sink.write("12345", 5);
            release.wait();
            return false;
        });
    });

    auto silentLoader = load(URLRequest("http://127.0.0.1:" + std::to_string(silent.port) + "/x"));
    Recorder silentRec(*silentLoader);
    auto stalled = load(URLRequest(server.url("/stalls")));
    Recorder stalledRec(*stalled);
    // The request's own time-out wins over the setting.
    SettingScope longTimeout("http.timeoutMs", 600000);
    URLRequest own("http://127.0.0.1:" + std::to_string(silent.port) + "/own");
    own.timeoutMs = 200;
    auto ownLoader = load(own);
    Recorder ownRec(*ownLoader);

    bool ended = waitFor([&] { return silentRec.ended + stalledRec.ended + ownRec.ended == 3; });
    release.open();
    ASSERT_TRUE(ended);
    EXPECT_EQ(silentRec.trace(), "open ioError");
    EXPECT_NE(silentRec.errorText.find("timed out"), std::string::npos) << silentRec.errorText;
    EXPECT_EQ(silentRec.errorID, IOErrorEvent::kStreamError);
    EXPECT_EQ(stalledRec.trace(), "open httpResponseStatus progress ioError");
    EXPECT_NE(stalledRec.errorText.find("timed out"), std::string::npos) << stalledRec.errorText;
    EXPECT_EQ(ownRec.trace(), "open ioError");
    EXPECT_FALSE(silentLoader->loading());
}

TEST_F(HttpFixture, FailuresEndWithIoErrorAndTheStatusWhenThereWasOne) {
    server.http().Get("/missing", [](const httplib::Request&, httplib::Response& res) {
        res.status = 404;
        res.set_content("no such page", "text/plain");
    });
    server.http().Get("/big", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(std::string(5000, 'x'), "text/plain");
    });
    SettingScope cap("http.maxResponseBytes", 1000);
    int closedPort = 0;
    {
        SilentPort gone;
        closedPort = gone.port;
    }

    struct Case {
        std::string url;
        std::string trace;
        std::string says;
    };
    const std::vector<Case> cases = {
        {server.url("/missing?token=secret1"), "open httpResponseStatus progress ioError", "HTTP 404"},
        {server.url("/big?token=secret2"), "open httpResponseStatus ioError", "too large"},
        {"http://127.0.0.1:" + std::to_string(closedPort) + "/?token=secret3", "open ioError", "Stream Error"},
        {"file:///etc/passwd?token=secret4", "open ioError", "Stream Error"},
        {"http://", "open ioError", "Stream Error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        auto loader = load(URLRequest(c.url));
        Recorder rec(*loader);
        ASSERT_TRUE(waitFor([&] { return rec.ended == 1; }));
        EXPECT_EQ(rec.trace(), c.trace);
        EXPECT_NE(rec.errorText.find(c.says), std::string::npos) << rec.errorText;
        // Error texts name the address without its query: it may carry a token.
        EXPECT_EQ(rec.errorText.find("secret"), std::string::npos) << rec.errorText;
    }
}

TEST_F(HttpFixture, AnUnknownMethodOrAHeaderWithALineBreakIsRefusedAtOnce) {
    URLRequest put(server.url("/"), "PUT");
    EXPECT_THROW(load(put), Error);
    URLRequest smuggle(server.url("/"));
    smuggle.requestHeaders.push_back({"X-Note", "a\r\nX-Injected: 1"});
    EXPECT_THROW(load(smuggle), Error);
    EXPECT_EQ(HttpClient::instance().activeTransfers(), 0u);
}

TEST_F(HttpFixture, AClosedOrDestroyedLoaderSendsNothingMore) {
    Gate& release = gate();
    server.http().Get("/slow", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content_provider(10, "text/plain", [&](std::size_t, std::size_t, httplib::DataSink& sink) {
            release.wait();
            sink.write("0123456789", 10);
            return true;
        });
    });

    auto closed = load(URLRequest(server.url("/slow")));
    Recorder closedRec(*closed);
    // Destroyed by its own listener, in the middle of its events.
    auto destroyed = load(URLRequest(server.url("/slow")));
    Recorder destroyedRec(*destroyed);
    destroyed->addEventListener(HTTPStatusEvent::HTTP_RESPONSE_STATUS, [&](Event&) { destroyed.reset(); });

    ASSERT_TRUE(waitFor([&] { return destroyedRec.events.size() == 2 && closedRec.events.size() == 2; }));
    closed->close();
    EXPECT_FALSE(closed->loading());
    release.open();
    // A third transfer through the same client shows the others are gone, not merely late.
    server.http().Get("/after",
                      [](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/plain"); });
    auto after = load(URLRequest(server.url("/after")));
    Recorder afterRec(*after);
    ASSERT_TRUE(waitFor([&] { return afterRec.ended == 1; }));
    EXPECT_EQ(closedRec.trace(), "open httpResponseStatus");
    EXPECT_EQ(destroyedRec.trace(), "open httpResponseStatus");
    EXPECT_EQ(HttpClient::instance().activeTransfers(), 0u);
}

TEST_F(HttpFixture, CookiesThatAnswersSetGoBackToTheirSiteUnlessTheRequestOptsOut) {
    server.http().Get("/set", [](const httplib::Request&, httplib::Response& res) {
        res.set_header("Set-Cookie", "sid=abc123; Path=/; HttpOnly");
        res.set_content("set", "text/plain");
    });
    server.http().Get("/echo", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content(req.has_header("Cookie") ? req.get_header_value("Cookie") : "none", "text/plain");
    });
    auto get = [&](const std::string& path, bool manage) {
        URLRequest request(server.url(path));
        request.manageCookies = manage;
        auto loader = load(request);
        Recorder rec(*loader);
        EXPECT_TRUE(waitFor([&] { return rec.ended == 1; }));
        auto cookies = HttpCookie::fromHeaders(loader->responseHeaders());
        if (!cookies.empty()) {
            EXPECT_EQ(cookies[0].attribute("path"), "/");
            EXPECT_EQ(cookies[0].attribute("HttpOnly"), "");
        }
        return loader->data();
    };
    EXPECT_EQ(get("/echo", true), "none");
    EXPECT_EQ(get("/set", true), "set");
    EXPECT_EQ(get("/echo", true), "sid=abc123");
    EXPECT_EQ(get("/echo", false), "none");
    HttpClient::instance().clearCookies();
    EXPECT_EQ(get("/echo", true), "none");
}

struct HttpAuth : HttpFixture {
    std::vector<std::string> logLines;

    void SetUp() override {
        HttpFixture::SetUp();
        Log::setSink([this](Log::Level, std::string_view text) { logLines.emplace_back(text); });
        server.http().Get("/auth", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.has_header("Authorization") ? req.get_header_value("Authorization") : "none",
                            "text/plain");
        });
        server.http().Get("/elsewhere", [this](const httplib::Request&, httplib::Response& res) {
            res.set_redirect(server.url("/auth", "localhost"));
        });
        server.http().Get("/refused", [](const httplib::Request&, httplib::Response& res) {
            res.status = 401;
            res.set_content("no", "text/plain");
        });
    }
    void TearDown() override {
        URLRequestDefaults::clearLoginCredentials();
        Log::setSink(nullptr);
    }

    std::string seen(const std::string& url, bool authenticate = true) {
        URLRequest request(url);
        request.authenticate = authenticate;
        auto loader = load(request);
        Recorder rec(*loader);
        EXPECT_TRUE(waitFor([&] { return rec.ended == 1; }));
        return loader->data();
    }
};

TEST_F(HttpAuth, TheLoginGoesToItsOneHostOnlyAndIntoNoLogLine) {
    URLRequestDefaults::setLoginCredentialsForHost("127.0.0.1", "player", "pw-Zx9");
    const std::string basic = "Basic cGxheWVyOnB3LVp4OQ=="; // player:pw-Zx9

    EXPECT_EQ(seen(server.url("/auth")), basic);
    EXPECT_EQ(seen(server.url("/auth", "localhost")), "none");
    // A redirect to another host does not take the login along.
    EXPECT_EQ(seen(server.url("/elsewhere")), "none");
    EXPECT_EQ(seen(server.url("/auth"), false), "none");
    // Credentials written into an address never replace the configured ones.
    EXPECT_EQ(seen("http://intruder:url-pw-7@127.0.0.1:" + std::to_string(server.port()) + "/auth"), basic);
    // A refused login is a failure whose text holds no secret either.
    seen(server.url("/refused"));

    for (const auto& line : logLines) {
        EXPECT_EQ(line.find("pw-Zx9"), std::string::npos) << line;
        EXPECT_EQ(line.find("url-pw-7"), std::string::npos) << line;
    }
}

TEST_F(HttpAuth, WithoutALoginSetByTheAppTheSettingsServe) {
    SettingScope host("http.auth.host", "LOCALHOST");
    SettingScope user("http.auth.user", "u");
    SettingScope password("http.auth.password", "p");
    EXPECT_EQ(seen(server.url("/auth", "localhost")), "Basic dTpw");
    EXPECT_EQ(seen(server.url("/auth")), "none");
    URLRequestDefaults::setLoginCredentialsForHost("127.0.0.1", "x", "y");
    EXPECT_EQ(seen(server.url("/auth", "localhost")), "none");
    URLRequestDefaults::setAuthenticate(false);
    EXPECT_EQ(seen(server.url("/auth")), "none");
    URLRequestDefaults::setAuthenticate(true);
    EXPECT_EQ(seen(server.url("/auth")), "Basic eDp5");
}

} // namespace
