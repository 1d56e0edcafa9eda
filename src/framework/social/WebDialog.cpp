#include "framework/social/WebDialog.h"

#include "framework/social/GraphClient.h"
#include "platform/display/Stage.h"
#include "platform/events/ErrorEvent.h"
#include "platform/events/Event.h"
#include "platform/events/LocationChangeEvent.h"
#include "platform/net/URLVariables.h"
#include "platform/services/DesktopStageWebView.h"
#include "platform/services/LoopbackAuthorization.h"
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

// The dialog of a desktop, whose page is the system browser's: answered on the app's loopback listener.
std::unique_ptr<platform::LoopbackAuthorization>& browserDialog() {
    static std::unique_ptr<platform::LoopbackAuthorization> dialog;
    return dialog;
}

// The address the page would have gone to in a web view, made of the loopback answer's fields: a token in the
// fragment of the success page, a refusal in the failure page's query, a dialog's own fields in the success page's.
std::string endAddressOf(const platform::LoopbackAuthorization::Result& result) {
    platform::URLVariables fields;
    for (const auto& [name, value] : result.fields) {
        if (name != "state" && name != "code") {
            fields.set(name, value);
        }
    }
    const std::string query = fields.encode();
    if (!result.error.empty()) {
        return GraphClient::loginFailurePage() + "?" + query;
    }
    if (fields.has("access_token")) {
        return GraphClient::loginSuccessPage() + "#" + query;
    }
    return GraphClient::loginSuccessPage() + (query.empty() ? "" : "?" + query);
}

// Opens the dialog in the system browser with the app's loopback listener as its redirect; false when it cannot.
bool openInBrowser(const std::string& address, const std::function<void(const std::string&)>& finish) {
    auto* loop = platform::Loop::currentOrNull();
    const std::size_t mark = address.find('?');
    if (!loop || mark == std::string::npos) {
        return false;
    }
    std::vector<std::pair<std::string, std::string>> query;
    const platform::URLVariables given(std::string_view(address).substr(mark + 1));
    for (const auto& entry : given.entries()) {
        if (entry.first != "redirect_uri") {
            query.push_back(entry);
        }
    }
    auto dialog = std::make_unique<platform::LoopbackAuthorization>(*loop);
    dialog->acceptAnyAnswer(true);
    if (!dialog->start(address.substr(0, mark), query, [finish](const platform::LoopbackAuthorization::Result& r) {
            // Let the listener go on a later turn: this runs inside its own poll.
            platform::Loop::current().callLater(0, [] { browserDialog().reset(); });
            finish(endAddressOf(r));
        })) {
        return false;
    }
    browserDialog() = std::move(dialog);
    return true;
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
    if (browserDialog() && browserDialog()->waiting() && lastFinish()) {
        browserDialog()->cancel();
        auto finish = lastFinish();
        lastFinish() = nullptr;
        finish(GraphClient::loginFailurePage() + "?error=access_denied&error_reason=user_denied");
        return true;
    }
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
    // A desktop has no embedded browser: its view would only open the system's, whose page never tells the view
    // where it went. The dialog goes to the browser with the app's loopback listener as its redirect instead.
    if (std::dynamic_pointer_cast<platform::DesktopStageWebView>(view)) {
        view->dispose();
        auto once = std::make_shared<Done>(std::move(done));
        auto finish = [once](const std::string& where) {
            if (*once) {
                Done then = std::move(*once);
                *once = nullptr;
                then(where);
            }
        };
        lastFinish() = finish;
        if (!openInBrowser(address, finish)) {
            lastFinish() = nullptr;
            finish("");
        }
        return;
    }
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
