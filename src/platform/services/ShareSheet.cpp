/*
 * Holds the one provider of share sheets; current() returns its shared instance, made on first use
 * and again after an install or reset.
 */
#include "platform/services/ShareSheet.h"

#include "platform/services/DesktopShareSheet.h"

namespace platform {

ServiceProvider<ShareSheet>& ShareSheet::provider() {
    static ServiceProvider<ShareSheet> p(
        [] { return std::static_pointer_cast<ShareSheet>(std::make_shared<DesktopShareSheet>()); });
    return p;
}

std::shared_ptr<ShareSheet> ShareSheet::current() {
    return provider().shared();
}

// RecordingShareSheet logs and scripts shares under these names, so tests depend on their
// spelling.
const char* ShareSheet::kindName(Kind kind) {
    switch (kind) {
    case Kind::Tweet:
        return "tweet";
    case Kind::FeedPost:
        return "feedPost";
    case Kind::Email:
        return "email";
    }
    return "";
}

} // namespace platform
