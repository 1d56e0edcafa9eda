/*
 * Times whole frames of one nested scene drawn into an in-memory Cairo image and, separately, the
 * dispatch of bubbling events. The three frame benchmarks build the same stage with nestedShapes
 * and differ in what changes between frames: nothing, the shapes' raster caches, or the alpha of a
 * sprite above them. Each sets up its stage, surface and renderer once before the timed loop, so
 * whatever these keep carries over from frame to frame. The dispatch benchmark draws nothing.
 */
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/events/Event.h"
#include "platform/render/Renderer.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <memory>
#include <vector>

namespace {

using namespace platform;

// 2,000 shapes in 40 groups of 50, each group turned and scaled, each shape a filled and stroked
// rounded rectangle or circle, spread over a 768 x 1024 stage.
std::shared_ptr<Stage> nestedShapes(std::vector<std::shared_ptr<Shape>>* shapes = nullptr) {
    auto stage = std::make_shared<Stage>(768, 1024);
    for (int g = 0; g < 40; ++g) {
        auto group = std::make_shared<Sprite>();
        group->setX(60 + (g % 5) * 150);
        group->setY(60 + (g / 5) * 120);
        group->setRotation(g * 9);
        group->setScaleX(0.9 + (g % 3) * 0.1);
        auto inner = std::make_shared<Sprite>();
        inner->setAlpha(0.9);
        group->addChild(inner);
        for (int i = 0; i < 50; ++i) {
            auto s = std::make_shared<Shape>();
            // Columns run from -60 to 48 and rows from -45 to 27, so the group's origin lies among
            // its shapes and the rotation turns them roughly about their middle.
            s->setX((i % 10) * 12 - 60);
            s->setY((i / 10) * 18 - 45);
            auto& gr = s->graphics();
            gr.lineStyle(1, 0x000000, 0.8);
            // The sum stays within 24 bits: for g = 39 and i = 49 the low byte reaches 314 and
            // carries into the next, giving 0xE3E73A.
            gr.beginFill(static_cast<std::uint32_t>(0x204080 + g * 0x050301 + i * 0x000103));
            if (i % 2 == 0) {
                gr.drawRoundRect(0, 0, 14, 10, 4);
            } else {
                gr.drawCircle(6, 6, 6);
            }
            gr.endFill();
            inner->addChild(s);
            if (shapes != nullptr) {
                shapes->push_back(s);
            }
        }
        stage->addChild(group);
    }
    return stage;
}

void BM_RenderNestedShapes(benchmark::State& state) {
    auto stage = nestedShapes();
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 768, 1024);
    Renderer renderer;
    for (auto _ : state) {
        renderer.renderStage(*stage, surface);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
    }
    // Written by hand from the 40 x 50 loops in nestedShapes, so it must change with them.
    state.counters["shapes"] = 2000;
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    cairo_surface_destroy(surface);
}
BENCHMARK(BM_RenderNestedShapes)->Unit(benchmark::kMillisecond);

// The same, each frame with no shape's pixels kept yet: every drawing filled into its own pixels first.
void BM_RenderNestedShapesFirstFrame(benchmark::State& state) {
    std::vector<std::shared_ptr<Shape>> shapes;
    auto stage = nestedShapes(&shapes);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 768, 1024);
    Renderer renderer;
    for (auto _ : state) {
        // Emptying 2,000 caches is preparation, so it runs with the clock stopped.
        state.PauseTiming();
        for (const auto& shape : shapes) {
            shape->graphics().dropRasterCache();
        }
        state.ResumeTiming();
        renderer.renderStage(*stage, surface);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
    }
    cairo_surface_destroy(surface);
}
BENCHMARK(BM_RenderNestedShapesFirstFrame)->Unit(benchmark::kMillisecond);

// The same while the whole stage fades: every frame another alpha reaches each shape.
void BM_RenderNestedShapesFading(benchmark::State& state) {
    auto stage = nestedShapes();
    auto fading = std::make_shared<Sprite>();
    while (stage->numChildren() > 0) {
        auto group = stage->getChildAt(0);
        // Removal brings the next group to index 0, so the loop ends and the order is kept; the
        // local pointer holds the group while it has no parent.
        stage->removeChild(group.get());
        fading->addChild(group);
    }
    stage->addChild(fading);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 768, 1024);
    Renderer renderer;
    int frame = 0;
    for (auto _ : state) {
        // Alpha climbs by 0.016 a frame, from 0.2 at frame 0 through 0.6 at frame 25 to 0.984 at
        // frame 49, then starts again at 0.2.
        fading->setAlpha(0.2 + 0.8 * ((frame++ % 50) / 50.0));
        renderer.renderStage(*stage, surface);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
    }
    cairo_surface_destroy(surface);
}
BENCHMARK(BM_RenderNestedShapesFading)->Unit(benchmark::kMillisecond);

// A bubbling event sent to a leaf five levels deep, with a listener at every level.
void BM_Dispatch100kEvents(benchmark::State& state) {
    std::shared_ptr<Sprite> root = std::make_shared<Sprite>();
    Sprite* at = root.get();
    std::vector<std::shared_ptr<Sprite>> chain;
    long heard = 0;
    for (int depth = 0; depth < 5; ++depth) {
        auto child = std::make_shared<Sprite>();
        at->addChild(child);
        at->addEventListener("ping", [&heard](Event&) { ++heard; });
        at = child.get();
        chain.push_back(child);
    }
    // The loop gave listeners to the root and the first four children; this one is the leaf's, so
    // one full bubble adds 6 to heard.
    at->addEventListener("ping", [&heard](Event&) { ++heard; });
    for (auto _ : state) {
        for (int i = 0; i < 100000; ++i) {
            Event e("ping", true);
            at->dispatchEvent(e);
        }
    }
    benchmark::DoNotOptimize(heard);
    // The factor must match the inner loop: at 0.1 s an iteration the rate is 1,000,000 dispatches
    // a second.
    state.counters["dispatches"] =
        benchmark::Counter(100000.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Dispatch100kEvents)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
