/*
 * Makes a uniquely named folder under /tmp, writes files into it on request and deletes it with
 * its contents on destruction.
 */
#include "support/ServedFolder.h"

#include <fstream>
#include <stdexcept>
#include <stdlib.h>

namespace testsupport {

ServedFolder::ServedFolder() {
    // mkdtemp replaces the six X characters in place, so the pattern has to be a writable array.
    char pattern[] = "/tmp/doz-served-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        throw std::runtime_error("no temporary folder");
    }
    path_ = pattern;
}

ServedFolder::~ServedFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

void ServedFolder::write(const std::filesystem::path& relative, const std::string& bytes) const {
    auto file = path_ / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

} // namespace testsupport
