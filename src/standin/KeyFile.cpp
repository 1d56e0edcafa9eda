/*
 * Loads a secret key from its file, or creates the file with a fresh one. The exclusive open
 * decides which: success means the file is new and gets the key just drawn, failure leads to
 * reading what is there.
 */
#include "standin/KeyFile.h"

#include "standin/HexText.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <openssl/rand.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace standin {
namespace {

// Trailing line ends and blanks are dropped first, since readOrMake() itself writes a newline
// after the digits.
std::optional<KeyFile::Key> keyFromHex(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
        text.pop_back();
    }
    std::optional<std::vector<unsigned char>> bytes = HexText::decode(text);
    if (!bytes || bytes->size() != KeyFile::kKeyBytes) {
        return std::nullopt;
    }
    KeyFile::Key key{};
    std::copy(bytes->begin(), bytes->end(), key.begin());
    return key;
}

} // namespace

KeyFile::Key KeyFile::readOrMake(const std::filesystem::path& file, std::string_view what) {
    Key key{};
    // Drawn before the file is opened, so that a failure here leaves no empty file behind.
    if (RAND_bytes(key.data(), static_cast<int>(key.size())) != 1) {
        throw std::runtime_error("No random bytes");
    }
    std::string text = HexText::encode(key.data(), key.size()) + "\n";
    // O_EXCL: a key already there is read, never replaced.
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
        // Stands before "&& written" so that the sync runs in either case.
        written = ::fsync(fd) == 0 && written;
        ::close(fd);
        if (!written) {
            // A partial key left here would be refused at the next start.
            std::filesystem::remove(file);
            throw std::runtime_error(fmt::format("Cannot write the {} {}", what, file.string()));
        }
        return key;
    }
    std::ifstream in(file, std::ios::binary);
    std::string stored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The cut leaves room for 64 digits and trailing blanks, and bounds what is decoded.
    std::optional<Key> read = keyFromHex(stored.substr(0, 200));
    if (!in.good() && !in.eof()) {
        read.reset();
    }
    if (!read) {
        throw std::runtime_error(fmt::format("{} does not hold a {} (64 hexadecimal characters)", file.string(), what));
    }
    return *read;
}

} // namespace standin
