#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace framework {

// What the social network's graph service and its web pages hand back, read with care: every byte comes from
// outside. Graph answers are JSON records (bounded depth); the login and dialog pages answer by sending the web view
// to the login-success page with their result in the fragment or the query.
class GraphReply {
public:
    // One graph answer: `data` the decoded answer when it is no error, else null and `error` a record with at least
    // "type" and "message" (the service's own error record when it sent one, "OAuthException" among them).
    struct Answer {
        nlohmann::json data;
        nlohmann::json error;
        bool failed() const { return !error.is_null(); }
    };
    static Answer read(int status, std::string_view body);

    // The result a page put in the address it went to: the fields of the fragment and of the query, decoded (the
    // fragment's win). An address without them gives none.
    struct Redirect {
        std::string accessToken;
        std::int64_t expiresIn = 0; // seconds; 0 when not given or not a number
        std::string error;          // "access_denied" and the like
        std::vector<std::string> postIds;
        std::string request;
    };
    static Redirect redirect(std::string_view address);

    // The list an answer holds: the answer itself when it is a list, its "data" when that is one, else the answer.
    static nlohmann::json listOf(const nlohmann::json& answer);

    // Percent-encoding of a query value (unreserved characters kept) and its decoding; a bad escape decodes to
    // nothing.
    static std::string encode(std::string_view text);
    static std::optional<std::string> decode(std::string_view text);
};

} // namespace framework
