#include "framework/social/WebDialog.h"

#include "framework/social/GraphClient.h"
#include "platform/display/Stage.h"
#include "platform/events/ErrorEvent.h"
#include "platform/events/Event.h"
#include "platform/events/LocationChangeEvent.h"
#include "platform/services/StageWebView.h"
#include "platform/time/Loop.h"

namespace framework {
namespace {

constexpr double kInset = 8;

std::weak_ptr<platform::StageWebView>& lastView() {
    static std::weak_ptr<platform::StageWebView> view;
    return view;
}

// How the open dialog ends, for the back key.
std::function<void(const std::string&)>& lastFinish() {
    static std::function<void(const std::string&)> finish;
    return finish;
}

bool startsWith(const std::string& text, const std::string& prefix) {
    return !prefix.empty() && text.compare(0, prefix.size(), prefix) == 0;
}

// The same page in the other scheme.
std::string otherScheme(const std::string& address) {
    if (startsWith(address, "http://")) {
        return "https://" + address.substr(7);
    }
    if (startsWith(address, "https://")) {
        return "http://" + address.substr(8);
    }
    return address;
}

} // namespace

bool WebDialog::isEndPage(const std::string& address) {
    for (const std::string& page : {GraphClient::loginSuccessPage(), GraphClient::loginFailurePage()}) {
        if (startsWith(address, page) || startsWith(address, otherScheme(page))) {
            return true;
        }
    }
    return false;
}

bool WebDialog::closeCurrent() {
    if (!current() || !lastFinish()) {
        return false;
    }
    auto finish = lastFinish();
    lastFinish() = nullptr;
    finish(GraphClient::loginFailurePage() + "?error=access_denied&error_reason=user_denied");
    return true;
}

std::shared_ptr<platform::StageWebView> WebDialog::current() {
    auto view = lastView().lock();
    return view && !view->disposed() ? view : nullptr;
}

void WebDialog::open(const std::shared_ptr<platform::Stage>& stage, const std::string& address, Done done) {
    if (!stage) {
        return;
    }
    std::shared_ptr<platform::StageWebView> view = platform::StageWebView::create();
    lastView() = view;
    // The view holds its own listeners; they hold it only weakly, and the shared state below keeps it open.
    struct State {
        std::shared_ptr<platform::StageWebView> view;
        Done done;
    };
    auto state = std::make_shared<State>(State{view, std::move(done)});
    auto finish = [weak = std::weak_ptr<State>(state)](const std::string& where) {
        auto held = weak.lock();
        if (!held || !held->view) {
            return;
        }
        auto closing = std::move(held->view);
        Done then = std::move(held->done);
        closing->dispose();
        // Let go on a later turn: this may run inside the view's own event.
        platform::Loop::current().callLater(0, [closing] {});
        if (then) {
            then(where);
        }
    };
    auto onPage = [finish, weakView = std::weak_ptr<platform::StageWebView>(view)](platform::Event&) {
        auto v = weakView.lock();
        if (v && isEndPage(v->location())) {
            finish(v->location());
        }
    };
    lastFinish() = finish;
    view->addEventListener(platform::LocationChangeEvent::LOCATION_CHANGE, onPage);
    view->addEventListener(platform::Event::COMPLETE, onPage);
    view->addEventListener(platform::ErrorEvent::ERROR, [finish](platform::Event&) { finish(""); });
    // Kept alive by its own listener until it finishes.
    view->addEventListener("__keep", [state](platform::Event&) {});
    platform::Rectangle port;
    port.x = kInset;
    port.y = kInset;
    port.width = stage->stageWidth() - 2 * kInset;
    port.height = stage->stageHeight() - 2 * kInset;
    view->setStage(stage);
    view->setViewPort(port);
    view->loadURL(address);
}

} // namespace framework
