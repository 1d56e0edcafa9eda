/*
 * Turns one HTTP request into the parts the endpoints ask for. The constructor does the parsing at
 * once and keeps a failure as text. query() and form() turn that text into an HttpError when
 * called, while formField() and sessionId() never throw for a malformed form. logText() reads the
 * same members, so a request that the endpoints refuse still gets a log entry.
 */
#include "standin/Incoming.h"

#include "standin/HttpError.h"
#include "standin/JsonReply.h"

namespace standin {
namespace {

// Changes the ASCII letters alone, whatever the locale; other bytes pass through untouched.
std::string lowerCase(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

// Strips spaces and tabs at both ends; a text of nothing else gives an empty string.
std::string trim(std::string_view text) {
    std::size_t start = text.find_first_not_of(" \t");
    if (start == std::string_view::npos) {
        return {};
    }
    std::size_t end = text.find_last_not_of(" \t");
    return std::string(text.substr(start, end - start + 1));
}

} // namespace

// The request is held by reference, so it must outlive this object; the body is moved in and owned
// here.
Incoming::Incoming(const httplib::Request& request, std::string body) : request_(request), body_(std::move(body)) {
    // The first '?' ends the path, so a later one belongs to the query: "/a?b=1?2" gives "b=1?2".
    std::size_t mark = request.target.find('?');
    if (mark != std::string::npos) {
        queryText_ = request.target.substr(mark + 1);
    }
    try {
        query_ = FormFields::parse(queryText_, "bad_query");
    } catch (const HttpError& e) {
        queryError_ = e.what();
    }
    std::string contentType = lowerCase(request.get_header_value("Content-Type"));
    // A prefix match, so that parameters such as "; charset=UTF-8" after the type still count as a
    // form.
    isForm_ = contentType.rfind("application/x-www-form-urlencoded", 0) == 0;
    if (isForm_) {
        try {
            form_ = FormFields::parse(body_, "bad_form");
        } catch (const HttpError& e) {
            formError_ = e.what();
        }
    }
}

const FormFields& Incoming::query() const {
    if (!queryError_.empty()) {
        throw HttpError(400, "bad_query", queryError_);
    }
    return query_;
}

const FormFields& Incoming::form() const {
    if (!isForm_) {
        throw HttpError(415, "bad_content_type", "The body must be a form (application/x-www-form-urlencoded)");
    }
    if (!formError_.empty()) {
        throw HttpError(400, "bad_form", formError_);
    }
    return form_;
}

std::optional<std::string> Incoming::formField(std::string_view name) const {
    if (!isForm_ || !formError_.empty()) {
        return std::nullopt;
    }
    return form_.get(name);
}

std::string Incoming::sessionId() const {
    if (auto field = formField("PHPSESSID"); field && !field->empty()) {
        return *field;
    }
    std::string cookies = request_.get_header_value("Cookie");
    std::size_t start = 0;
    // With "a=1; PHPSESSID=x" the first round takes "a=1" and the second " PHPSESSID=x", which
    // trim() frees of its blank. The first cookie of that name wins.
    while (start < cookies.size()) {
        std::size_t end = cookies.find(';', start);
        if (end == std::string::npos) {
            end = cookies.size();
        }
        std::string part = trim(std::string_view(cookies).substr(start, end - start));
        start = end + 1;
        // The split is at the first '=', so a value that holds '=' itself comes back whole.
        std::size_t equals = part.find('=');
        if (equals != std::string::npos && part.substr(0, equals) == "PHPSESSID") {
            return part.substr(equals + 1);
        }
    }
    return {};
}

std::string Incoming::logText(std::int64_t receivedMs, bool withValues) const {
    nlohmann::json headers = nlohmann::json::array();
    for (const auto& [name, value] : request_.headers) {
        // The stand-in's own bookkeeping headers are not what the client sent.
        if (name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" || name == "LOCAL_PORT") {
            continue;
        }
        // An array and not an object, so that a header sent twice shows up twice.
        headers.push_back(withValues ? nlohmann::json{name, value} : nlohmann::json(name));
    }
    // After a failed parse query_ is still empty, so the entry then lists no query fields and
    // "queryError" tells why.
    nlohmann::json entry = {{"method", request_.method},
                            {"path", request_.path},
                            {"queryFields", withValues ? query_.toJson() : query_.namesJson()},
                            {"headers", headers},
                            {"bodyBytes", body_.size()},
                            {"receivedMs", receivedMs}};
    if (withValues) {
        entry["query"] = queryText_;
    }
    // The parse errors quote the faulty part, values and all.
    if (!queryError_.empty()) {
        entry["queryError"] = withValues ? queryError_ : std::string("bad_query");
    }
    if (isForm_ && !formError_.empty()) {
        entry["formError"] = withValues ? formError_ : std::string("bad_form");
    }
    std::string text = JsonReply::text(entry);
    // The object's text ends with its brace: the form goes in before it.
    text.pop_back();
    text += R"(,"form":)";
    text += isForm_ ? form_.toJsonText(withValues) : std::string("null");
    text += '}';
    return text;
}

} // namespace standin
