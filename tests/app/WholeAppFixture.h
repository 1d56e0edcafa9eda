#pragma once

// The whole-app fixture of the app's tests: the shared driver of tests/support.

#include "support/WholeAppDriver.h"

namespace apptest {

using LoggedInPlayer = testsupport::LoggedInPlayer;
class WholeApp : public testsupport::WholeAppDriver {};

} // namespace apptest
