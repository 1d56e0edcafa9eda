#pragma once

#include "standin/Incoming.h"

#include <httplib.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace standin {

// Files served from one folder: plain GETs (a "?v=" version stamp is ignored) and the cache revalidation script
// "checksum.php". A name that leads outside the folder is refused.
class StaticFiles {
public:
    explicit StaticFiles(const std::filesystem::path& root);

    const std::filesystem::path& root() const { return root_; }

    // The file that relative names inside root, or nothing when it would lie outside it (through "..", an absolute
    // name or a symbolic link). The file need not exist.
    static std::optional<std::filesystem::path> resolveInside(const std::filesystem::path& root,
                                                              std::string_view relative);

    static std::string contentType(const std::filesystem::path& file);
    static std::int64_t modificationTime(const std::filesystem::path& file);

    void serve(const Incoming& incoming, httplib::Response& res) const;

    // "checksum.php?file=F&filemtime=T": the headers "X-Filemtime" (the file's time, Unix seconds) and
    // "Content-Length"; the body is the file, or empty when T already is the file's time.
    void checksum(const Incoming& incoming, httplib::Response& res) const;

private:
    std::filesystem::path root_;
};

} // namespace standin
