/*
 * Times how much drawing is saved when only the damaged parts of a stage are redrawn, against
 * redrawing all of it. The damage benchmarks fill a Screen, call start() once for a complete first
 * picture, then in the timed loop change one object and let drawChanges() find and draw the
 * difference. The full redraws time the renderer alone on the same two scenes, labels and shapes,
 * as the figures to compare with. The last two benchmarks stand apart: one asks nested sprites for
 * their widths without drawing, the other draws a single turned bitmap.
 */
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/filters/GlowFilter.h"
#include "platform/render/DamageTracker.h"
#include "platform/render/Renderer.h"
#include "platform/text/TextField.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace platform;

// A 768 x 1024 stage under test: each frame the tracker finds the damage and the renderer draws it
// over the last frame, as the runtime does.
struct Screen {
    std::shared_ptr<Stage> stage = std::make_shared<Stage>(768, 1024);
    // Owned by this struct and released in the destructor. It keeps its pixels from frame to
    // frame, which partial drawing relies on: whatever lies outside the areas must already be
    // right.
    cairo_surface_t* frame = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 768, 1024);
    DamageTracker tracker;
    Renderer renderer;

    Screen() { stage->setColor(0x1B2A49); }
    ~Screen() { cairo_surface_destroy(frame); }

    // Must run after the scene is built and before the first drawChanges(). The areas collected
    // here are dropped on purpose: the call takes the new objects into the tracker, so that the
    // timed frames find only later changes, and the full draw puts the complete picture under
    // them.
    void start() {
        tracker.collect(*stage);
        renderer.renderStage(*stage, frame);
    }
    void drawChanges() {
        std::vector<Rectangle> areas = tracker.collect(*stage);
        // Without areas the renderer is not called at all, so such a frame costs only the
        // tracker's search.
        if (!areas.empty()) {
            renderer.renderStage(*stage, frame, areas);
        }
        benchmark::DoNotOptimize(areas.size());
    }
};

std::shared_ptr<TextField> label(const std::string& text, double x, double y) {
    auto f = std::make_shared<TextField>();
    f->setAutoSize(TextFieldAutoSize::Left);
    f->setTextColor(0xFFFFFF);
    f->setText(text);
    f->setX(x);
    f->setY(y);
    return f;
}

// 300 labels in a grid on panels.
void fillWithLabels(Screen& s, std::vector<std::shared_ptr<TextField>>& labels) {
    for (int i = 0; i < 300; ++i) {
        // Six columns 126 px apart; the integer division gives the row. Label 137 is in column 5,
        // row 22, so at x 638, y 450, and the last row starts at y 990, still on the stage.
        double x = 8 + (i % 6) * 126, y = 10 + (i / 6) * 20;
        auto panel = std::make_shared<Shape>();
        panel->graphics().beginFill(0x2C3E66);
        panel->graphics().drawRoundRect(x - 2, y, 122, 18, 6);
        s.stage->addChild(panel);
        labels.push_back(label("Label number " + std::to_string(i), x, y));
        s.stage->addChild(labels.back());
    }
}

// The busy screen: 2,000 stroked shapes in 40 turned groups, as in platform_render.
void fillWithShapes(Screen& s) {
    for (int g = 0; g < 40; ++g) {
        auto group = std::make_shared<Sprite>();
        // Five columns and eight rows: the last group, 39, is at x 660, y 900, turned by 351
        // degrees.
        group->setX(60 + (g % 5) * 150);
        group->setY(60 + (g / 5) * 120);
        group->setRotation(g * 9);
        for (int i = 0; i < 50; ++i) {
            auto shape = std::make_shared<Shape>();
            // The offsets put the 10 by 5 block of shapes roughly around the group's origin (x
            // from -60 to 62, y from -45 to 37), so a turn keeps it near its place.
            shape->setX((i % 10) * 12 - 60);
            shape->setY((i / 10) * 18 - 45);
            shape->graphics().lineStyle(1, 0x000000, 0.8);
            // Blue can pass 255 and carry into green: for g 39 and i 49 it reaches 314, which
            // leaves 58 and raises green from 230 to 231. Red stops at 227, so the sum stays
            // within 24 bits.
            shape->graphics().beginFill(static_cast<std::uint32_t>(0x204080 + g * 0x050301 + i * 0x000103));
            shape->graphics().drawRoundRect(0, 0, 14, 10, 4);
            group->addChild(shape);
        }
        s.stage->addChild(group);
    }
}

void BM_DamageFullRedrawOfLabels(benchmark::State& state) {
    Screen s;
    std::vector<std::shared_ptr<TextField>> labels;
    fillWithLabels(s, labels);
    s.start();
    for (auto _ : state) {
        s.renderer.renderStage(*s.stage, s.frame);
    }
}
BENCHMARK(BM_DamageFullRedrawOfLabels)->Unit(benchmark::kMicrosecond);

void BM_DamageOneLabelOf300(benchmark::State& state) {
    Screen s;
    std::vector<std::shared_ptr<TextField>> labels;
    fillWithLabels(s, labels);
    s.start();
    int n = 0;
    for (auto _ : state) {
        // The counter makes each text differ from the one before, so every pass has damage to
        // find.
        labels[137]->setText("Changed " + std::to_string(++n % 100));
        s.drawChanges();
    }
}
BENCHMARK(BM_DamageOneLabelOf300)->Unit(benchmark::kMicrosecond);

void BM_DamageFullRedrawOfShapes(benchmark::State& state) {
    Screen s;
    fillWithShapes(s);
    // The same label as in the countdown benchmark, so that both draw the same scene.
    s.stage->addChild(label("0:59", 700, 990));
    s.start();
    for (auto _ : state) {
        s.renderer.renderStage(*s.stage, s.frame);
    }
}
BENCHMARK(BM_DamageFullRedrawOfShapes)->Unit(benchmark::kMicrosecond);

// A countdown's small text changes over the busy screen.
void BM_DamageCountdownOnBusyScreen(benchmark::State& state) {
    Screen s;
    fillWithShapes(s);
    auto countdown = label("0:59", 700, 990);
    s.stage->addChild(countdown);
    s.start();
    int n = 0;
    for (auto _ : state) {
        // Runs from 0:11 to 0:59, then 0:10: two digits each time and never the same text twice
        // running.
        countdown->setText("0:" + std::to_string(10 + (++n % 50)));
        s.drawChanges();
    }
}
BENCHMARK(BM_DamageCountdownOnBusyScreen)->Unit(benchmark::kMicrosecond);

// The same countdown inside a glowed panel (its plate, a title and the countdown under one glow). Kept, the glow is
// filtered again only where the changed digits reach; with a new filter each second (argument 0) the whole layer is
// filtered again, as it was before.
void BM_DamageCountdownUnderAGlow(benchmark::State& state) {
    Screen s;
    fillWithShapes(s);
    auto panel = std::make_shared<Sprite>();
    panel->setX(400);
    panel->setY(900);
    auto plate = std::make_shared<Shape>();
    plate->graphics().beginFill(0x2C3E66);
    plate->graphics().drawRoundRect(0, 0, 340, 80, 12);
    panel->addChild(plate);
    panel->addChild(label("Energy refills in", 12, 10));
    auto countdown = label("01:02:59", 12, 44);
    panel->addChild(countdown);
    // Each call makes a new filter object, which is what tells the two arguments apart.
    const auto glow = [] { return std::make_shared<GlowFilter>(0x1A1230, 1, 8, 8, 8, 2); };
    panel->setFilters({glow()});
    s.stage->addChild(panel);
    s.start();
    int n = 0;
    for (auto _ : state) {
        countdown->setText("01:02:" + std::to_string(10 + (++n % 50)));
        if (state.range(0) == 0) {
            // Inside the timed loop, so making and setting the filter counts in the result for
            // argument 0.
            panel->setFilters({glow()});
        }
        s.drawChanges();
    }
}
BENCHMARK(BM_DamageCountdownUnderAGlow)->ArgName("part_filtered")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// A sprite that moves beyond the stage's edge, over the busy screen: nothing is drawn.
void BM_DamageMoveOffStage(benchmark::State& state) {
    Screen s;
    fillWithShapes(s);
    auto away = std::make_shared<Sprite>();
    away->graphics().beginFill(0xFF0000);
    away->graphics().drawRect(0, 0, 50, 50);
    // The stage is 768 px wide and the box spans x 900 to 950, so no value of y brings it into
    // view.
    away->setX(900);
    s.stage->addChild(away);
    s.start();
    int n = 0;
    for (auto _ : state) {
        away->setY(++n % 900);
        s.drawChanges();
    }
}
BENCHMARK(BM_DamageMoveOffStage)->Unit(benchmark::kMicrosecond);

// The width of every level of a chain of 1,000 nested sprites, asked after a change at the bottom.
void BM_NestedBounds(benchmark::State& state) {
    auto root = std::make_shared<Sprite>();
    std::vector<std::shared_ptr<Sprite>> chain{root};
    for (int i = 0; i < state.range(0); ++i) {
        auto child = std::make_shared<Sprite>();
        child->setX(1);
        // The two scales nearly cancel (1.001 times 0.999 is 0.999999), so even 1,000 levels
        // neither swell nor vanish, while no level has a plain scale of 1.
        child->setScaleX(i % 2 == 0 ? 1.001 : 0.999);
        child->graphics().beginFill(0);
        child->graphics().drawRect(0, 0, 10, 10);
        chain.back()->addChild(child);
        chain.push_back(child);
    }
    int n = 0;
    for (auto _ : state) {
        // Cycles through 0 to 6, so the deepest sprite really moves on every pass.
        chain.back()->setY(++n % 7);
        double sum = 0;
        for (const auto& level : chain) {
            sum += level->width();
        }
        benchmark::DoNotOptimize(sum);
    }
    // Gives the chain length to Complexity(), which fits a growth curve over the three sizes.
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_NestedBounds)->Arg(250)->Arg(500)->Arg(1000)->Complexity()->Unit(benchmark::kMicrosecond);

// A 256 x 256 picture turned and scaled, drawn whole each time.
void BM_TransformedBitmap(benchmark::State& state) {
    auto stage = std::make_shared<Stage>(768, 1024);
    auto data = std::make_shared<BitmapData>(256, 256, true, 0xFF3366CC);
    auto picture = std::make_shared<Bitmap>(data, PixelSnapping::Auto, true);
    picture->setX(380);
    picture->setY(300);
    picture->setRotation(17);
    picture->setScaleX(1.4);
    picture->setScaleY(1.4);
    stage->addChild(picture);
    cairo_surface_t* frame = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 768, 1024);
    Renderer renderer;
    for (auto _ : state) {
        renderer.renderStage(*stage, frame);
    }
    cairo_surface_destroy(frame);
}
BENCHMARK(BM_TransformedBitmap)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
