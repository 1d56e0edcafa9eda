// Drawing the home screen of the whole app, headless on its fake clock, with a collection of 300 owned cards (a
// stand-in whose catalogue is the game's, widened to 300 cards): the full redraw of the screen, and the frame where
// only the energy countdown moved on by one second, which draws the damaged areas alone.
#include "app/gui/player/PlayerInfos.h"
#include "app/gui/welcome/WelcomeQV.h"
#include "platform/time/Loop.h"
#include "platform/window/Runtime.h"
#include "support/WholeAppDriver.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

constexpr int kCards = 300;

// The game's content with as many cards as the collection: the added ones copy the game's, each in a group of its
// own so that every one is a tile.
std::filesystem::path widenedContent() {
    const auto folder = std::filesystem::temp_directory_path() / ("doz-bench-home-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::copy(DOZ_TEST_SOURCE_DIR "/assets/content", folder);
    nlohmann::json cards = nlohmann::json::parse(std::ifstream(folder / "cartes.json"));
    const int given = static_cast<int>(cards.size());
    for (int id = given + 1; id <= kCards; ++id) {
        nlohmann::json card = cards[std::to_string((id - 1) % given + 1)];
        card["id"] = id;
        card["groupe"] = 10000 + id;
        card.erase("debloque_cartes");
        cards[std::to_string(id)] = card;
    }
    std::ofstream(folder / "cartes.json") << cards.dump();
    return folder;
}

class Home : public testsupport::WholeAppDriver {
public:
    void TestBody() override {}

    static void startServers() {
        content_ = widenedContent();
        startStandin({"--content", content_.string()});
    }
    static void stopServers() {
        TearDownTestSuite();
        std::filesystem::remove_all(content_);
    }

    // The player with 300 cards (the first five in the deck) and energy refilling, on the home screen at rest.
    void begin() {
        SetUp();
        nlohmann::json cards = nlohmann::json::array();
        for (int id = 1; id <= kCards; ++id) {
            cards.push_back({{"card", id}});
        }
        const auto now =
            std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
                .count();
        loginAs({{"starter", false}, {"cards", cards}, {"energy", 3}, {"energy_max", 10}, {"energy_regen", now}});
        if (!waitForScreen(app::ScreenMgr::KEY_WELCOME)) {
            throw std::runtime_error("no home screen");
        }
        auto* home = dynamic_cast<app::WelcomeQV*>(app->screenMgr()->getCurrentScreenInstance().get());
        if (!home || static_cast<int>(home->entries().size()) < kCards) {
            throw std::runtime_error("the grid does not hold the collection");
        }
        advance(5000); // the fades and slides
        if (!app->playerInfo() || !app->playerInfo()->countdownRunning()) {
            throw std::runtime_error("no energy countdown");
        }
    }
    void end() { TearDown(); }

    platform::Runtime& shown() { return *runtime; }
    // One second on the fake clock: the countdown's next text.
    std::string nextSecond() {
        advance(1000);
        return app->playerInfo()->countdownText();
    }

private:
    static inline std::filesystem::path content_;
};

double areaOf(const platform::Runtime& runtime) {
    double area = 0;
    for (const auto& r : runtime.lastAreas()) {
        area += r.width * r.height;
    }
    return area;
}

void BM_HomeFullRedraw300Cards(benchmark::State& state) {
    Home::startServers();
    {
        Home home;
        home.begin();
        for (auto _ : state) {
            home.shown().renderNow();
        }
        state.counters["drawn_px"] = areaOf(home.shown());
        home.end();
    }
    Home::stopServers();
}
BENCHMARK(BM_HomeFullRedraw300Cards)->Unit(benchmark::kMillisecond);

void BM_HomeEnergyCountdownFrame300Cards(benchmark::State& state) {
    Home::startServers();
    {
        Home home;
        // The frames run but draw nothing until asked: the benchmark draws the frame it times.
        home.drawOnDemand = true;
        home.begin();
        home.shown().renderNow();
        double area = 0;
        double areas = 0;
        std::int64_t frames = 0;
        for (auto _ : state) {
            state.PauseTiming();
            const std::string before = home.app->playerInfo()->countdownText();
            if (home.nextSecond() == before) {
                throw std::runtime_error("the countdown did not move");
            }
            state.ResumeTiming();
            if (home.shown().renderIfChanged()) {
                area += areaOf(home.shown());
                areas += static_cast<double>(home.shown().lastAreas().size());
                ++frames;
            }
        }
        state.counters["damaged_px"] = frames > 0 ? area / static_cast<double>(frames) : 0;
        state.counters["areas"] = frames > 0 ? areas / static_cast<double>(frames) : 0;
        home.end();
    }
    Home::stopServers();
}
BENCHMARK(BM_HomeEnergyCountdownFrame300Cards)->Unit(benchmark::kMicrosecond)->Iterations(200);

} // namespace

BENCHMARK_MAIN();
