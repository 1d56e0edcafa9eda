/*
 * Keeps each request as finished JSON text, with its size worked out once on arrival, so dropping
 * old entries only needs a subtraction. Both readers share one path: entries() collects the pieces
 * writeListing() produces and decodes them. One mutex guards the entries, the byte total and the
 * sequence counter; a listing takes it anew for each piece and finds its place again by sequence
 * number.
 */
#include "standin/RequestLog.h"

#include "standin/JsonReply.h"

#include "platform/core/JsonText.h"

#include <algorithm>

namespace standin {
namespace {

// What a listing hands on at once, unless a single entry is larger.
constexpr std::size_t kPieceBytes = 64 * 1024;

// What a string holds on the heap beyond itself (short ones live inside it).
std::size_t heapBytes(const std::string& text) {
    return text.capacity() > std::string().capacity() ? text.capacity() + 1 : 0;
}

} // namespace

RequestLog::RequestLog(std::size_t capacity, std::size_t maxBytes) : capacity_(capacity), maxBytes_(maxBytes) {}

void RequestLog::add(std::string_view path, std::string_view objectText) {
    std::lock_guard lock(mutex_);
    const std::int64_t seq = nextSeq_++;
    // The number is spliced in as text: {"a":1} stored as entry 7 becomes {"seq":7,"a":1}, and {}
    // becomes {"seq":7} with no comma.
    std::string text = R"({"seq":)" + std::to_string(seq);
    // objectText is "{...}": its members follow the sequence number.
    const std::string_view members = objectText.size() >= 2 ? objectText.substr(1) : std::string_view("}");
    if (members != "}") {
        text += ',';
    }
    text += members;
    text.shrink_to_fit();
    Entry entry{seq, std::string(path), std::move(text), 0};
    entry.bytes = sizeof(Entry) + heapBytes(entry.path) + heapBytes(entry.text);
    bytes_ += entry.bytes;
    entries_.push_back(std::move(entry));
    while (entries_.size() > 1 && (entries_.size() > capacity_ || bytes_ > maxBytes_)) {
        bytes_ -= entries_.front().bytes;
        entries_.pop_front();
    }
}

void RequestLog::add(const nlohmann::json& entry) {
    add(entry.is_object() ? entry.value("path", "") : std::string(), JsonReply::text(entry));
}

nlohmann::json RequestLog::entries(std::string_view path) const {
    std::string text;
    writeListing(path, [&text](std::string_view piece) {
        text += piece;
        return true;
    });
    return platform::JsonText::decode(text)["requests"];
}

bool RequestLog::writeListing(std::string_view path, const Writer& write) const {
    std::int64_t last = 0;
    {
        std::lock_guard lock(mutex_);
        // Fixes the end of the listing, so requests that arrive during the writing are left out
        // and cannot prolong it.
        last = nextSeq_ - 1;
    }
    if (!write(R"({"requests":[)")) {
        return false;
    }
    // Entries are copied out a piece at a time from where the last piece ended; those gone meanwhile are skipped.
    std::int64_t after = 0;
    bool first = true;
    bool done = false;
    std::string piece;
    while (!done) {
        piece.clear();
        {
            std::lock_guard lock(mutex_);
            // The entries stay sorted by seq, so a binary search finds the first one past `after`
            // even if the front was dropped meanwhile.
            auto it = std::upper_bound(entries_.begin(), entries_.end(), after,
                                       [](std::int64_t seq, const Entry& e) { return seq < e.seq; });
            for (; it != entries_.end() && it->seq <= last; ++it) {
                if (!path.empty() && it->path != path) {
                    after = it->seq;
                    continue;
                }
                // The entry that does not fit opens the next piece, as `after` has not moved past
                // it. An empty piece takes an entry of any size, so each round makes progress.
                if (!piece.empty() && piece.size() + it->text.size() > kPieceBytes) {
                    break;
                }
                after = it->seq;
                if (!first) {
                    piece += ',';
                }
                first = false;
                piece += it->text;
            }
            done = it == entries_.end() || it->seq > last;
        }
        if (!piece.empty() && !write(piece)) {
            return false;
        }
    }
    return write("]}");
}

void RequestLog::clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
    // nextSeq_ keeps counting, so a listing under way cannot meet a reused number.
    bytes_ = 0;
}

std::size_t RequestLog::bytes() const {
    std::lock_guard lock(mutex_);
    return bytes_;
}

} // namespace standin
