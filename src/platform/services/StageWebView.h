#pragma once

#include "platform/events/EventDispatcher.h"
#include "platform/geom/Rectangle.h"
#include "platform/services/ServiceProvider.h"

#include <memory>
#include <string>

namespace platform {

class Stage;

// A web page shown over the stage (help pages, web sign-in flows), outside the display tree. It
// sends LocationChangeEvent "locationChange" when the page moves to another address, "complete" when
// a page has loaded, and ErrorEvent "error" when one cannot load. A disposed view shows nothing,
// sends nothing and ignores further calls.
class StageWebView : public EventDispatcher {
public:
    static ServiceProvider<StageWebView>& provider();
    // A new view of the installed kind (the desktop one unless another was installed).
    static std::shared_ptr<StageWebView> create();

    void loadURL(const std::string& url);
    // Where the page shows, in stage pixels.
    void setViewPort(const Rectangle& viewPort);
    const Rectangle& viewPort() const { return viewPort_; }
    // The stage it shows over; null takes it off.
    void setStage(const std::shared_ptr<Stage>& stage);
    std::shared_ptr<Stage> stage() const { return stage_.lock(); }

    // The title and address of the page shown, empty before the first one.
    const std::string& title() const { return title_; }
    const std::string& location() const { return location_; }

    void dispose();
    bool disposed() const { return disposed_; }

protected:
    // Starts showing the address (the view is not disposed).
    virtual void startLoading(const std::string& url) = 0;
    virtual void viewPortChanged() {}
    virtual void stageChanged() {}
    virtual void disposing() {}

    // What the page did, for implementations: each updates the view and sends its event.
    void pageMoved(const std::string& newLocation);
    void pageLoaded(const std::string& newTitle);
    void pageFailed(const std::string& message);

private:
    Rectangle viewPort_;
    std::weak_ptr<Stage> stage_;
    std::string title_;
    std::string location_;
    bool disposed_ = false;
};

} // namespace platform
