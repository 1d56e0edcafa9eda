/*
 * Hands out one shared store per name and saves the changed ones when the registry ends. getLocal
 * loads a store on first use and keeps it in stores_, so later callers get the same object. The
 * app's registry is made on demand and saved at exit; others save in their destructor.
 */
#include "platform/storage/SharedObjectRegistry.h"

#include "platform/core/Error.h"
#include "platform/storage/Folders.h"

#include <cstdlib>

namespace platform {

SharedObjectRegistry::SharedObjectRegistry(std::filesystem::path folder) : folder_(std::move(folder)) {
    Folders::ensure(folder_);
}

SharedObjectRegistry::~SharedObjectRegistry() {
    flushAll();
}

namespace {

SharedObjectRegistry*& appRegistry() {
    static SharedObjectRegistry* registry = nullptr;
    return registry;
}

} // namespace

SharedObjectRegistry& SharedObjectRegistry::instance() {
    // NOTE: never destroyed, and saved by an exit handler instead: a static destructor could run after
    // the logging it needs is gone.
    static const bool hooked = [] {
        // The pointer is looked up at exit, so the handler saves whichever registry is current
        // then and does nothing if there is none.
        std::atexit([] {
            if (appRegistry() != nullptr) {
                appRegistry()->flushAll();
            }
        });
        return true;
    }();
    (void)hooked;
    SharedObjectRegistry*& registry = appRegistry();
    if (registry == nullptr) {
        registry = new SharedObjectRegistry(Folders::appStorage() / "stores");
    }
    return *registry;
}

void SharedObjectRegistry::resetForTesting() {
    SharedObjectRegistry*& registry = appRegistry();
    if (registry != nullptr) {
        // Emptied first, so the destructor's flushAll finds no store and writes nothing.
        registry->stores_.clear();
        delete registry;
        registry = nullptr;
    }
}

std::shared_ptr<SharedObject> SharedObjectRegistry::getLocal(const std::string& name) {
    // Checked before the name becomes part of a file path.
    if (!SharedObject::isValidName(name)) {
        // The name goes into the message escaped: it may hold anything.
        throw Error("store name " + nlohmann::json(name).dump(-1, ' ', true, nlohmann::json::error_handler_t::replace) +
                    " is not allowed");
    }
    auto it = stores_.find(name);
    if (it != stores_.end()) {
        return it->second;
    }
    std::shared_ptr<SharedObject> store(new SharedObject(name, folder_ / (name + ".json")));
    store->load();
    stores_.emplace(name, store);
    return store;
}

bool SharedObjectRegistry::flushAll() {
    bool ok = true;
    for (auto& [name, store] : stores_) {
        if (store->hasUnsavedChanges()) {
            // flush() stands before ok so that it still runs after an earlier store has failed.
            ok = store->flush() && ok;
        }
    }
    return ok;
}

} // namespace platform
