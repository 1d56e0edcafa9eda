#include "app/Globals.h"

#include "app/core/VandroGateway.h"
#include "platform/core/Error.h"
#include "platform/time/Loop.h"

namespace app {

double Globals::HEIGHT = 750;
double Globals::WIDTH = 900;
double Globals::gameScale = 1;
std::optional<std::string> Globals::urlroot;
std::string Globals::urlrootI18n;
std::string Globals::urlrootStatic;
nlohmann::json Globals::urls;

std::string Globals::url(const std::string& key) {
    const auto it = urls.is_object() ? urls.find(key) : urls.end();
    return it != urls.end() && it->is_string() ? it->get<std::string>() : std::string();
}
Vandro* Globals::app = nullptr;
std::shared_ptr<VandroGateway> Globals::gateway;
std::optional<std::string> Globals::playerToken;
std::int64_t Globals::timeStampPhp = 0;
double Globals::timeStampPhpAtMs = 0;

namespace {

double loopNow() {
    auto* loop = platform::Loop::currentOrNull();
    return loop ? loop->now() : 0;
}

} // namespace

void Globals::setTimeStampPhp(std::int64_t seconds) {
    timeStampPhp = seconds;
    timeStampPhpAtMs = loopNow();
}

double Globals::estimatedServerTime() {
    // From the server time's arrival, not from the app's start: a login an hour after start would otherwise put
    // the estimate an hour ahead of the server.
    return static_cast<double>(timeStampPhp) + (loopNow() - timeStampPhpAtMs) / 1000.0;
}

Globals::Globals() {
    throw platform::Error("Don't instanciate");
}

void Globals::resetForTesting() {
    urlroot.reset();
    urlrootI18n.clear();
    urlrootStatic.clear();
    urls = nullptr;
    app = nullptr;
    gateway.reset();
    playerToken.reset();
    timeStampPhp = 0;
    timeStampPhpAtMs = 0;
}

} // namespace app
