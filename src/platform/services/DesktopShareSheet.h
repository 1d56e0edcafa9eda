#pragma once

#include "platform/services/ShareSheet.h"

#include <memory>
#include <string>

namespace platform {

// Shares on the desktop through the system's handlers: a tweet and a feed post open the web sharing pages
// (settings `share.tweetUrl` and `share.feedUrl`) in the browser, an e-mail opens a "mailto:" address in the mail
// composer. Each is reported done once the opener took it, failed when it refused. The sharing page takes text
// only and an address has no room for pixels, so a tweet's picture stays behind.
class DesktopShareSheet final : public ShareSheet, public std::enable_shared_from_this<DesktopShareSheet> {
public:
    bool available(Kind kind) const override;
    void share(const Share& share, Report report) override;

    // The address that hands the share on.
    static std::string addressOf(const Share& share);
};

} // namespace platform
