#pragma once

#include "app/gui/options/MenuPageParts.h"
#include "ondrel/containers/UIGroup.h"

#include <memory>
#include <optional>
#include <string>

namespace platform {
class DisplayObject;
class Stage;
class StageWebView;
} // namespace platform

namespace app {

// The screen that shows a web page in the app ("screenWebView"): a dark frame with a close button and an optional
// title, and over it the platform's web view, placed on the stage below the close button. Closing leads home; the
// web view goes with the screen.
class WebView : public ondrel::UIGroup {
public:
    static constexpr const char* LISTENER_GROUP = "WebView";

    explicit WebView(std::string url, std::optional<std::string> titre = std::nullopt);
    ~WebView() override;

    const std::string& url() const { return url_; }
    const std::shared_ptr<platform::StageWebView>& webView() const { return webView_; }
    const std::shared_ptr<platform::DisplayObject>& btnClose() const { return btnClose_; }

protected:
    void onDestroy() override;

private:
    void attach(platform::Stage& stage);
    void onClose();
    void disposeView();

    std::string url_;
    std::shared_ptr<platform::StageWebView> webView_;
    std::shared_ptr<platform::DisplayObject> btnClose_;
    std::shared_ptr<WebView*> alive_ = std::make_shared<WebView*>(this);
    std::string group_ = MenuPageParts::groupOf(LISTENER_GROUP, this);
};

} // namespace app
