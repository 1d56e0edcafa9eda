#pragma once

// The whole-app fixture with a real-time server that has the game's content, no computer delay and no fight pause;
// the stand-in and the server know each other's ports as scripts/run starts them, so the server asks the stand-in
// about challenges.

#include "app/WholeAppFixture.h"
#include "support/ChildProcess.h"
#include "support/RealtimeProcess.h"

#include <exception>
#include <memory>
#include <string>
#include <vector>

namespace apptest {

class WholeAppWithDuels : public WholeApp {
public:
    static void SetUpTestSuite() { startServers(0); }
    static void TearDownTestSuite() {
        WholeApp::TearDownTestSuite();
        realtime_.reset();
    }

protected:
    // `reconnectMs`: how long a duel waits for a player whose connection went (0: it loses at once).
    // `standinExtra`, `realtimeExtra`: more of the stand-in's and of the server's options.
    static void startServers(int reconnectMs, const std::vector<std::string>& standinExtra = {},
                             const std::vector<std::string>& realtimeExtra = {}) {
        // The stand-in's port is chosen before either starts, so another program may take it meanwhile: a few
        // tries with a new port. (A failure here would show as the suite's tests skipped, not failed.)
        for (int attempt = 1;; ++attempt) {
            try {
                startBoth(reconnectMs, standinExtra, realtimeExtra);
                return;
            } catch (const std::exception&) {
                realtime_.reset();
                if (attempt == 3) {
                    throw;
                }
            }
        }
    }

    static inline std::unique_ptr<testsupport::RealtimeProcess> realtime_;

private:
    static void startBoth(int reconnectMs, const std::vector<std::string>& standinExtra,
                          const std::vector<std::string>& realtimeExtra) {
        const int standinPort = testsupport::ChildProcess::freeLoopbackPort();
        realtime_ = std::make_unique<testsupport::RealtimeProcess>();
        std::vector<std::string> serverArgs{"--content",
                                            DOZ_TEST_SOURCE_DIR "/assets/content",
                                            "--computer-delay-ms",
                                            "0",
                                            "--fight-pause-ms",
                                            "0",
                                            "--reconnect-ms",
                                            std::to_string(reconnectMs),
                                            "--standin-port",
                                            std::to_string(standinPort),
                                            "--challenge-recheck-ms",
                                            "20"};
        serverArgs.insert(serverArgs.end(), realtimeExtra.begin(), realtimeExtra.end());
        realtime_->start(serverArgs);
        std::vector<std::string> args{"--port",
                                      std::to_string(standinPort),
                                      "--realtime-address",
                                      "127.0.0.1:" + std::to_string(realtime_->port()),
                                      "--realtime-key-file",
                                      realtime_->keyFile().string()};
        args.insert(args.end(), standinExtra.begin(), standinExtra.end());
        startStandin(args);
    }
};

} // namespace apptest
