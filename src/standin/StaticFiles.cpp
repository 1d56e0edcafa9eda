#include "standin/StaticFiles.h"

#include "standin/HttpError.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <fstream>
#include <iterator>
#include <sstream>

namespace standin {
namespace {

std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        throw std::runtime_error(fmt::format("Cannot read {}", file.string()));
    }
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

bool isInside(const std::filesystem::path& root, const std::filesystem::path& candidate) {
    auto [rootEnd, candidateEnd] = std::mismatch(root.begin(), root.end(), candidate.begin(), candidate.end());
    if (rootEnd == root.end()) {
        return true;
    }
    // A root written with a trailing separator ends in an empty element.
    return std::next(rootEnd) == root.end() && rootEnd->empty() && candidateEnd != candidate.end();
}

} // namespace

StaticFiles::StaticFiles(const std::filesystem::path& root) : root_(std::filesystem::weakly_canonical(root)) {}

std::optional<std::filesystem::path> StaticFiles::resolveInside(const std::filesystem::path& root,
                                                                std::string_view relative) {
    if (relative.find('\0') != std::string_view::npos) {
        return std::nullopt;
    }
    std::error_code error;
    std::filesystem::path base = std::filesystem::weakly_canonical(root, error);
    if (error) {
        return std::nullopt;
    }
    std::filesystem::path candidate = std::filesystem::weakly_canonical(base / std::filesystem::path(relative), error);
    if (error || !isInside(base, candidate)) {
        return std::nullopt;
    }
    return candidate;
}

std::string StaticFiles::contentType(const std::filesystem::path& file) {
    static const std::pair<const char*, const char*> types[] = {
        {".png", "image/png"},
        {".jpg", "image/jpeg"},
        {".jpeg", "image/jpeg"},
        {".gif", "image/gif"},
        {".xml", "text/xml; charset=utf-8"},
        {".json", "application/json; charset=utf-8"},
        {".txt", "text/plain; charset=utf-8"},
        {".html", "text/html; charset=utf-8"},
        {".mp3", "audio/mpeg"},
        {".ogg", "audio/ogg"},
        {".wav", "audio/wav"},
    };
    std::string ext = file.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const auto& [suffix, type] : types) {
        if (ext == suffix) {
            return type;
        }
    }
    return "application/octet-stream";
}

std::int64_t StaticFiles::modificationTime(const std::filesystem::path& file) {
    auto stamp = std::filesystem::last_write_time(file);
    auto system = std::chrono::file_clock::to_sys(stamp);
    return std::chrono::duration_cast<std::chrono::seconds>(system.time_since_epoch()).count();
}

void StaticFiles::serve(const Incoming& incoming, httplib::Response& res) const {
    std::string_view relative = incoming.path();
    while (!relative.empty() && relative.front() == '/') {
        relative.remove_prefix(1);
    }
    auto file = resolveInside(root_, relative);
    if (!file) {
        throw HttpError(403, "outside_folder", "That name leads outside the served folder");
    }
    std::error_code error;
    if (relative.empty() || !std::filesystem::is_regular_file(*file, error)) {
        throw HttpError(404, "not_found", fmt::format("No file {}", incoming.path()));
    }
    res.status = 200;
    res.set_content(readFile(*file), contentType(*file));
}

void StaticFiles::checksum(const Incoming& incoming, httplib::Response& res) const {
    const FormFields& query = incoming.query();
    auto name = query.get("file");
    if (!name || name->empty()) {
        throw HttpError(400, "missing_file", "checksum.php needs \"file\"");
    }
    auto file = resolveInside(root_, *name);
    if (!file) {
        throw HttpError(403, "outside_folder", "That name leads outside the served folder");
    }
    std::error_code error;
    if (!std::filesystem::is_regular_file(*file, error)) {
        throw HttpError(404, "not_found", fmt::format("No file {}", *name));
    }
    std::int64_t mtime = modificationTime(*file);
    res.status = 200;
    res.set_header("X-Filemtime", std::to_string(mtime));
    if (query.get("filemtime").value_or("") == std::to_string(mtime)) {
        // Unchanged: the client keeps its copy. The server writes "Content-Length: 0" for the empty body.
        res.set_header("Content-Type", contentType(*file));
        return;
    }
    res.set_content(readFile(*file), contentType(*file));
}

} // namespace standin
