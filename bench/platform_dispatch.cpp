// Cost of one event dispatch through the display tree, with and without listeners on its path, and
// the heap allocations it makes (counted by this program's operator new).
// NOTE: GCC inlines the replaced operator delete below into callers of new and then takes its free()
// for a mismatch; the pairing is right (new uses malloc).
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include "platform/display/Sprite.h"
#include "platform/events/Event.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

namespace {
std::atomic<long> allocations{0};
} // namespace

void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

using platform::Event;
using platform::Sprite;

enum class Listeners { None, OtherTypeEverywhere, AtTarget, EveryLevel };

// A chain of `depth` sprites, the root first; the event goes to the deepest one and bubbles.
struct Chain {
    std::shared_ptr<Sprite> root = std::make_shared<Sprite>();
    std::vector<std::shared_ptr<Sprite>> nodes;
    Sprite* leaf = nullptr;
    long heard = 0;

    Chain(int depth, Listeners listeners) {
        nodes.push_back(root);
        for (int i = 1; i < depth; ++i) {
            auto child = std::make_shared<Sprite>();
            nodes.back()->addChild(child);
            nodes.push_back(child);
        }
        leaf = nodes.back().get();
        for (const auto& node : nodes) {
            bool atTarget = node.get() == leaf;
            if (listeners == Listeners::EveryLevel || (listeners == Listeners::AtTarget && atTarget)) {
                node->addEventListener("ping", [this](Event&) { ++heard; });
            } else if (listeners == Listeners::OtherTypeEverywhere) {
                node->addEventListener("pong", [this](Event&) { ++heard; });
            }
        }
    }
};

void run(benchmark::State& state, Listeners listeners) {
    Chain chain(static_cast<int>(state.range(0)), listeners);
    long before = allocations.load();
    for (auto _ : state) {
        Event e("ping", true);
        chain.leaf->dispatchEvent(e);
    }
    long made = allocations.load() - before;
    benchmark::DoNotOptimize(chain.heard);
    state.counters["allocs/dispatch"] = static_cast<double>(made) / static_cast<double>(state.iterations());
}

void BM_DispatchNoListener(benchmark::State& state) {
    run(state, Listeners::None);
}
void BM_DispatchListenersOfAnotherType(benchmark::State& state) {
    run(state, Listeners::OtherTypeEverywhere);
}
void BM_DispatchListenerAtTarget(benchmark::State& state) {
    run(state, Listeners::AtTarget);
}
void BM_DispatchListenerAtEveryLevel(benchmark::State& state) {
    run(state, Listeners::EveryLevel);
}

BENCHMARK(BM_DispatchNoListener)->Arg(6)->Arg(30);
BENCHMARK(BM_DispatchListenersOfAnotherType)->Arg(6);
BENCHMARK(BM_DispatchListenerAtTarget)->Arg(6);
BENCHMARK(BM_DispatchListenerAtEveryLevel)->Arg(6)->Arg(30);

} // namespace

BENCHMARK_MAIN();
