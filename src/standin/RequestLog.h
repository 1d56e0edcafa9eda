#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <deque>
#include <mutex>
#include <string_view>

namespace standin {

// The requests the stand-in received, newest last, so that tests can check what the app sent. Bounded: the oldest
// entries go first.
class RequestLog {
public:
    explicit RequestLog(std::size_t capacity = 5000);

    // Stores the entry with the next sequence number under "seq".
    void add(nlohmann::json entry);

    // Every entry, or those of one path.
    nlohmann::json entries(std::string_view path = {}) const;
    void clear();

private:
    std::size_t capacity_;
    mutable std::mutex mutex_;
    std::deque<nlohmann::json> entries_;
    std::int64_t nextSeq_ = 1;
};

} // namespace standin
