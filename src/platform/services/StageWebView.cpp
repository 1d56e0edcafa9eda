/*
 * Holds what a web view of either kind has in common and leaves the showing to a subclass. Public
 * calls go down to its hooks, and the page's doings come back up through pageMoved, pageLoaded and
 * pageFailed, which become events. The flag disposed_ stops both directions, so a report that
 * comes late changes nothing.
 */
#include "platform/services/StageWebView.h"

#include "platform/core/Log.h"
#include "platform/display/Stage.h"
#include "platform/events/ErrorEvent.h"
#include "platform/events/LocationChangeEvent.h"
#include "platform/services/DesktopStageWebView.h"

namespace platform {

ServiceProvider<StageWebView>& StageWebView::provider() {
    static ServiceProvider<StageWebView> p(
        [] { return std::static_pointer_cast<StageWebView>(std::make_shared<DesktopStageWebView>()); });
    return p;
}

std::shared_ptr<StageWebView> StageWebView::create() {
    return provider().make();
}

void StageWebView::loadURL(const std::string& url) {
    if (disposed_) {
        Log::debug("web view: load after dispose ignored");
        return;
    }
    startLoading(url);
}

void StageWebView::setViewPort(const Rectangle& viewPort) {
    if (disposed_ || viewPort == viewPort_) {
        return;
    }
    viewPort_ = viewPort;
    viewPortChanged();
}

void StageWebView::setStage(const std::shared_ptr<Stage>& stage) {
    if (disposed_ || stage == stage_.lock()) {
        return;
    }
    stage_ = stage;
    stageChanged();
}

void StageWebView::dispose() {
    if (disposed_) {
        return;
    }
    // Set before disposing() runs, so a report made from inside that hook is already ignored and
    // stage() is already null there.
    disposed_ = true;
    stage_.reset();
    disposing();
}

void StageWebView::pageMoved(const std::string& newLocation) {
    if (disposed_) {
        return;
    }
    // Stored before the event goes out, so a listener that reads location() sees the new address.
    location_ = newLocation;
    dispatchEvent(LocationChangeEvent(LocationChangeEvent::LOCATION_CHANGE, newLocation));
}

void StageWebView::pageLoaded(const std::string& newTitle) {
    if (disposed_) {
        return;
    }
    title_ = newTitle;
    dispatchEvent(Event(Event::COMPLETE));
}

void StageWebView::pageFailed(const std::string& message) {
    if (disposed_) {
        return;
    }
    dispatchEvent(ErrorEvent(ErrorEvent::ERROR, message));
}

} // namespace platform
