#pragma once

#include "support/RealtimeProcess.h"

#include <gtest/gtest.h>

#include <memory>

namespace testsupport {

// The base of test suites that share one real-time server process, started before the suite's first test and
// stopped after its last:
//
//     class LobbyTest : public testsupport::RealtimeSuite { ... server().port() ... };
class RealtimeSuite : public ::testing::Test {
public:
    static void SetUpTestSuite() {
        server_ = std::make_unique<RealtimeProcess>();
        server_->start();
    }
    static void TearDownTestSuite() { server_.reset(); }

protected:
    static RealtimeProcess& server() { return *server_; }

private:
    static inline std::unique_ptr<RealtimeProcess> server_;
};

} // namespace testsupport
