#include "standin/RequestLog.h"

#include "standin/JsonReply.h"

namespace standin {

RequestLog::RequestLog(std::size_t capacity, std::size_t maxBytes) : capacity_(capacity), maxBytes_(maxBytes) {}

void RequestLog::add(nlohmann::json entry) {
    std::lock_guard lock(mutex_);
    entry["seq"] = nextSeq_++;
    std::size_t size = JsonReply::text(entry).size();
    entries_.push_back({std::move(entry), size});
    bytes_ += size;
    while (entries_.size() > 1 && (entries_.size() > capacity_ || bytes_ > maxBytes_)) {
        bytes_ -= entries_.front().bytes;
        entries_.pop_front();
    }
}

nlohmann::json RequestLog::entries(std::string_view path) const {
    std::lock_guard lock(mutex_);
    nlohmann::json list = nlohmann::json::array();
    for (const auto& entry : entries_) {
        if (path.empty() || entry.value.value("path", "") == path) {
            list.push_back(entry.value);
        }
    }
    return list;
}

void RequestLog::clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
    bytes_ = 0;
}

std::size_t RequestLog::bytes() const {
    std::lock_guard lock(mutex_);
    return bytes_;
}

} // namespace standin
