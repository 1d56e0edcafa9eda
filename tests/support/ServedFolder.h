#pragma once

#include "support/StandinProcess.h"

#include <filesystem>
#include <string>

namespace testsupport {

// A temporary folder of files served at its root by a stand-in of its own; both go with the object:
//
//     testsupport::ServedFolder files;
//     files.write("cards/12.png", bytes);
//     files.start();
//     loader.load(files.url("cards/12.png"));
class ServedFolder {
public:
    ServedFolder();
    ~ServedFolder();
    ServedFolder(const ServedFolder&) = delete;
    ServedFolder& operator=(const ServedFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // Writes a file below the folder, making the folders on its way.
    void write(const std::filesystem::path& relative, const std::string& bytes) const;
    // Starts the stand-in on the folder; returns once it answers.
    void start();
    StandinProcess& standin() { return standin_; }
    std::string url(const std::string& relative) const { return standin_.baseUrl() + relative; }

private:
    std::filesystem::path path_;
    StandinProcess standin_;
};

} // namespace testsupport
