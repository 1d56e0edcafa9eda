#pragma once

#include <filesystem>
#include <string>

namespace testsupport {

// A temporary folder of files for a stand-in to serve at its root (StandinSuite::servedFiles); it is
// removed with the object.
class ServedFolder {
public:
    ServedFolder();
    ~ServedFolder();
    ServedFolder(const ServedFolder&) = delete;
    ServedFolder& operator=(const ServedFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // Writes a file below the folder, making the folders on its way.
    void write(const std::filesystem::path& relative, const std::string& bytes) const;

private:
    std::filesystem::path path_;
};

} // namespace testsupport
