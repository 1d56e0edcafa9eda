#pragma once

#include "support/StandinProcess.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace testsupport {

// The base of test suites that share one stand-in process:
//
//     class TranslatorTest : public testsupport::StandinSuite {
//         void SetUp() override { StandinSuite::SetUp(); ... }   // the stand-in is reset first
//         ... standin_->baseUrl() ...
//     };
//
// The stand-in starts before the suite's first test, is reset to its start state before every test and
// stops after the suite's last. A suite that needs more around the start (options, files to serve)
// defines its own SetUpTestSuite and calls startStandin from it.
class StandinSuite : public ::testing::Test {
public:
    static void SetUpTestSuite() { startStandin(); }
    static void TearDownTestSuite() { standin_.reset(); }

protected:
    static void startStandin(const std::vector<std::string>& extraArgs = {}) {
        standin_ = std::make_unique<StandinProcess>();
        standin_->start({}, extraArgs);
    }

    void SetUp() override { standin_->reset(); }

    static inline std::unique_ptr<StandinProcess> standin_;
};

} // namespace testsupport
