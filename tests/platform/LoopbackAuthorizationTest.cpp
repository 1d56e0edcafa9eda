/*
 * Checks a browser sign-in that ends with a redirect to a listener on the local machine, with a
 * state and a PKCE challenge guarding it. The first tests cover the static helpers: reading the
 * redirect's request head and deriving the challenge. The fixture then runs the whole exchange,
 * with an opener that records the address instead of a browser and a plain socket that plays the
 * browser's part. Listener and client share one thread, so the loop has to turn while the client
 * waits for its answer.
 */
#include "platform/services/LoopbackAuthorization.h"

#include "platform/net/URLVariables.h"
#include "platform/services/RecordingOpener.h"
#include "platform/time/Loop.h"
#include "platform/time/RealClock.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <optional>
#include <string>

namespace {

using namespace platform;

TEST(LoopbackAuthorizationTest, TheRedirectsQueryIsReadStrictlyFromAGetOfItsPathOnly) {
    struct Case {
        std::string head;
        std::optional<LoopbackAuthorization::Fields> fields;
    };
    // No value means that the request is refused, while empty fields mean a valid request without
    // a query. Accepted queries have percent codes and plus signs decoded, empty pairs skipped,
    // and a name without "=" given an empty value. Refused are other methods and paths, broken
    // percent codes, empty names, control characters, other protocol versions and a head without
    // its closing blank line.
    const Case cases[] = {
        {"GET /?code=4%2F0Ab&state=x+y HTTP/1.1\r\nHost: h\r\n\r\n", {{{"code", "4/0Ab"}, {"state", "x y"}}}},
        {"GET /?error=access_denied&state=s&& HTTP/1.0\r\n\r\n", {{{"error", "access_denied"}, {"state", "s"}}}},
        {"GET / HTTP/1.1\r\n\r\n", LoopbackAuthorization::Fields{}},
        {"GET /?flag HTTP/1.1\r\n\r\n", {{{"flag", ""}}}},
        {"POST /?code=1 HTTP/1.1\r\n\r\n", std::nullopt},
        {"GET /favicon.ico HTTP/1.1\r\n\r\n", std::nullopt},
        {"GET //?code=1 HTTP/1.1\r\n\r\n", std::nullopt},
        {"GET /?code=%zz HTTP/1.1\r\n\r\n", std::nullopt},
        {"GET /?code=%4 HTTP/1.1\r\n\r\n", std::nullopt},
        {"GET /?=1 HTTP/1.1\r\n\r\n", std::nullopt},
        {"GET /?code=1 HTTP/2\r\n\r\n", std::nullopt},
        {"GET /?code=1\r\n\r\n", std::nullopt},
        {"GET /?code=1 HTTP/1.1", std::nullopt},
        {"GET /?c\x01=1 HTTP/1.1\r\n\r\n", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.head);
        EXPECT_EQ(LoopbackAuthorization::parseRedirect(c.head), c.fields);
    }
}

TEST(LoopbackAuthorizationTest, TheChallengeIsTheVerifiersS256) {
    // RFC 7636, appendix B.
    EXPECT_EQ(LoopbackAuthorization::challengeOf("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"),
              "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
    const std::string verifier = LoopbackAuthorization::randomText(32);
    // 32 bytes are 256 bits, and at 6 bits a character that takes 43 characters without padding.
    // This is also the shortest verifier that RFC 7636 allows.
    EXPECT_EQ(verifier.size(), 43u);
    EXPECT_EQ(verifier.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
              std::string::npos);
    EXPECT_NE(verifier, LoopbackAuthorization::randomText(32));
}

class Authorizing : public ::testing::Test {
protected:
    void SetUp() override { loop.makeCurrent(); }

    bool start() {
        // The callback only stores the result, so an empty optional means that it has not been
        // called since the last reset.
        return authorization.start("https://accounts.example/o/oauth2/auth", {{"client_id", "app"}},
                                   [this](const LoopbackAuthorization::Result& r) { result = r; });
    }
    // The query of the address the browser was sent to.
    URLVariables opened() const {
        const std::string url = opener->opened().back();
        return URLVariables(std::string_view(url).substr(url.find('?') + 1));
    }
    int port() const {
        const std::string& uri = authorization.redirectUri();
        // The number is read from behind the fixed prefix; std::stoi stops at the first character
        // that is not a digit, so a path after the port does no harm.
        return std::stoi(uri.substr(std::string("http://127.0.0.1:").size()));
    }
    // Sends the request to the listener and gives the status of its answer; -1 without one.
    int request(const std::string& head) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port()));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The kernel completes the connection for a listening socket, so this blocking call
        // returns before the loop has accepted anything. With no listener left it is refused at
        // once, which gives the -1.
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            ::close(fd);
            return -1;
        }
        ::send(fd, head.data(), head.size(), MSG_NOSIGNAL);
        std::string answer;
        bool closed = false;
        // The listener answers only while this loop runs, so a blocking read here would wait
        // forever. The condition polls instead: data is appended, zero bytes mean that the other
        // end has closed, and a negative result means nothing has come yet. The wait ends after
        // 5000 ms at the latest.
        loop.runUntil(
            [&] {
                char buffer[1024];
                const ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
                if (n > 0) {
                    answer.append(buffer, static_cast<std::size_t>(n));
                }
                closed = n == 0;
                return closed;
            },
            5000);
        ::close(fd);
        // In "HTTP/1.1 200 OK" the status is the three characters from position 9.
        return answer.rfind("HTTP/1.1 ", 0) == 0 ? std::stoi(answer.substr(9, 3)) : -1;
    }

    std::shared_ptr<RealClock> clock = std::make_shared<RealClock>();
    Loop loop{clock};
    std::shared_ptr<RecordingOpener> opener = std::make_shared<RecordingOpener>();
    // The recording opener stands in for the provided one as long as the fixture lives, so no test
    // starts a browser.
    ServiceProvider<Opener>::Scope scope{Opener::provider(), opener};
    LoopbackAuthorization authorization{loop};
    std::optional<LoopbackAuthorization::Result> result;
};

TEST_F(Authorizing, TheBrowserGoesToTheProviderWithTheLoopbackAddressTheStateAndTheChallenge) {
    ASSERT_TRUE(start());
    ASSERT_EQ(opener->opened().size(), 1u);
    // The caller's own parameters come first, and those that the class adds follow them.
    EXPECT_EQ(opener->opened()[0].rfind("https://accounts.example/o/oauth2/auth?client_id=app&", 0), 0u);
    const URLVariables query = opened();
    EXPECT_EQ(query.get("redirect_uri"), authorization.redirectUri());
    EXPECT_EQ(query.get("state"), authorization.state());
    EXPECT_EQ(query.get("code_challenge"), LoopbackAuthorization::challengeOf(authorization.codeVerifier()));
    EXPECT_EQ(query.get("code_challenge_method"), "S256");
    EXPECT_TRUE(authorization.waiting());
}

TEST_F(Authorizing, OnlyTheAnswerWithOurStateEndsItAndTheListenerClosesThen) {
    ASSERT_TRUE(start());
    // The state goes into a query, so it is escaped as a browser would send it back.
    const std::string state = URLVariables::escape(authorization.state());
    // A refused request gets its 400 but must not end the wait: each request that follows still
    // has to find the listener open.
    EXPECT_EQ(request("GET /?code=stolen&state=other HTTP/1.1\r\n\r\n"), 400);
    EXPECT_EQ(request("GET /?code=c HTTP/1.1\r\n\r\n"), 400) << "no state";
    EXPECT_EQ(request("GET /?state=" + state + " HTTP/1.1\r\n\r\n"), 400) << "neither a code nor an error";
    EXPECT_EQ(request("GET /favicon.ico HTTP/1.1\r\n\r\n"), 400);
    EXPECT_FALSE(result);
    EXPECT_EQ(request("GET /?code=4%2F0Ab&state=" + state + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"), 200);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->code, "4/0Ab");
    EXPECT_TRUE(result->error.empty());
    EXPECT_FALSE(authorization.waiting());
    EXPECT_EQ(request("GET /?code=again&state=" + state + " HTTP/1.1\r\n\r\n"), -1) << "nobody listens any more";
}

TEST_F(Authorizing, ARefusalComesAsTheProvidersErrorAndACancelledOneIsNeverAnswered) {
    ASSERT_TRUE(start());
    EXPECT_EQ(
        request("GET /?error=access_denied&state=" + URLVariables::escape(authorization.state()) + " HTTP/1.1\r\n\r\n"),
        200);
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->code.empty());
    EXPECT_EQ(result->error, "access_denied");

    // The earlier result is cleared so that the last check can tell whether the cancelled run
    // called back. The same object can be started again once its first run has ended.
    result.reset();
    ASSERT_TRUE(start());
    const std::string state = URLVariables::escape(authorization.state());
    authorization.cancel();
    // Even the right state gets no answer, because the connection itself fails. The helper still
    // reads the port from the redirect address, so that address has to stay readable after a
    // cancel.
    EXPECT_EQ(request("GET /?code=c&state=" + state + " HTTP/1.1\r\n\r\n"), -1);
    EXPECT_FALSE(result);
}

} // namespace
