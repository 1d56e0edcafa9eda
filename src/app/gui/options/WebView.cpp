/*
 * Builds a framed screen and lays the platform's web view over it. The view is not a child of the
 * frame: it sits on the stage in stage pixels, so attach() places it by hand and disposeView() has
 * to take it down. Closing asks the screen manager for the welcome screen.
 */
#include "app/gui/options/WebView.h"

#include "app/Globals.h"
#include "app/Vandro.h"
#include "app/core/ScreenMgr.h"
#include "app/gui/common/LabelTxt.h"
#include "app/mobile/VandroMobile.h"
#include "framework/events/ListenerMgr.h"
#include "platform/display/Stage.h"
#include "platform/events/Event.h"
#include "platform/services/StageWebView.h"

namespace app {

WebView::WebView(std::string url, std::optional<std::string> titre) : url_(std::move(url)) {
    setName("webView");
    const double width = MenuPageParts::panelWidth() - 10;
    const double height = MenuPageParts::screenHeight() - 20;
    setWidth(width);
    setHeight(height);
    setHorizontalCenter(0);
    setTop(10);
    addChild(MenuPageParts::background(width, height));

    std::weak_ptr<WebView*> weak = alive_;
    auto leave = [weak] {
        if (auto alive = weak.lock()) {
            (*alive)->onClose();
        }
    };
    btnClose_ = MenuPageParts::closeButton(group_, alive_, leave);
    // The same handler serves the button and this hook. It holds the screen weakly, so a call
    // after the screen has gone does nothing.
    VandroMobile::backFunction = leave;
    btnClose_->setX(width - btnClose_->width() - 10);
    btnClose_->setY(5);
    addChild(btnClose_);

    if (titre) {
        auto title = std::make_shared<LabelTxt>(*titre);
        title->setName("titre");
        title->setHorizontalCenter(0);
        title->setTop(40);
        addChild(title);
    }

    webView_ = platform::StageWebView::create();
    // Without an app or a stage the view is created but neither placed nor loaded.
    if (auto* stage = Globals::app ? Globals::app->stage() : nullptr) {
        attach(*stage);
    }
}

WebView::~WebView() {
    alive_.reset();
    framework::ListenerMgr::destroyGroup(group_);
    disposeView();
}

void WebView::attach(platform::Stage& stage) {
    // The view lies over the stage in stage pixels, so the design's sizes are scaled.
    const double scale = Globals::app ? Globals::app->getScale() : 1;
    // The size and the close button must be set before this runs. With a width of 600, a height of
    // 800, a button 50 high, a scale of 2 and a stage 1280 wide, the port is 1130 wide at x 75,
    // and 1420 high at y 130.
    const double closeHeight = btnClose_->height();
    platform::Rectangle port;
    port.width = (width() - 35) * scale;
    port.x = (stage.stageWidth() - port.width) / 2;
    port.y = (closeHeight + 15) * scale;
    port.height = (height() - closeHeight - 40) * scale;
    webView_->setStage(std::static_pointer_cast<platform::Stage>(stage.shared_from_this()));
    webView_->setViewPort(port);
    webView_->loadURL(url_);
}

void WebView::onClose() {
    MenuPageParts::playClic();
    // One tap: the close listener goes at once.
    framework::ListenerMgr::destroyGroup(group_);
    if (Globals::app && Globals::app->screenMgr()) {
        Globals::app->screenMgr()->chargerWelcome();
    }
}

void WebView::disposeView() {
    // Both onDestroy() and the destructor come here; the reset makes the second call do nothing.
    if (webView_) {
        webView_->dispose();
        webView_.reset();
    }
}

void WebView::onDestroy() {
    framework::ListenerMgr::destroyGroup(group_);
    disposeView();
    UIGroup::onDestroy();
}

} // namespace app
