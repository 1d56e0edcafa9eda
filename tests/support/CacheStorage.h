#pragma once

// Header only, for tests of the framework and the layers above: the support library stands on no layer.
#include "framework/cache/AirCacheLoader.h"
#include "framework/data/DB.h"
#include "platform/core/Settings.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

namespace testsupport {

// The app's storage in a temporary folder (the setting "folders.storage") holding the database of the
// built-in schema, and the download cache set up to check its files against a server root (a
// stand-in's). Both go with the object.
struct CacheStorage {
    explicit CacheStorage(const std::string& serverRoot) {
        char pattern[] = "/tmp/doz-storage-XXXXXX";
        if (mkdtemp(pattern) == nullptr) {
            throw std::runtime_error("no temporary folder");
        }
        root = pattern;
        platform::Settings::instance().set("folders.storage", (root / "storage").string());
        std::filesystem::create_directories(root / "storage");
        db = std::make_unique<framework::DB>(root / "storage" / "localdb_content.sqlite", builtInSchema());
        framework::AirCacheLoader::initialize(serverRoot + "checksum.php", "cache", serverRoot);
    }
    ~CacheStorage() {
        db.reset();
        platform::Settings::instance().erase("folders.storage");
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    CacheStorage(const CacheStorage&) = delete;
    CacheStorage& operator=(const CacheStorage&) = delete;

    static std::string builtInSchema() {
        std::ifstream in(std::filesystem::path(DOZ_TEST_SOURCE_DIR) / "assets" / "db" / "localdb_schema.sql");
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::filesystem::path root;
    std::unique_ptr<framework::DB> db;
};

} // namespace testsupport
