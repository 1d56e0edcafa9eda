#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <deque>
#include <mutex>
#include <string_view>

namespace standin {

// The requests the stand-in received, newest last, so that tests can check what the app sent. Bounded in entries and
// in bytes (each entry counted by its JSON text): the oldest entries go first, the newest always stays.
class RequestLog {
public:
    explicit RequestLog(std::size_t capacity = 5000, std::size_t maxBytes = 64u * 1024 * 1024);

    // Stores the entry with the next sequence number under "seq".
    void add(nlohmann::json entry);

    // Every entry, or those of one path.
    nlohmann::json entries(std::string_view path = {}) const;
    void clear();

    // The JSON text size of what is kept.
    std::size_t bytes() const;

private:
    struct Entry {
        nlohmann::json value;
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
