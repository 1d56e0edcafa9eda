/*
 * record() appends one JSON object per line and read() parses the file back line by line. Both
 * find the file through path(), and neither keeps it open or holds state between calls.
 */
#include "platform/services/ServiceEventLog.h"

#include "platform/core/JsonText.h"
#include "platform/core/Log.h"
#include "platform/storage/Folders.h"
#include "platform/time/Loop.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

namespace platform {

std::filesystem::path ServiceEventLog::path() {
    return Folders::appStorage() / kFileName;
}

void ServiceEventLog::record(const std::string& service, const std::string& call, nlohmann::json args) {
    // A bare value is wrapped, so "args" is an array in each record: "x" becomes ["x"].
    if (!args.is_array()) {
        args = nlohmann::json::array({std::move(args)});
    }
    // Without a loop on hand there is no clock to ask, and the record gets time 0.
    Loop* loop = Loop::currentOrNull();
    nlohmann::json entry{{"service", service},
                         {"call", call},
                         {"args", std::move(args)},
                         {"at", loop != nullptr ? loop->clock().unixMillis() : 0}};
    // Indent -1 keeps the record on one line, and newlines inside strings are escaped, which
    // read() relies on. Invalid UTF-8 is replaced, where the default handler would throw.
    const std::string line = entry.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    try {
        const std::filesystem::path file = path();
        std::error_code error;
        // For a missing file file_size returns the largest value, so the size counts only without
        // an error. A file of exactly kMaxBytes is still appended to; one byte more and it is
        // emptied first.
        const bool full = std::filesystem::file_size(file, error) > kMaxBytes && !error;
        // Readable by its user only, as the stores are.
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | (full ? O_TRUNC : 0), 0600);
        if (fd < 0) {
            Log::debug("service events: {} cannot be written", file.string());
            return;
        }
        [[maybe_unused]] const ssize_t written = ::write(fd, line.data(), line.size());
        ::close(fd);
    } catch (const std::exception& e) {
        Log::debug("service events: {}", e.what());
    }
}

std::vector<nlohmann::json> ServiceEventLog::read() {
    std::vector<nlohmann::json> entries;
    // A missing file fails to open, the loop does not run and the result is empty.
    std::ifstream in(path());
    std::string line;
    while (std::getline(in, line)) {
        std::optional<nlohmann::json> entry = JsonText::tryDecode(line);
        if (entry && entry->is_object()) {
            entries.push_back(std::move(*entry));
        }
    }
    return entries;
}

} // namespace platform
