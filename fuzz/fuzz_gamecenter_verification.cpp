// The identity verification a client sends with a Game Center login, as the stand-in's game server checks it: only a
// signature of the service's own key proves a player, and nothing a client names is fetched.
#include "platform/core/JsonText.h"
#include "standin/Database.h"
#include "standin/GameCenterStandin.h"

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include <stdlib.h>

namespace {

struct Service {
    std::filesystem::path folder;
    std::unique_ptr<standin::Database> db;
    std::unique_ptr<standin::GameCenterStandin> gameCenter;

    Service() {
        char pattern[] = "/tmp/doz-fuzz-gamecenter-XXXXXX";
        folder = mkdtemp(pattern);
        db = std::make_unique<standin::Database>(folder / "standin.sqlite");
        gameCenter = std::make_unique<standin::GameCenterStandin>(*db, folder / "gamecenter.pem",
                                                                  [] { return std::int64_t(std::time(nullptr)); });
    }
    ~Service() {
        gameCenter.reset();
        db.reset();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Service service;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto record = platform::JsonText::tryDecode(text);
    if (!record) {
        return 0;
    }
    std::string why;
    // Forging the service's signature is beyond a fuzzer.
    if (service.gameCenter->verify("G:1", *record, why)) {
        std::abort();
    }
    if (why.empty()) {
        std::abort();
    }
    return 0;
}
