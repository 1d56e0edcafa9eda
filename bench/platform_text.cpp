// Cost of text: 500 labels of 40 characters laid out and drawn, against the same labels drawn again
// unchanged (their layouts and glyph runs kept). Both the classic field and the line engine's lines.

#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/render/Renderer.h"
#include "platform/text/ElementFormat.h"
#include "platform/text/TextBlock.h"
#include "platform/text/TextElement.h"
#include "platform/text/TextField.h"
#include "platform/text/TextLine.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace platform;

constexpr int kLabels = 500;

// The numbers come first so that fitting the text to 40 characters cannot cut them off. Label 7 in
// round 3 has 36 characters and gains four dots; label 499 in round 1000 has 41 and loses its last
// letter.
std::string labelText(int label, long round) {
    std::string s = "Label " + std::to_string(label) + " round " + std::to_string(round) + ": the quick brown fox";
    s.resize(40, '.');
    return s;
}

// Owns the Cairo surface through a raw pointer, hence no copying: two copies would both destroy
// it.
struct Scene {
    std::shared_ptr<Stage> stage = std::make_shared<Stage>(768, 1024);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 768, 1024);
    Renderer renderer;

    Scene() = default;
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene() { cairo_surface_destroy(surface); }

    void draw() { renderer.renderStage(*stage, surface); }
    static double x(int i) { return (i % 2) * 384.0; }
    // Integer division puts labels 0 and 1 on one row. Rows are only 4 apart, so labels overlap,
    // but all 500 fit: label 499 gets 249 * 4 + 14 = 1010 on a stage 1024 high.
    static double y(int i) { return (i / 2) * 4.0 + 14; }
};

struct FieldLabels : Scene {
    std::vector<std::shared_ptr<TextField>> fields;

    FieldLabels() {
        for (int i = 0; i < kLabels; ++i) {
            auto f = std::make_shared<TextField>();
            f->setEmbedFonts(true);
            f->setSelectable(false);
            f->setDefaultTextFormat(TextFormat("Trebuchet MS", 14, 0x202020));
            f->setWidth(380);
            f->setHeight(22);
            f->setX(x(i));
            // Moves the field's top up by the 14 that y() adds, so the first row starts at 0 and
            // the last, at 996, ends at 1018.
            f->setY(y(i) - 14);
            fields.push_back(f);
            stage->addChild(f);
        }
    }
    // Keeps the fields and replaces only their strings, whereas EngineLabels builds new lines each
    // round. A caller that wants fresh layouts must pass a round not used just before.
    void setTexts(long round) {
        for (int i = 0; i < kLabels; ++i) {
            fields[static_cast<std::size_t>(i)]->setText(labelText(i, round));
        }
    }
};

struct EngineLabels : Scene {
    // One format serves every block in every round, so making it stays outside the timed loops.
    std::shared_ptr<ElementFormat> format =
        std::make_shared<ElementFormat>(std::make_shared<FontDescription>("Trebuchet MS", FontWeight::Normal,
                                                                          FontPosture::Normal, FontLookup::EmbeddedCFF),
                                        14, 0x202020);

    // As a label does: a block per text, its one line kept on stage, the line data released.
    void setTexts(long round) {
        // Without this the lines of earlier rounds would stay on stage, and the second round would
        // draw 1,000 instead of 500.
        stage->removeChildren();
        for (int i = 0; i < kLabels; ++i) {
            TextBlock block(std::make_shared<TextElement>(labelText(i, round), format));
            auto line = block.createTextLine(nullptr, 380);
            block.releaseLineCreationData();
            line->setX(x(i));
            line->setY(y(i));
            stage->addChild(line);
        }
    }
};

void FieldLayoutAndDraw(benchmark::State& state) {
    FieldLabels scene;
    long round = 0;
    for (auto _ : state) {
        // Counting up before the call gives each frame strings that differ from the last, so no
        // label can be drawn from an earlier layout.
        scene.setTexts(++round);
        scene.draw();
    }
    // Makes the reported rate labels per second, not frames: 100 iterations count as 50,000 items.
    state.SetItemsProcessed(state.iterations() * kLabels);
}

void FieldRedrawUnchanged(benchmark::State& state) {
    FieldLabels scene;
    scene.setTexts(0);
    // This untimed frame takes the first-time work, leaving only repeats in the loop.
    scene.draw();
    for (auto _ : state) {
        scene.draw();
    }
    state.SetItemsProcessed(state.iterations() * kLabels);
}

void LineLayoutAndDraw(benchmark::State& state) {
    EngineLabels scene;
    long round = 0;
    for (auto _ : state) {
        scene.setTexts(++round);
        scene.draw();
    }
    state.SetItemsProcessed(state.iterations() * kLabels);
}

void LineRedrawUnchanged(benchmark::State& state) {
    EngineLabels scene;
    scene.setTexts(0);
    scene.draw();
    for (auto _ : state) {
        scene.draw();
    }
    state.SetItemsProcessed(state.iterations() * kLabels);
}

// The same labels under one container cached as a bitmap, as a screen of text that does not change is:
// a redraw only composites the kept layer.
void FieldRedrawUnchangedCachedLayer(benchmark::State& state) {
    FieldLabels scene;
    auto holder = std::make_shared<Sprite>();
    // No explicit removal here: the loop relies on addChild taking the field away from the stage,
    // or the count would never reach 0.
    while (scene.stage->numChildren() > 0) {
        holder->addChild(scene.stage->getChildAt(0));
    }
    holder->setCacheAsBitmap(true);
    scene.stage->addChild(holder);
    // The fields vector still points at the moved fields, so their texts can be set under the
    // holder. This must come before the untimed draw, or the loop's first frame would pay for the
    // change.
    scene.setTexts(0);
    scene.draw();
    for (auto _ : state) {
        scene.draw();
    }
    state.SetItemsProcessed(state.iterations() * kLabels);
}

BENCHMARK(FieldLayoutAndDraw)->Unit(benchmark::kMillisecond);
BENCHMARK(FieldRedrawUnchanged)->Unit(benchmark::kMillisecond);
BENCHMARK(FieldRedrawUnchangedCachedLayer)->Unit(benchmark::kMillisecond);
BENCHMARK(LineLayoutAndDraw)->Unit(benchmark::kMillisecond);
BENCHMARK(LineRedrawUnchanged)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
