/*
 * Gives the two changeable zone names their one definition in the program.
 */
#include "app/defines/SmartfoxDef.h"

namespace app {

std::string SmartfoxDef::ZONE_LOBBY;
std::string SmartfoxDef::ZONE_GAME;

} // namespace app
