/*
 * Builds a "mailto:" address: the recipient goes in unescaped and so must pass a strict character
 * check, while subject and body may hold any text because they are escaped.
 */
#include "app/tools/MailLink.h"

#include "platform/net/URLVariables.h"

#include <algorithm>

namespace app {
namespace {

bool plainAddress(std::string_view address) {
    if (address.empty() || address.size() > 254) {
        return false;
    }
    const auto at = address.find('@');
    // Exactly one "@" with something on both sides: "a@b" passes, "@b", "a@" and "a@b@c" do not.
    if (at == 0 || at == std::string_view::npos || at + 1 >= address.size() ||
        address.find('@', at + 1) != std::string_view::npos) {
        return false;
    }
    return std::all_of(address.begin(), address.end(), [](char ch) {
        // The cast makes non-ASCII bytes compare as 0x80 and above, so they are refused.
        const auto c = static_cast<unsigned char>(ch);
        if (c <= 0x20 || c >= 0x7F) {
            return false;
        }
        return std::string_view("?&%,;:/\\<>\"'()[]#").find(ch) == std::string_view::npos;
    });
}

} // namespace

std::optional<std::string> MailLink::compose(std::string_view address, std::string_view subject,
                                             std::string_view body) {
    if (!plainAddress(address)) {
        return std::nullopt;
    }
    return "mailto:" + std::string(address) + "?subject=" + platform::URLVariables::escape(subject) +
           "&body=" + platform::URLVariables::escape(body);
}

} // namespace app
