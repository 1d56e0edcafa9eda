/*
 * Turns command arguments into Redis request bytes, and the bytes of a connection back into whole
 * replies. Fed bytes pile up in one buffer; each call for a reply parses from the first unread
 * byte and moves that mark only once a reply is complete. A reply cut short is therefore parsed
 * again from its beginning when more bytes have come, while a malformed one throws.
 */
#include "realtime/cluster/Resp.h"

#include <charconv>

namespace realtime::cluster {

std::string respCommand(const std::vector<std::string>& args) {
    // Lengths count bytes, so an argument may itself hold CR LF. {"GET", "a"} becomes "*2", "$3",
    // "GET", "$1", "a", each followed by CR LF.
    std::string out = "*" + std::to_string(args.size()) + "\r\n";
    for (const auto& arg : args) {
        out += "$" + std::to_string(arg.size()) + "\r\n";
        out += arg;
        out += "\r\n";
    }
    return out;
}

std::optional<RespValue> RespReader::next() {
    std::size_t at = start_;
    auto value = parse(at, 0);
    if (!value) {
        return std::nullopt;
    }
    start_ = at;
    // The bytes read go once they are half the buffer, so a long run of small replies does not copy much.
    if (start_ > buffer_.size() / 2) {
        // Erasing is possible here because the parsed value owns copies of its texts; a view from
        // line() points into this buffer and would dangle.
        buffer_.erase(0, start_);
        start_ = 0;
    }
    return value;
}

std::optional<std::string_view> RespReader::line(std::size_t& at) const {
    const auto end = buffer_.find("\r\n", at);
    if (end == std::string::npos) {
        // The limit applies before the end of the line has come too, or a line without CR LF would
        // make the buffer grow as long as bytes arrive.
        if (buffer_.size() - at > kMaxLine) {
            throw Error("redis reply: a line longer than " + std::to_string(kMaxLine) + " bytes");
        }
        return std::nullopt;
    }
    if (end - at > kMaxLine) {
        throw Error("redis reply: a line longer than " + std::to_string(kMaxLine) + " bytes");
    }
    std::string_view text(buffer_.data() + at, end - at);
    if (text.find('\r') != std::string_view::npos || text.find('\n') != std::string_view::npos) {
        throw Error("redis reply: a bare CR or LF inside a line");
    }
    at = end + 2;
    return text;
}

std::int64_t RespReader::number(std::string_view text, const char* what) {
    std::int64_t value = 0;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    const auto [end, ec] = std::from_chars(first, last, value);
    // from_chars stops at the first character that is no digit, so `end` must reach `last`: "12x"
    // is refused, as are "" and "-0".
    if (text.empty() || ec != std::errc() || end != last || (text[0] == '-' && value == 0) || text[0] == '+') {
        throw Error(std::string("redis reply: ") + what + " is not a whole number: \"" +
                    std::string(text.substr(0, 32)) + "\"");
    }
    return value;
}

std::optional<RespValue> RespReader::parse(std::size_t& at, int depth) const {
    if (depth > kMaxDepth) {
        throw Error("redis reply: arrays nested deeper than " + std::to_string(kMaxDepth));
    }
    if (at >= buffer_.size()) {
        return std::nullopt;
    }
    std::size_t pos = at;
    const char type = buffer_[pos++];
    const auto head = line(pos);
    if (!head) {
        return std::nullopt;
    }
    RespValue value;
    switch (type) {
    case '+':
        value.type = RespValue::Type::Status;
        value.text = std::string(*head);
        break;
    case '-':
        value.type = RespValue::Type::Error;
        value.text = std::string(*head);
        break;
    case ':':
        value.type = RespValue::Type::Integer;
        value.integer = number(*head, "an integer");
        break;
    case '$': {
        const std::int64_t length = number(*head, "a bulk length");
        if (length == -1) {
            value.type = RespValue::Type::Nil;
            break;
        }
        if (length < 0 || static_cast<std::uint64_t>(length) > kMaxBulk) {
            throw Error("redis reply: a bulk length out of range: " + std::to_string(length));
        }
        const auto size = static_cast<std::size_t>(length);
        // `pos` is at most the buffer's size here, so the subtraction cannot wrap. For "$3" and
        // "abc", `pos` is 4 and five bytes are needed, which moves it to 9.
        if (buffer_.size() - pos < size + 2) {
            return std::nullopt;
        }
        if (buffer_.compare(pos + size, 2, "\r\n") != 0) {
            throw Error("redis reply: a bulk string not ended by CR LF");
        }
        value.type = RespValue::Type::Bulk;
        value.text = buffer_.substr(pos, size);
        pos += size + 2;
        break;
    }
    case '*': {
        const std::int64_t count = number(*head, "an array length");
        if (count == -1) {
            value.type = RespValue::Type::Nil;
            break;
        }
        if (count < 0 || static_cast<std::uint64_t>(count) > kMaxItems) {
            throw Error("redis reply: an array length out of range: " + std::to_string(count));
        }
        value.type = RespValue::Type::Array;
        for (std::int64_t i = 0; i < count; ++i) {
            auto item = parse(pos, depth + 1);
            if (!item) {
                return std::nullopt;
            }
            // Items are added as they are parsed, with no room reserved from the announced count.
            // One item cut short drops the whole array until the next call.
            value.items.push_back(std::move(*item));
        }
        break;
    }
    default:
        throw Error("redis reply: unknown type byte " + std::to_string(static_cast<unsigned char>(type)));
    }
    at = pos;
    return value;
}

} // namespace realtime::cluster
