#include "standin/RequestLog.h"

namespace standin {

RequestLog::RequestLog(std::size_t capacity) : capacity_(capacity) {}

void RequestLog::add(nlohmann::json entry) {
    std::lock_guard lock(mutex_);
    entry["seq"] = nextSeq_++;
    entries_.push_back(std::move(entry));
    while (entries_.size() > capacity_) {
        entries_.pop_front();
    }
}

nlohmann::json RequestLog::entries(std::string_view path) const {
    std::lock_guard lock(mutex_);
    nlohmann::json list = nlohmann::json::array();
    for (const auto& entry : entries_) {
        if (path.empty() || entry.value("path", "") == path) {
            list.push_back(entry);
        }
    }
    return list;
}

void RequestLog::clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
}

} // namespace standin
