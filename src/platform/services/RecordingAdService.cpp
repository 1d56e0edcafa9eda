/*
 * Each call goes into the fake's log through called(), and the calls that owe an answer build it
 * from the scripted outcome that called() returns.
 */
#include "platform/services/RecordingAdService.h"

namespace platform {

void RecordingAdService::configureInterstitials(const std::string& appId, const std::string& signature) {
    called("configureInterstitials", {appId, signature});
}

// Only logs; hasCachedInterstitial() goes on answering what the test put in cached.
void RecordingAdService::cacheInterstitial() {
    called("cacheInterstitial");
}

void RecordingAdService::showInterstitial(std::function<void(Outcome)> report) {
    const ServiceOutcome outcome = called("showInterstitial");
    // Showing uses up the cached interstitial whatever the outcome, so a test sets cached again
    // before it expects another.
    cached = false;
    // A success whose data is neither of the two words below, null included, stays Shown.
    Outcome reported = Outcome::Shown;
    if (outcome.kind == ServiceOutcome::Kind::Failed) {
        reported = Outcome::Failed;
    } else if (outcome.kind == ServiceOutcome::Kind::Cancelled) {
        reported = Outcome::Dismissed;
    } else if (outcome.data == "clicked") {
        reported = Outcome::Clicked;
    } else if (outcome.data == "closed") {
        reported = Outcome::Closed;
    }
    answerLater(weak_from_this(), outcome.delayMs, [report = std::move(report), reported] { report(reported); });
}

void RecordingAdService::configureVideo(const std::string& appId, const std::string& zone) {
    called("configureVideo", {appId, zone});
}

void RecordingAdService::playVideo(const std::string& zone, std::function<void()> finished) {
    const ServiceOutcome outcome = called("playVideo", {zone});
    // Only a success calls finished; after a cancellation or failure it is dropped without a call.
    if (outcome.kind == ServiceOutcome::Kind::Success) {
        answerLater(weak_from_this(), outcome.delayMs, std::move(finished));
    }
}

} // namespace platform
