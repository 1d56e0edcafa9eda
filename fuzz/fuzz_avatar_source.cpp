// Avatar sources as the server sends them: what they resolve to never leaves the server's avatar folder, the app's
// data folders or the web.
#include "app/gui/common/Avatar.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string source(reinterpret_cast<const char*>(data), size);
    const std::string root = "http://127.0.0.1:1/";
    const auto resolved = app::Avatar::resolve(source, root);
    using Kind = app::Avatar::Resolved::Kind;
    switch (resolved.kind) {
    case Kind::None:
        if (!resolved.address.empty()) {
            std::abort();
        }
        break;
    case Kind::Packaged:
        // Relative, normalised and below the data folders.
        if (resolved.address.empty() || resolved.address.front() == '/' || resolved.address.starts_with("..")) {
            std::abort();
        }
        break;
    case Kind::Remote: {
        const std::string_view address = resolved.address;
        if (source.starts_with("avatar://custom/")) {
            // One segment under the folder of its first letter: no slash, dot-dot or query of the name's own.
            const std::string_view rest = address.substr(std::string_view(root + "avatars/custom/").size());
            const auto slash = rest.find('/');
            const std::string_view name = slash == std::string_view::npos ? rest : rest.substr(slash + 1);
            if (!address.starts_with(root + "avatars/custom/") || name.find('/') != std::string_view::npos ||
                name.find('?') != std::string_view::npos || name.find('#') != std::string_view::npos || name == "..") {
                std::abort();
            }
        } else {
            std::string scheme(address.substr(0, address.find("://")));
            for (char& c : scheme) {
                c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
            }
            if (address != source || (scheme != "http" && scheme != "https")) {
                std::abort();
            }
        }
        break;
    }
    }
    return 0;
}
