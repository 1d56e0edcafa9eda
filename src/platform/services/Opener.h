#pragma once

#include "platform/services/ServiceProvider.h"

#include <memory>
#include <string>
#include <string_view>

namespace platform {

struct URLRequest;

// Opens an address outside the app: a web page in the system's browser, a store page in the store
// app, a "mailto:" address in the mail composer. Only http, https, mailto and the stores' own
// addresses ("market://", "itms-apps://", "amzn://") go out; anything else is refused with a log
// line, whatever opener is installed.
class Opener {
public:
    virtual ~Opener() = default;

    // Returns whether the address was handed on.
    bool open(const std::string& url);
    // An http, https or store address with a host, or a mailto address; no blanks or control characters.
    static bool isAllowed(std::string_view url);

    static ServiceProvider<Opener>& provider();
    // The opener of the run (the desktop one unless another was installed).
    static std::shared_ptr<Opener> current();

protected:
    // Hands on an address that passed the check.
    virtual bool launch(const std::string& url) = 0;
};

// Opens the request's address (with its variables, for a GET) outside the app through the current
// opener.
bool navigateToURL(const URLRequest& request);

} // namespace platform
