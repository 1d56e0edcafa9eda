#include "app/DozuzeZOMobile.h"

#include "app/assets/AssetsServerDozuzeZOMobile.h"
#include "app/gui/common/UiBitmapDatas.h"
#include "framework/mobile/ConfigXMLManager.h"
#include "platform/core/Settings.h"
#include "platform/core/Text.h"
#include "platform/net/URLRequestDefaults.h"

namespace app {

namespace {

// The host of an https address, lower case; empty for any other scheme.
std::string httpsHost(const std::string& url) {
    constexpr std::string_view scheme = "https://";
    if (platform::lowerCase(url.substr(0, scheme.size())) != scheme) {
        return {};
    }
    std::string rest = url.substr(scheme.size());
    rest = rest.substr(0, rest.find_first_of("/?#"));
    rest = rest.substr(rest.rfind('@') == std::string::npos ? 0 : rest.rfind('@') + 1);
    return platform::lowerCase(rest.substr(0, rest.find(':')));
}

} // namespace

unsigned DozuzeZOMobile::beforeBase() {
    auto& settings = platform::Settings::instance();
    const std::string host = platform::lowerCase(settings.getString(SETTING_HOST, ""));
    ensureConfiguration();
    const std::string root = framework::ConfigXMLManager::getOption("gatewayURLRoot");
    // The login goes to the configured host only, and only when the game is reached over https there: a password
    // sent over plain http could be read on the way.
    if (!host.empty() && httpsHost(root) == host) {
        platform::URLRequestDefaults::setLoginCredentialsForHost(host, settings.getString(SETTING_USER, ""),
                                                                 settings.getString(SETTING_PASSWORD, ""));
        platform::URLRequestDefaults::setAuthenticate(true);
    } else {
        platform::URLRequestDefaults::setAuthenticate(false);
    }
    AssetsServerDozuzeZOMobile embedded(artLibrary());
    UiBitmapDatas::setEmebedServerFiles(embedded.embedFiles(), embedded.embedFilesHD());
    return 132;
}

DozuzeZOMobile::DozuzeZOMobile() : DozuzeZOAir(beforeBase()) {}

} // namespace app
