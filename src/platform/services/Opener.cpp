#include "platform/services/Opener.h"

#include "platform/core/Log.h"
#include "platform/core/Text.h"
#include "platform/net/URLRequest.h"
#include "platform/services/DesktopOpener.h"
#include "platform/services/SpawnLauncher.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace platform {

namespace {

constexpr std::size_t kMaxLength = 8192;

bool isAlpha(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The scheme of an address in lower case, or empty when it has none.
std::string schemeOf(std::string_view url) {
    std::size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0 || !isAlpha(url[0])) {
        return {};
    }
    std::string scheme;
    for (char c : url.substr(0, colon)) {
        if (!isAlpha(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.') {
            return {};
        }
        scheme.push_back(lowerCase(c));
    }
    return scheme;
}

// A safe piece of a refused address for the log: its scheme part, escaped and short.
std::string describe(std::string_view url) {
    std::string head(url.substr(0, std::min<std::size_t>(url.find(':'), 16)));
    return nlohmann::json(head).dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
}

} // namespace

bool Opener::isAllowed(std::string_view url) {
    if (url.empty() || url.size() > kMaxLength) {
        return false;
    }
    if (std::any_of(url.begin(), url.end(),
                    [](char c) { return static_cast<unsigned char>(c) <= 0x20 || c == 0x7f; })) {
        return false;
    }
    std::string scheme = schemeOf(url);
    if (scheme == "mailto") {
        return url.size() > scheme.size() + 1;
    }
    // The stores' own schemes open the store app on its page (Google Play, the App Store, the Amazon Appstore).
    const bool store = scheme == "market" || scheme == "itms-apps" || scheme == "amzn";
    if (scheme != "http" && scheme != "https" && !store) {
        return false;
    }
    std::string_view rest = url.substr(scheme.size() + 1);
    // "//" and then a host (or the store's first path element).
    return rest.size() > 2 && rest.starts_with("//") && rest[2] != '/' && rest[2] != '?' && rest[2] != '#';
}

bool Opener::open(const std::string& url) {
    if (!isAllowed(url)) {
        Log::warning("opener: refused an address starting {}", describe(url));
        return false;
    }
    return launch(url);
}

ServiceProvider<Opener>& Opener::provider() {
    static ServiceProvider<Opener> p([] {
        return std::static_pointer_cast<Opener>(std::make_shared<DesktopOpener>(std::make_shared<SpawnLauncher>()));
    });
    return p;
}

std::shared_ptr<Opener> Opener::current() {
    return provider().shared();
}

bool navigateToURL(const URLRequest& request) {
    std::string url = request.url;
    if (const auto* vars = std::get_if<URLVariables>(&request.data); vars != nullptr && !vars->empty()) {
        if (request.method == URLRequestMethod::GET) {
            std::size_t hash = url.find('#');
            std::string fragment = hash == std::string::npos ? std::string() : url.substr(hash);
            url.resize(url.size() - fragment.size());
            // NOTE: GCC 12 at -O3 sees an overlapping copy in the inlined concatenation (GCC bug 105329).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
            url += (url.find('?') == std::string::npos ? "?" : "&") + vars->encode() + fragment;
#pragma GCC diagnostic pop
        }
    }
    return Opener::current()->open(url);
}

} // namespace platform
