#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

namespace standin {

// The requests the stand-in received, newest last, so that tests can check what the app sent. Each entry is kept
// as its JSON text, and the log is bounded in entries and in the memory those texts take: the oldest entries go
// first, the newest always stays.
class RequestLog {
public:
    explicit RequestLog(std::size_t capacity = 5000, std::size_t maxBytes = 64u * 1024 * 1024);

    // Stores the request whose JSON object text is `objectText`, with the next sequence number under "seq".
    void add(std::string_view path, std::string_view objectText);
    void add(const nlohmann::json& entry);

    // Every entry, or those of one path.
    nlohmann::json entries(std::string_view path = {}) const;

    // The listing {"requests": [...]} of the entries kept when it starts (or of one path), as JSON text handed to
    // `write` a piece at a time: never the whole log at once, and never while the log is locked. False when
    // `write` said false.
    using Writer = std::function<bool(std::string_view piece)>;
    bool writeListing(std::string_view path, const Writer& write) const;

    void clear();

    // The memory the kept entries take.
    std::size_t bytes() const;

private:
    struct Entry {
        std::int64_t seq;
        std::string path;
        std::string text;
        std::size_t bytes;
    };

    std::size_t capacity_;
    std::size_t maxBytes_;
    mutable std::mutex mutex_;
    std::deque<Entry> entries_;
    std::size_t bytes_ = 0;
    std::int64_t nextSeq_ = 1;
};

} // namespace standin
