#pragma once

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace standin {

// Small helpers shared by every endpoint that answers in JSON.
class JsonReply {
public:
    // JSON text of a record built from outside input: invalid UTF-8 is replaced instead of throwing.
    static std::string text(const nlohmann::json& value);

    // The error record the app reads from failed answers ("error" with "type" and "text"), with our own "code".
    static nlohmann::json error(std::string_view code, std::string_view text);

    static void send(httplib::Response& res, int status, const nlohmann::json& value);
    static void sendError(httplib::Response& res, int status, std::string_view code, std::string_view text);
};

} // namespace standin
