#include "support/GraphBrowser.h"

#include <httplib.h>

namespace testsupport {
namespace {

// The path and query of an address on the stand-in.
std::pair<std::string, std::string> target(const std::string& address) {
    std::string rest = address;
    const std::size_t scheme = rest.find("://");
    if (scheme != std::string::npos) {
        const std::size_t slash = rest.find('/', scheme + 3);
        rest = slash == std::string::npos ? "/" : rest.substr(slash);
    }
    const std::size_t question = rest.find('?');
    if (question == std::string::npos) {
        return {rest, ""};
    }
    return {rest.substr(0, question), rest.substr(question + 1)};
}

} // namespace

GraphBrowser::Page GraphBrowser::get(const std::string& address) const {
    httplib::Client client(standin_.host(), standin_.port());
    httplib::Headers headers;
    if (!cookie_.empty()) {
        headers.emplace("Cookie", cookie_);
    }
    const auto [path, query] = target(address);
    auto res = client.Get(query.empty() ? path : path + "?" + query, headers);
    // No reply at all gives a Page with status 0, which no HTTP answer has.
    if (!res) {
        return {};
    }
    return {res->status, res->body, res->get_header_value("Location")};
}

GraphBrowser::Page GraphBrowser::submit(const std::string& address, const std::string& extraFields) const {
    httplib::Client client(standin_.host(), standin_.port());
    httplib::Headers headers;
    if (!cookie_.empty()) {
        headers.emplace("Cookie", cookie_);
    }
    const auto [path, query] = target(address);
    // The address's query moves into the form body: "/dialog?state=7" with "send=1" posts
    // "state=7&send=1" to "/dialog".
    const std::string body = query.empty() ? extraFields : query + "&" + extraFields;
    auto res = client.Post(path, headers, body, "application/x-www-form-urlencoded");
    if (!res) {
        return {};
    }
    const std::string setCookie = res->get_header_value("Set-Cookie");
    if (!setCookie.empty()) {
        // Only the name=value pair goes back to a server, so attributes from the first ';' on are
        // cut. A reply that sets no cookie leaves the earlier one in place.
        cookie_ = setCookie.substr(0, setCookie.find(';'));
    }
    return {res->status, res->body, res->get_header_value("Location")};
}

std::string GraphBrowser::logIn(const std::string& address, const std::string& email,
                                const std::string& password) const {
    // Encoded so that a '&', '=' or '+' in either value cannot split or change the form fields.
    return submit(address, "email=" + httplib::detail::encode_query_param(email) +
                               "&pass=" + httplib::detail::encode_query_param(password) + "&login=1")
        .location;
}

std::string GraphBrowser::confirm(const std::string& address, bool send) const {
    return submit(address, send ? "send=1" : "cancel=1").location;
}

std::string GraphBrowser::addUser(const std::string& name, const std::string& email,
                                  const std::string& password) const {
    return standin_.control("POST", "facebook/users", {{"name", name}, {"email", email}, {"password", password}})["id"];
}

} // namespace testsupport
