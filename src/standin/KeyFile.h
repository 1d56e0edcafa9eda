#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <string_view>

namespace standin {

// A 32-byte secret kept in a file as 64 hexadecimal characters. A file that does not exist is made with a new random
// key, readable by its owner only (mode 0600), so that a data folder keeps its key across restarts; a key already
// there is read, never replaced. Throws std::runtime_error when the file exists but holds no such key; `what` names
// the key in the message ("login key").
class KeyFile {
public:
    static constexpr std::size_t kKeyBytes = 32;
    using Key = std::array<unsigned char, kKeyBytes>;

    static Key readOrMake(const std::filesystem::path& file, std::string_view what);
};

} // namespace standin
