#pragma once

#include "platform/storage/SharedObject.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace platform {

// The open stores of one folder: each name opens once and is then shared. Closing the registry
// saves every store with unsaved changes.
class SharedObjectRegistry {
public:
    // The folder is made (mode 0700) when missing; throws Error when it cannot be.
    explicit SharedObjectRegistry(std::filesystem::path folder);
    SharedObjectRegistry(const SharedObjectRegistry&) = delete;
    SharedObjectRegistry& operator=(const SharedObjectRegistry&) = delete;
    ~SharedObjectRegistry();

    // The app's stores, in "stores" below the app storage folder; saved when the process exits
    // normally (not after a crash or _exit).
    static SharedObjectRegistry& instance();
    // Forgets the app's stores unsaved; the next instance() opens them in the app storage folder of that time
    // (tests give each run a folder of its own).
    static void resetForTesting();

    // Throws Error for a name that SharedObject::isValidName refuses.
    std::shared_ptr<SharedObject> getLocal(const std::string& name);
    // Saves every store with unsaved changes; false when one of them could not be saved.
    bool flushAll();

    const std::filesystem::path& folder() const { return folder_; }

private:
    std::filesystem::path folder_;
    std::map<std::string, std::shared_ptr<SharedObject>> stores_;
};

} // namespace platform
