#pragma once

#include <functional>
#include <memory>
#include <string>

namespace platform {
class Stage;
class StageWebView;
} // namespace platform

namespace framework {

// A page of the social network in a web view over the stage, 8 px in from each side, that closes itself when the
// page goes to the login-success or login-failure page (plain or secure): it then disposes of the view and gives
// the address it went to (the page's result is in it). A view that fails to load ends with an empty address.
class WebDialog {
public:
    using Done = std::function<void(const std::string& address)>;

    // Opens the address; `done` is called once at most. Without a stage nothing opens and `done` is not called.
    static void open(const std::shared_ptr<platform::Stage>& stage, const std::string& address, Done done);

    // Whether an address is one of the pages that end a dialog.
    static bool isEndPage(const std::string& address);
    // The web view of the dialog opened last while it is open (tests play the user in it).
    static std::shared_ptr<platform::StageWebView> current();
    // The user leaves the open dialog (the back key): it ends as cancelled. False when none is open.
    static bool closeCurrent();
};

} // namespace framework
