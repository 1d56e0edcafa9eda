#pragma once

#include "support/StandinProcess.h"

#include <memory>

namespace testsupport {

// A test fixture whose whole suite shares one stand-in process, started before its first test and
// stopped after its last:
//
//     class Importing : public testsupport::StandinSuite<Toolkit> { ... standin().baseUrl() ... };
template <class Base> class StandinSuite : public Base {
protected:
    static void SetUpTestSuite() {
        process() = std::make_unique<StandinProcess>();
        process()->start();
    }
    static void TearDownTestSuite() { process().reset(); }
    static StandinProcess& standin() { return *process(); }

private:
    static std::unique_ptr<StandinProcess>& process() {
        static std::unique_ptr<StandinProcess> instance;
        return instance;
    }
};

} // namespace testsupport
