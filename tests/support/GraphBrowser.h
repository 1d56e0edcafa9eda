#pragma once

#include "support/StandinProcess.h"

#include <string>

namespace testsupport {

// Plays the user's browser on the stand-in's social network pages: a test takes the address the app opened in its
// web view, answers the page as a user would and gives the app the address the page went to.
class GraphBrowser {
public:
    explicit GraphBrowser(const StandinProcess& standin) : standin_(standin) {}

    // The page at the address: its status and its HTML.
    struct Page {
        int status = 0;
        std::string body;
        std::string location; // where a redirect sends the browser
    };
    Page get(const std::string& address) const;
    // Sends the page's form: the address's query fields and the extra ones ("email=...&pass=...&login=1").
    Page submit(const std::string& address, const std::string& extraFields) const;

    // The login dialog answered with the user's e-mail and password: the address it sends the browser to.
    std::string logIn(const std::string& address, const std::string& email, const std::string& password) const;
    // A dialog (feed, friend request) confirmed, or cancelled.
    std::string confirm(const std::string& address, bool send = true) const;

    // A user of the network, made through the control routes; its id.
    std::string addUser(const std::string& name, const std::string& email, const std::string& password) const;

    // The last session cookie the login gave.
    const std::string& cookie() const { return cookie_; }

private:
    const StandinProcess& standin_;
    mutable std::string cookie_;
};

} // namespace testsupport
