#pragma once

#include "support/StandinProcess.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace testsupport {

// The base of test suites that share one stand-in process, over any fixture base:
//
//     class TranslatorTest : public testsupport::StandinSuite {
//         void SetUp() override { StandinSuite::SetUp(); ... }   // the stand-in is reset first
//         ... standin().baseUrl() ...
//     };
//     class Importing : public testsupport::StandinSuiteOver<Toolkit> { ... };
//
// The stand-in starts before the suite's first test, is reset to its start state before every test and
// stops after the suite's last. A suite that needs more around the start (options, files to serve)
// defines its own SetUpTestSuite and calls startStandin from it.
template <class Base> class StandinSuiteOver : public Base {
public:
    static void SetUpTestSuite() { startStandin(); }
    static void TearDownTestSuite() { standin_.reset(); }

protected:
    static void startStandin(const std::vector<std::string>& extraArgs = {}) {
        standin_ = std::make_unique<StandinProcess>();
        standin_->start({}, extraArgs);
    }
    static StandinProcess& standin() { return *standin_; }

    void SetUp() override {
        Base::SetUp();
        standin_->reset();
    }

    static inline std::unique_ptr<StandinProcess> standin_;
};

using StandinSuite = StandinSuiteOver<::testing::Test>;

} // namespace testsupport
