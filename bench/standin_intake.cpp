// The stand-in taking in a collection of 3,000 cards in three control requests of 1,000 (the most one takes; a
// catalogue of the committed content with 3,000 more cards), on a fresh SQLite file each time: one transaction per
// request, as the route runs it, the end of the collection found through its index.

#include "content/GameContent.h"
#include "standin/Database.h"
#include "standin/PasswordHash.h"
#include "standin/PlayerControl.h"
#include "standin/Players.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

constexpr std::int64_t kCards = 3000;

void BM_IntakeOf3000Cards(benchmark::State& state) {
    json files;
    for (const char* name : content::GameContent::kFiles) {
        std::ifstream in(std::filesystem::path(DOZ_SOURCE_DIR) / "assets" / "content" / name);
        files[name] = json::parse(in);
    }
    json& cartes = files["cartes.json"];
    const json model = cartes.begin().value();
    std::vector<json> requests(kCards / 1000, json{{"cards", json::array()}});
    for (std::int64_t id = 100000; id < 100000 + kCards; ++id) {
        json card = model;
        card["id"] = id;
        cartes[std::to_string(id)] = card;
        requests[static_cast<std::size_t>(id - 100000) / 1000]["cards"].push_back({{"card", id}});
    }
    auto content = std::make_shared<const content::GameContent>(content::GameContent::fromJson(files));
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "bench-standin-intake";
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        standin::Database db(folder / "players.sqlite");
        standin::Players players(db, content);
        const std::int64_t player =
            players.create({}, true, "", standin::PasswordHash(standin::PasswordHash::kMinIterations));
        state.ResumeTiming();
        for (const json& request : requests) {
            db.transaction([&] { standin::PlayerControl::addOwned(players, player, request); });
        }
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_IntakeOf3000Cards)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
