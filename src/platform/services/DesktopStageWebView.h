#pragma once

#include "platform/services/Opener.h"
#include "platform/services/StageWebView.h"
#include "platform/time/Loop.h"

#include <memory>

namespace platform {

// The web view of a desktop without an embedded browser: the page opens in the system's browser
// through the opener, and the app keeps showing its own frame where the page would be. The view
// then reports the page as moved to the address and loaded (with no title it could know), or an
// error when the opener refused it; always at a later turn of the loop, as a real page would.
class DesktopStageWebView final : public StageWebView {
public:
    // A null opener takes the current one at each load.
    explicit DesktopStageWebView(std::shared_ptr<Opener> opener = nullptr);
    ~DesktopStageWebView() override;

protected:
    void startLoading(const std::string& url) override;
    void disposing() override;

private:
    void cancelReport();

    std::shared_ptr<Opener> opener_;
    Loop::TaskId report_ = 0;
    Loop* loop_ = nullptr;
};

} // namespace platform
