#include "standin/RealtimeAddressFiles.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace standin {
namespace {

using nlohmann::json;

json report(int process, const std::string& address, std::int64_t load, const json& players) {
    return {{"process", process}, {"address", address}, {"load", load}, {"players", players}};
}

// Looks for whole elements, closing tag included, so that port 700 would not be found in a file
// naming 7002.
bool names(const std::string& file, const std::string& host, int port) {
    return file.find("<ip>" + host + "</ip>") != std::string::npos &&
           file.find("<port>" + std::to_string(port) + "</port>") != std::string::npos;
}

TEST(RealtimeLoad, APlayerGoesToTheProcessOfItsDuelElseToTheLeastLoaded) {
    RealtimeAddressFiles files("127.0.0.1", 9339, "key");
    EXPECT_TRUE(names(files.addressFile(5), "127.0.0.1", 9339)) << "no process reported: the configured one";
    files.report(RealtimeAddressFiles::parseLoad(report(1, "127.0.0.1:7001", 40, json::array())));
    files.report(RealtimeAddressFiles::parseLoad(report(2, "127.0.0.2:7002", 90, {5, 6})));
    files.report(RealtimeAddressFiles::parseLoad(report(3, "127.0.0.3:7003", 10, json::array())));
    // The duel outweighs the load: player 5 goes to process 2 at 90 although process 3 is at 10.
    // Player 7 is in no report and gets process 3, as does a request without a player.
    EXPECT_TRUE(names(files.addressFile(5), "127.0.0.2", 7002));
    EXPECT_TRUE(names(files.addressFile(7), "127.0.0.3", 7003));
    EXPECT_TRUE(names(files.addressFile(std::nullopt), "127.0.0.3", 7003));
    // A later report replaces the process's earlier one.
    files.report(RealtimeAddressFiles::parseLoad(report(2, "127.0.0.2:7002", 0, json::array())));
    // Process 2 no longer lists player 5 but is chosen again, now because its load of 0 is below
    // 10.
    EXPECT_TRUE(names(files.addressFile(5), "127.0.0.2", 7002));
}

TEST(RealtimeLoad, ABadReportIsRefusedWithItsReason) {
    struct Case {
        json body;
        const char* reason;
    };
    // Each row breaks one thing in a report that is otherwise good, so the field named in the
    // reason must be the broken one. Ports 0 and 65536 lie just outside the valid range, and a
    // single bad player spoils the whole list.
    const Case cases[] = {
        {json::array(), "a record"},
        {report(0, "127.0.0.1:1", 0, json::array()), "\"process\""},
        {report(70000, "127.0.0.1:1", 0, json::array()), "\"process\""},
        {report(1, "127.0.0.1", 0, json::array()), "\"address\""},
        {report(1, "<ip>x</ip>:1", 0, json::array()), "\"address\""},
        {report(1, "game.example:7000", 0, json::array()), "\"address\""}, // the app takes numeric addresses
        {report(1, "127.0.0.1:0", 0, json::array()), "\"address\""},
        {report(1, "127.0.0.1:65536", 0, json::array()), "\"address\""},
        {report(1, "127.0.0.1:1", -1, json::array()), "\"load\""},
        {report(1, "127.0.0.1:1", 0, {1, "2"}), "\"players\""},
        {report(1, "127.0.0.1:1", 0, {0}), "\"players\""},
        {report(1, "127.0.0.1:1", 0, json::object()), "\"players\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body.dump());
        // Caught by hand because the message matters too: it has to name the field at fault.
        try {
            RealtimeAddressFiles::parseLoad(c.body);
            ADD_FAILURE() << "taken";
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
    }
}

} // namespace
} // namespace standin
