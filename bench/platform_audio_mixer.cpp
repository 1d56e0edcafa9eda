#include "platform/audio/NullAudioBackend.h"
#include "platform/audio/Sound.h"
#include "platform/audio/SoundChannel.h"
#include "platform/audio/SoundDecoder.h"
#include "platform/audio/SoundMixer.h"
#include "platform/time/FakeClock.h"
#include "platform/time/Loop.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace {

using namespace platform;

// One device buffer (1024 frames, about 23 ms) mixed from N looping voices: the work of one
// audio callback, which must stay far below the buffer's duration.
void BM_MixOneDeviceBuffer(benchmark::State& state) {
    Loop loop(std::make_shared<FakeClock>());
    auto backend = std::make_unique<NullAudioBackend>();
    auto* output = backend.get();
    SoundMixer mixer(loop, std::move(backend));
    std::vector<float> samples(2 * 44100);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<float>(0.1 * std::sin(static_cast<double>(i) * 0.01));
    }
    auto sound = Sound::fromSamples(std::move(samples));
    std::vector<std::shared_ptr<SoundChannel>> channels;
    for (int i = 0; i < state.range(0); ++i) {
        channels.push_back(mixer.play(sound, i * 7.0, 1000000, SoundTransform(0.5, i % 3 - 1)));
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(output->render(1024).data());
    }
    state.SetItemsProcessed(state.iterations() * 1024);
}
BENCHMARK(BM_MixOneDeviceBuffer)->Arg(1)->Arg(8)->Arg(32);

// Loading one second of mono 22050 Hz sound into the mixer format (widening and resampling).
void BM_ResampleOneSecond(benchmark::State& state) {
    std::vector<float> mono(22050);
    for (std::size_t i = 0; i < mono.size(); ++i) {
        mono[i] = static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * 440.0 * static_cast<double>(i) / 22050));
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(SoundDecoder::toMixerFormat(mono, 1, 22050).data());
    }
}
BENCHMARK(BM_ResampleOneSecond)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
