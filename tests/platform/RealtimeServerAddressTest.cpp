// The "<host>:<port>" a real-time server hands its client to: only an address a socket can take gets through.
#include "platform/core/Error.h"
#include "platform/multiplayer/RealtimeClient.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::RealtimeClient;

// Port limits are tested on both sides: 1 and 65535 pass, 0 and 65536 do not, and trailing text
// after the digits is refused. An IPv6 host needs brackets, since in "::1:9339" the port cannot be
// told from the address. "localhost" is the one name accepted, and it comes back as 127.0.0.1.
TEST(RealtimeServerAddress, ANumericHostAndAPortAreTakenAndAnythingElseIsRefused) {
    struct Case {
        std::string text;
        std::string host; // empty: refused
        int port;
    };
    for (const Case& c : {Case{"127.0.0.1:9339", "127.0.0.1", 9339}, Case{"localhost:1", "127.0.0.1", 1},
                          Case{"[::1]:65535", "::1", 65535}, Case{"10.0.0.7:9339", "10.0.0.7", 9339},
                          Case{"127.0.0.1", "", 0}, Case{"127.0.0.1:", "", 0}, Case{"127.0.0.1:0", "", 0},
                          Case{"127.0.0.1:65536", "", 0}, Case{"127.0.0.1:-1", "", 0}, Case{"127.0.0.1:9339x", "", 0},
                          Case{"::1:9339", "", 0}, Case{"example.org:9339", "", 0}, Case{":9339", "", 0},
                          Case{"[::1:9339", "", 0}, Case{std::string(200, '1') + ":9339", "", 0}}) {
        // A refused row has no address to compare, so it ends after the throw check.
        if (c.host.empty()) {
            EXPECT_THROW(RealtimeClient::parseServerAddress(c.text), platform::Error) << c.text;
            continue;
        }
        const auto address = RealtimeClient::parseServerAddress(c.text);
        EXPECT_EQ(address.host, c.host) << c.text;
        EXPECT_EQ(address.port, c.port) << c.text;
    }
}

} // namespace
