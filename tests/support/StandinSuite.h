#pragma once

#include "support/ServedFolder.h"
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
// defines its own SetUpTestSuite and calls startStandin from it; files written first with servedFiles()
// are served at the stand-in's root:
//
//     static void SetUpTestSuite() {
//         servedFiles().write("cards/12.png", bytes);
//         startStandin();
//     }
//     ... loader.load(servedUrl("cards/12.png")) ...
template <class Base> class StandinSuiteOver : public Base {
public:
    static void SetUpTestSuite() { startStandin(); }
    static void TearDownTestSuite() {
        standin_.reset();
        served_.reset();
    }

protected:
    static void startStandin(std::vector<std::string> extraArgs = {}) {
        if (served_) {
            extraArgs.insert(extraArgs.end(), {"--static", served_->path().string()});
        }
        standin_ = std::make_unique<StandinProcess>();
        standin_->start({}, extraArgs);
    }
    static StandinProcess& standin() { return *standin_; }
    // The suite's folder of served files, made on first use.
    static ServedFolder& servedFiles() {
        if (!served_) {
            served_ = std::make_unique<ServedFolder>();
        }
        return *served_;
    }
    static std::string servedUrl(const std::string& relative) { return standin_->baseUrl() + relative; }

    void SetUp() override {
        Base::SetUp();
        standin_->reset();
    }

    static inline std::unique_ptr<StandinProcess> standin_;
    static inline std::unique_ptr<ServedFolder> served_;
};

using StandinSuite = StandinSuiteOver<::testing::Test>;

} // namespace testsupport
