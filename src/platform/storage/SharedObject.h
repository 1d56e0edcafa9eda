#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// A named store of small values kept between runs (the app's key-value stores). `data` is a JSON
// object shared by every user of the name within a run: a write shows at once and reaches the disk
// on flush(), or when its registry closes (for the app's stores, when the app exits normally), so a
// crash loses what was not flushed. Each store is one file, replaced atomically, with mode 0600.
class SharedObject {
public:
    static constexpr std::size_t kMaxNameLength = 100;
    static constexpr std::uintmax_t kMaxFileBytes = 16u * 1024 * 1024;

    // The store of that name among the app's stores; throws Error for a name that is not allowed.
    static std::shared_ptr<SharedObject> getLocal(const std::string& name);
    // 1 to 100 letters, digits, '_', '-' and '.', not starting with '.': a name never picks a path.
    static bool isValidName(std::string_view name);

    SharedObject(const SharedObject&) = delete;
    SharedObject& operator=(const SharedObject&) = delete;

    const std::string& name() const { return name_; }
    const std::filesystem::path& file() const { return file_; }

    nlohmann::json& data() { return data_; }
    const nlohmann::json& data() const { return data_; }

    // Writes the data now. False, with a log line, when they cannot be written (they stay in memory).
    bool flush();
    // Removes every value and the file.
    void clear();
    // The caller is done with the store; its values stay, unsaved ones included.
    void close() {}

    // Bytes of the stored form of the data. Both throw Error for data nested deeper than
    // JsonText::kMaxDepth, which cannot be stored.
    std::size_t size() const;
    bool hasUnsavedChanges() const;

private:
    friend class SharedObjectRegistry;
    SharedObject(std::string name, std::filesystem::path file);

    void load();
    std::string serialise() const;

    std::string name_;
    std::filesystem::path file_;
    nlohmann::json data_ = nlohmann::json::object();
    // What the file holds; none while there is no file.
    std::optional<std::string> saved_;
};

} // namespace platform
