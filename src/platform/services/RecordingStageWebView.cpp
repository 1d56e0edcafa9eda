/*
 * Page events come either from the script, through startLoading(), or straight from a test,
 * through navigate() and fail(); the hooks for view port, stage and disposal add entries to the
 * same call log.
 */
#include "platform/services/RecordingStageWebView.h"

#include "platform/display/Stage.h"

namespace platform {

void RecordingStageWebView::startLoading(const std::string& url) {
    ServiceOutcome outcome = called("loadURL", {url});
    if (outcome.kind == ServiceOutcome::Kind::Cancelled) {
        return;
    }
    // The address and outcome are captured by copy, since the answer runs after this call has
    // returned.
    answerLater(weak_from_this(), outcome.delayMs, [this, url, outcome] {
        if (outcome.kind == ServiceOutcome::Kind::Failed) {
            pageFailed(outcome.message);
            return;
        }
        const nlohmann::json& data = outcome.data;
        std::string where = url;
        std::string title;
        // Without an object as data, the page stays at the requested address and loads with an
        // empty title.
        if (data.is_object()) {
            where = data.value("location", url);
            title = data.value("title", "");
        }
        // The move comes before the load, as in navigate(), so the new location is set when the
        // load is reported.
        pageMoved(where);
        pageLoaded(title);
    });
}

void RecordingStageWebView::navigate(const std::string& newLocation, const std::string& newTitle) {
    pageMoved(newLocation);
    pageLoaded(newTitle);
}

void RecordingStageWebView::fail(const std::string& message) {
    pageFailed(message);
}

void RecordingStageWebView::viewPortChanged() {
    const Rectangle& r = viewPort();
    calls().record("viewPort", {r.x, r.y, r.width, r.height});
}

void RecordingStageWebView::stageChanged() {
    calls().record("stage", {stage() != nullptr});
}

void RecordingStageWebView::disposing() {
    calls().record("dispose");
    // Keeps a load still waiting for its delay from reporting to a disposed view.
    cancelPendingAnswers();
}

} // namespace platform
