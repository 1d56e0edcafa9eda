#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace realtime::cluster {

// One reply of Redis's wire format (RESP 2): a status ("+OK"), an error ("-ERR ..."), an integer, a bulk string,
// nil, or an array of replies.
struct RespValue {
    enum class Type { Status, Error, Integer, Bulk, Nil, Array };
    Type type = Type::Nil;
    std::string text;             // Status, Error, Bulk
    std::int64_t integer = 0;     // Integer
    std::vector<RespValue> items; // Array

    bool isNil() const { return type == Type::Nil; }
    bool isError() const { return type == Type::Error; }
    bool isBulk() const { return type == Type::Bulk; }
};

// A command as Redis reads it: an array of bulk strings.
std::string respCommand(const std::vector<std::string>& args);

// Reads replies from the bytes of a connection as they come. A reply Redis would never send (an unknown type
// byte, a length that is not a number or too large, a line without its CR LF, arrays nested too deep) throws
// `RespReader::Error`; the connection is then useless and is closed.
class RespReader {
public:
    class Error : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };
    static constexpr std::size_t kMaxBulk = 64u * 1024 * 1024;
    static constexpr std::size_t kMaxItems = 1024u * 1024;
    static constexpr std::size_t kMaxLine = 64u * 1024;
    static constexpr int kMaxDepth = 8;

    void feed(const char* data, std::size_t size) { buffer_.append(data, size); }
    // The next whole reply, or nothing until more bytes come.
    std::optional<RespValue> next();

private:
    // Parses one reply at `at`; nothing when the bytes end first (then `at` is left where it was).
    std::optional<RespValue> parse(std::size_t& at, int depth) const;
    std::optional<std::string_view> line(std::size_t& at) const;
    static std::int64_t number(std::string_view text, const char* what);

    std::string buffer_;
    std::size_t start_ = 0;
};

} // namespace realtime::cluster
