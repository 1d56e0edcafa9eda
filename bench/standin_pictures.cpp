// The stand-in's drawing of the server's pictures: every card of the game's content in one of its pictures, at
// high density, and the PNG encoding of one.
#include "content/GameContent.h"
#include "standin/ServerPictures.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

const content::GameContent& content() {
    static const content::GameContent game =
        content::GameContent::read(std::filesystem::path(DOZ_SOURCE_DIR) / "assets" / "content");
    return game;
}

void allCards(benchmark::State& state, const char* type) {
    for (auto _ : state) {
        for (const auto& [key, card] : content().cartes().items()) {
            benchmark::DoNotOptimize(standin::ServerPictures::draw(content(), type, std::stoll(key), true));
        }
    }
    state.counters["cards"] = static_cast<double>(content().cartes().size());
}

void BM_AllCardsPicturesHD(benchmark::State& state) {
    allCards(state, "cards_bg");
}
BENCHMARK(BM_AllCardsPicturesHD)->Unit(benchmark::kMillisecond);

void BM_AllCardsPortraitsHD(benchmark::State& state) {
    allCards(state, "shibi");
}
BENCHMARK(BM_AllCardsPortraitsHD)->Unit(benchmark::kMillisecond);

void BM_EncodeOneCardPictureHD(benchmark::State& state) {
    const auto image = standin::ServerPictures::draw(content(), "cards_bg", 3, true);
    for (auto _ : state) {
        benchmark::DoNotOptimize(standin::PictureMaker::encodePng(*image));
    }
}
BENCHMARK(BM_EncodeOneCardPictureHD)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
