/*
 * Opens the page through the opener at once but tells the result from a loop task, so listeners
 * hear of it only after startLoading() has returned. The pending task's id stays in report_, for a
 * new load, disposal or destruction to cancel.
 */
#include "platform/services/DesktopStageWebView.h"

namespace platform {

DesktopStageWebView::DesktopStageWebView(std::shared_ptr<Opener> opener) : opener_(std::move(opener)) {}

DesktopStageWebView::~DesktopStageWebView() {
    cancelReport();
}

void DesktopStageWebView::startLoading(const std::string& url) {
    // A load replaces the one whose report is still due, as a page replaces another.
    cancelReport();
    std::shared_ptr<Opener> opener = opener_ ? opener_ : Opener::current();
    bool opened = opener->open(url);
    loop_ = &Loop::current();
    std::weak_ptr<EventDispatcher> self = weak_from_this();
    report_ = loop_->callLater(0, [this, self, opened, url] {
        auto alive = self.lock();
        if (!alive) {
            return;
        }
        // Cleared before the events, so a listener that loads again does not try to cancel the
        // task now running.
        report_ = 0;
        if (opened) {
            pageMoved(url);
            pageLoaded({});
        } else {
            pageFailed("the address could not be opened");
        }
    });
}

void DesktopStageWebView::disposing() {
    cancelReport();
}

void DesktopStageWebView::cancelReport() {
    // loop_ is compared before it is followed, as that loop may be gone by now.
    if (report_ != 0 && loop_ != nullptr && Loop::currentOrNull() == loop_) {
        loop_->cancel(report_);
    }
    report_ = 0;
}

} // namespace platform
