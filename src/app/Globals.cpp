#include "app/Globals.h"

namespace app {

std::string Globals::urlrootStatic;

} // namespace app
