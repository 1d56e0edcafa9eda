/*
 * Builds the JSON answers: error() makes the record, text() the bytes, and send() puts them in the
 * response, with sendError() joining all three.
 */
#include "standin/JsonReply.h"

namespace standin {

// The indent of -1 keeps the text on one line; replaced bytes become U+FFFD.
std::string JsonReply::text(const nlohmann::json& value) {
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

nlohmann::json JsonReply::error(std::string_view code, std::string_view text) {
    return {{"success", false},
            {"error", {{"type", "message"}, {"text", std::string(text)}, {"code", std::string(code)}}}};
}

void JsonReply::send(httplib::Response& res, int status, const nlohmann::json& value) {
    res.status = status;
    res.set_content(text(value), "application/json; charset=utf-8");
}

void JsonReply::sendError(httplib::Response& res, int status, std::string_view code, std::string_view text) {
    send(res, status, error(code, text));
}

} // namespace standin
