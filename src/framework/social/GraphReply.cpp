/*
 * Turns what the graph service and its pages send into plain values. read makes either data or an
 * error record from a status and a body; redirect collects the known fields of an address, using
 * readFields to split the pairs and decode to unescape them. encode is the counterpart that
 * GraphClient::query uses for outgoing fields. No state is kept between calls.
 */
#include "framework/social/GraphReply.h"

#include "platform/core/JsonText.h"
#include "platform/core/Text.h"

#include <charconv>
#include <optional>

namespace framework {
namespace {

using json = nlohmann::json;

// Texts longer than this in a redirect are not ours.
constexpr std::size_t kMaxField = 4096;

json errorRecord(const std::string& type, const std::string& message) {
    return {{"type", type}, {"message", message}};
}

// A malformed pair is skipped alone and the rest are still read. A repeated key overwrites the
// earlier value, except post ids, which accumulate.
void readFields(std::string_view text, GraphReply::Redirect& out) {
    while (!text.empty()) {
        const std::size_t end = text.find('&');
        const std::string_view pair = text.substr(0, end);
        // Without a further '&' the rest becomes empty, which ends the loop after this pair.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        const std::size_t equals = pair.find('=');
        // The limit applies to the whole pair, key included, before decoding.
        if (equals == std::string_view::npos || pair.size() > kMaxField) {
            continue;
        }
        // Decoding comes after the split, so an escaped separator stays inside its value:
        // "error=a%26b" yields "a&b".
        const std::optional<std::string> key = GraphReply::decode(pair.substr(0, equals));
        const std::optional<std::string> value = GraphReply::decode(pair.substr(equals + 1));
        if (!key || !value) {
            continue;
        }
        if (*key == "access_token") {
            out.accessToken = *value;
        } else if (*key == "expires_in") {
            std::int64_t seconds = 0;
            const auto [ptr, ec] = std::from_chars(value->data(), value->data() + value->size(), seconds);
            // The whole value must be a positive number that fits: "3600" gives 3600, while
            // "3600s", "-5" and an overflowing number give 0.
            out.expiresIn = ec == std::errc() && ptr == value->data() + value->size() && seconds > 0 ? seconds : 0;
        } else if (*key == "error") {
            out.error = *value;
        } else if (*key == "post_id" || key->rfind("post_id[", 0) == 0) {
            out.postIds.push_back(*value);
        } else if (*key == "request") {
            out.request = *value;
        }
    }
}

} // namespace

GraphReply::Answer GraphReply::read(int status, std::string_view body) {
    Answer answer;
    std::string problem;
    std::optional<json> decoded = platform::JsonText::tryDecode(body, &problem);
    // A body that does not decode is described by its status when that tells more: an HTML page
    // under 502 becomes "HTTP status 502".
    if (!decoded) {
        answer.error = errorRecord("GraphError",
                                   status >= 400 ? "HTTP status " + std::to_string(status) : "The answer is not JSON");
        return answer;
    }
    if (decoded->is_object()) {
        auto it = decoded->find("error");
        // An error member decides whatever the status is, even 200; an explicit null counts as no
        // error.
        if (it != decoded->end() && !it->is_null()) {
            // Works on a copy, so `it` still holds the original value below. "error": "bad token"
            // becomes type "GraphError" with message "bad token"; a number gets the general
            // message.
            json error = it->is_object() ? *it : json::object();
            if (!error.contains("type") || !error["type"].is_string()) {
                error["type"] = "GraphError";
            }
            if (!error.contains("message") || !error["message"].is_string()) {
                error["message"] = it->is_string() ? it->get<std::string>() : std::string("The request failed");
            }
            answer.error = std::move(error);
            return answer;
        }
    }
    // Reached by valid JSON that names no error, such as {} under status 404.
    if (status >= 400) {
        answer.error = errorRecord("GraphError", "HTTP status " + std::to_string(status));
        return answer;
    }
    // A body of JSON null leaves both members null, so failed() tells success, not a null check on
    // data.
    answer.data = std::move(*decoded);
    return answer;
}

GraphReply::Redirect GraphReply::redirect(std::string_view address) {
    Redirect out;
    const std::size_t hash = address.find('#');
    // The fragment is cut off first, so that a '?' inside it is not taken for the start of the
    // query.
    const std::string_view beforeFragment = address.substr(0, hash);
    const std::size_t question = beforeFragment.find('?');
    if (question != std::string_view::npos) {
        readFields(beforeFragment.substr(question + 1), out);
    }
    if (hash != std::string_view::npos) {
        // Read second so that its single values overwrite the query's; post ids from both parts
        // are kept.
        readFields(address.substr(hash + 1), out);
    }
    return out;
}

json GraphReply::listOf(const json& answer) {
    if (answer.is_array()) {
        return answer;
    }
    if (answer.is_object()) {
        auto it = answer.find("data");
        if (it != answer.end() && it->is_array()) {
            return *it;
        }
    }
    // Anything without a list comes back unchanged, so a caller must still check is_array.
    return answer;
}

std::string GraphReply::encode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    // Unsigned, because a negative char would index outside kHex. Text is encoded byte by byte: a
    // space gives "%20" and a two-byte UTF-8 character gives two escapes.
    for (unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
            c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::optional<std::string> GraphReply::decode(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%') {
            // Both digits must lie inside the text: "%41" passes, while "%4" at the end is
            // rejected.
            if (i + 2 >= text.size()) {
                return std::nullopt;
            }
            const int high = platform::hexValue(text[i + 1]);
            const int low = platform::hexValue(text[i + 2]);
            if (high < 0 || low < 0) {
                return std::nullopt;
            }
            // For "%41" this is 4 * 16 + 1 = 65, the letter 'A'. The loop's own step then moves
            // past the last digit.
            out += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

} // namespace framework
