#pragma once

#include "platform/services/FakeService.h"
#include "platform/services/StageWebView.h"

#include <string>

namespace platform {

// A web view for tests. It records "loadURL", "viewPort", "stage" and "dispose" and answers each
// load from the script of "loadURL" after its delay: a success moves to `data.location` (or the
// address) and completes with `data.title`; a failure sends an error with the message; a cancellation
// sends nothing. A test plays the page itself with navigate() and fail().
class RecordingStageWebView final : public StageWebView, public FakeService {
public:
    // As if the page went to another address and loaded (a redirect with a title, say).
    void navigate(const std::string& newLocation, const std::string& newTitle = {});
    void fail(const std::string& message);

protected:
    void startLoading(const std::string& url) override;
    void viewPortChanged() override;
    void stageChanged() override;
    void disposing() override;
};

} // namespace platform
