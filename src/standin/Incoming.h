#pragma once

#include "standin/FormFields.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace standin {

// One request as the endpoints read it: the query string and, for URL-encoded bodies, the form, both parsed
// strictly. A malformed part is kept as an error text so that the request can still be logged; the endpoints that
// need it then refuse the request.
class Incoming {
public:
    // `body` is the request's body as the server read it within its limit.
    Incoming(const httplib::Request& request, std::string body);

    const httplib::Request& request() const { return request_; }
    const std::string& body() const { return body_; }
    const std::string& method() const { return request_.method; }
    const std::string& path() const { return request_.path; }
    const std::string& queryText() const { return queryText_; }

    // The query fields; throws HttpError 400 "bad_query" when the query is malformed.
    const FormFields& query() const;

    // The form fields; throws HttpError 400 "bad_form" when the body is not a well-formed URL-encoded form.
    const FormFields& form() const;

    bool isForm() const { return isForm_; }

    // The form field, or nothing when the form is absent or malformed.
    std::optional<std::string> formField(std::string_view name) const;

    // The PHPSESSID the client sent: the form field when it is not empty, else the cookie of that name.
    std::string sessionId() const;

    // The request as the control API's log shows it, as the JSON text of an object; the form is written as text
    // straight away, since a JSON tree of a large form of small fields takes many times its size. Without
    // `withValues` the query, form and header fields are given by their names alone: their values hold passwords
    // and session ids.
    std::string logText(std::int64_t receivedMs, bool withValues) const;

private:
    const httplib::Request& request_;
    std::string body_;
    std::string queryText_;
    FormFields query_;
    std::string queryError_;
    FormFields form_;
    std::string formError_;
    bool isForm_ = false;
};

} // namespace standin
