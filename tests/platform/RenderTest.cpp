#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/geom/ColorTransform.h"
#include "platform/geom/Matrix.h"
#include "platform/render/Renderer.h"
#include "platform/support/ReferenceImage.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <vector>

namespace {

using namespace platform;

// A small stage drawn into its own surface, with a helper to read pixels back.
struct Scene : testing::Test {
    std::shared_ptr<Stage> stage = std::make_shared<Stage>(160, 120);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 160, 120);
    Renderer renderer;

    void TearDown() override { cairo_surface_destroy(surface); }

    void draw() { renderer.renderStage(*stage, surface); }

    std::uint32_t pixel(int x, int y) {
        cairo_surface_flush(surface);
        auto* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
        return reinterpret_cast<std::uint32_t*>(row)[x];
    }

    static std::shared_ptr<Shape> rect(std::uint32_t color, double x, double y, double w, double h, double alpha = 1) {
        auto s = std::make_shared<Shape>();
        s->graphics().beginFill(color, alpha);
        s->graphics().drawRect(x, y, w, h);
        return s;
    }
};

TEST_F(Scene, ShapesGradientsAndNestedTransforms) {
    stage->setColor(0x202830);
    auto g = std::make_shared<Shape>();
    g->graphics().beginGradientFill(GradientType::Linear, {0xFF0000, 0x0000FF}, {1, 1}, {0, 255},
                                    Matrix::gradientBox(160, 40));
    g->graphics().drawRect(0, 0, 160, 40);
    g->graphics().endFill();
    g->graphics().lineStyle(3, 0xFFFFFF);
    g->graphics().beginGradientFill(GradientType::Radial, {0xFFFF00, 0x008000}, {1, 0.5}, {0, 255},
                                    Matrix::gradientBox(50, 50, 0, 10, 55));
    g->graphics().drawCircle(35, 80, 25);
    stage->addChild(g);

    auto arm = std::make_shared<Sprite>();
    arm->setX(110);
    arm->setY(80);
    arm->setRotation(30);
    arm->setAlpha(0.75);
    auto hand = rect(0xFFA500, -20, -10, 40, 20);
    hand->setScaleX(1.2);
    hand->setRotation(45);
    arm->addChild(hand);
    stage->addChild(arm);

    draw();
    EXPECT_TRUE(testsupport::matchesReference(surface, "render/shapes"));
}

TEST_F(Scene, BitmapsWithAndWithoutSmoothingAndAColourTransform) {
    stage->setColor(0x000000);
    auto data = std::make_shared<BitmapData>(4, 4, true, 0);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            data->setPixel32(x, y, ((x + y) % 2) ? 0xFFFFFFFF : 0xFF3060C0);
        }
    }
    auto sharp = std::make_shared<Bitmap>(data, PixelSnapping::Never, false);
    sharp->setScaleX(16);
    sharp->setScaleY(16);
    auto smooth = std::make_shared<Bitmap>(data, PixelSnapping::Never, true);
    smooth->setX(80);
    smooth->setScaleX(16);
    smooth->setScaleY(16);
    ColorTransform redder;
    redder.redOffset = 60;
    redder.blueMultiplier = 0.5;
    smooth->setColorTransform(redder);
    stage->addChild(sharp);
    stage->addChild(smooth);
    draw();
    EXPECT_TRUE(testsupport::matchesReference(surface, "render/bitmaps"));
    // Without smoothing every texel is a flat 16 x 16 block.
    EXPECT_EQ(pixel(1, 1), pixel(14, 14));
    EXPECT_EQ(pixel(1, 1), 0xFF3060C0u);
}

TEST_F(Scene, ScrollRectAndMaskClipDrawing) {
    stage->setColor(0xFFFFFF);
    auto list = std::make_shared<Sprite>();
    list->addChild(rect(0xFF0000, 0, 0, 60, 40));
    list->addChild(rect(0x00FF00, 0, 40, 60, 40));
    list->addChild(rect(0x0000FF, 0, 80, 60, 40));
    list->setX(10);
    list->setY(10);
    list->setScrollRect(Rectangle{0, 30, 60, 40});
    stage->addChild(list);

    auto spot = rect(0x000000, 80, 10, 70, 100);
    auto mask = std::make_shared<Shape>();
    mask->graphics().beginFill(0);
    mask->graphics().drawCircle(115, 60, 30);
    stage->addChild(mask);
    stage->addChild(spot);
    spot->setMask(mask);

    draw();
    EXPECT_TRUE(testsupport::matchesReference(surface, "render/clips"));
    EXPECT_EQ(pixel(20, 12), 0xFFFF0000u); // the last 10 px of the red row
    EXPECT_EQ(pixel(20, 30), 0xFF00FF00u);
    EXPECT_EQ(pixel(20, 55), 0xFFFFFFFFu);  // below the scroll window
    EXPECT_EQ(renderer.stats().culled, 1u); // the blue row lies wholly outside it
    EXPECT_EQ(pixel(115, 60), 0xFF000000u);
    EXPECT_EQ(pixel(85, 15), 0xFFFFFFFFu); // outside the mask's circle
}

TEST_F(Scene, InvisibleAndTransparentObjectsAreNotDrawn) {
    stage->setColor(0xFFFFFF);
    auto hidden = rect(0xFF0000, 0, 0, 80, 120);
    hidden->setVisible(false);
    auto clear = rect(0x00FF00, 80, 0, 80, 120);
    clear->setAlpha(0);
    stage->addChild(hidden);
    stage->addChild(clear);
    draw();
    EXPECT_EQ(pixel(40, 60), 0xFFFFFFFFu);
    EXPECT_EQ(pixel(120, 60), 0xFFFFFFFFu);
    EXPECT_EQ(renderer.stats().nodesDrawn, 1u); // the stage alone
}

TEST_F(Scene, RenderGenerationMovesOnlyWhenSomethingVisibleChanges) {
    auto r = rect(0xFF0000, 0, 0, 10, 10);
    stage->addChild(r);
    auto before = DisplayObject::renderGeneration();
    r->setX(r->x());
    EXPECT_EQ(DisplayObject::renderGeneration(), before);
    r->setX(5);
    EXPECT_GT(DisplayObject::renderGeneration(), before);
}

// Vector drawings are filled once into pixels of their own and shown from them until the drawing, its
// transform or its colour transform change. Each case changes one thing; the frame drawn with the kept pixels
// must be the frame drawn with every drawing filled anew.
TEST_F(Scene, KeptVectorPixelsServeUntilTheDrawingOrItsTransformsChange) {
    stage->setColor(0x202830);
    auto group = std::make_shared<Sprite>();
    stage->addChild(group);
    auto panel = std::make_shared<Sprite>();
    panel->graphics().lineStyle(2, 0xFFFFFF);
    panel->graphics().beginFill(0x3060C0);
    panel->graphics().drawRoundRect(10, 10, 80, 50, 12);
    group->addChild(panel);
    auto badge = std::make_shared<Shape>();
    badge->graphics().beginGradientFill(GradientType::Radial, {0xFFFF00, 0xFF0000}, {1, 1}, {0, 255},
                                        Matrix::gradientBox(30, 30));
    badge->graphics().drawCircle(15, 15, 15);
    badge->setX(100.25);
    badge->setY(60.5);
    group->addChild(badge);
    auto textured = std::make_shared<Shape>();
    auto texture = std::make_shared<BitmapData>(4, 4, true, 0xFF00FF00);
    textured->graphics().beginBitmapFill(texture);
    textured->graphics().drawRect(0, 0, 20, 20);
    textured->setX(130);
    stage->addChild(textured);
    const auto drawPanel = [&](std::uint32_t fill) {
        panel->graphics().beginRedraw();
        panel->graphics().clear();
        panel->graphics().lineStyle(2, 0xFFFFFF);
        panel->graphics().beginFill(fill);
        panel->graphics().drawRoundRect(10, 10, 80, 50, 12);
        panel->graphics().endRedraw();
    };
    struct Case {
        const char* what;
        std::function<void()> change;
        std::uint64_t filled; // drawings filled again
    };
    const std::vector<Case> cases = {
        {"the first frame", [] {}, 2},
        {"nothing changed", [] {}, 0},
        {"the same drawing painted again", [&] { drawPanel(0x3060C0); }, 0},
        {"another fill colour", [&] { drawPanel(0xC03060); }, 1},
        {"moved by a fraction of a pixel", [&] { badge->setX(101.75); }, 1},
        {"scaled", [&] { badge->setScaleX(1.5); }, 1},
        {"faded", [&] { panel->setAlpha(0.5); }, 1},
        {"tinted through its parent",
         [&] {
             group->setColorTransform(ColorTransform{0.5, 1, 1, 1, 0, 40, 0, 0});
         },
         2},
        {"the bitmap fill's pixels changed",
         [&] {
             texture->fillRect(Rectangle{0, 0, 4, 4}, 0xFF0000FF);
         },
         0},
    };
    cairo_surface_t* fresh = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 160, 120);
    for (const auto& c : cases) {
        c.change();
        const auto before = renderer.stats().rastersDrawn;
        draw();
        EXPECT_EQ(renderer.stats().rastersDrawn - before, c.filled) << c.what;
        const std::uint32_t shown = pixel(135, 5);
        // The same frame with every drawing filled anew.
        panel->graphics().dropRasterCache();
        badge->graphics().dropRasterCache();
        Renderer again;
        again.renderStage(*stage, fresh);
        cairo_surface_flush(surface);
        cairo_surface_flush(fresh);
        int differing = 0;
        for (int y = 0; y < 120; ++y) {
            const auto* a = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(surface) +
                                                                   y * cairo_image_surface_get_stride(surface));
            const auto* b = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(fresh) +
                                                                   y * cairo_image_surface_get_stride(fresh));
            for (int x = 0; x < 160; ++x) {
                differing += a[x] != b[x] ? 1 : 0;
            }
        }
        EXPECT_EQ(differing, 0) << c.what;
        // A bitmap fill is never kept: its new pixels show at once.
        EXPECT_EQ(shown & 0xFF, texture->getPixel32(0, 0) == 0xFF0000FF ? 0xFFu : 0x00u) << c.what;
        draw(); // the kept pixels made again, for the next case
    }
    cairo_surface_destroy(fresh);

    // Off the stage a drawing gives its pixels back.
    const std::size_t kept = Renderer::rasterBytes();
    EXPECT_GT(kept, 0u);
    group->removeChild(panel);
    EXPECT_LT(Renderer::rasterBytes(), kept);
}

// A line kept at its width in device pixels reaches past the bounds of a drawing scaled down: its kept pixels
// hold all of it.
TEST_F(Scene, KeptVectorPixelsHoldLinesOfDeviceWidth) {
    stage->setColor(0x000000);
    auto frame = std::make_shared<Shape>();
    frame->graphics().lineStyle(10, 0xFFFFFF, 1, false, LineScaleMode::None);
    frame->graphics().drawRect(0, 0, 100, 100);
    frame->setScaleX(0.2);
    frame->setScaleY(0.2);
    frame->setX(40);
    frame->setY(30);
    stage->addChild(frame);
    draw();
    EXPECT_EQ(renderer.stats().rastersDrawn, 1u);
    // Near the line's outer edge, 5 device pixels out from the path (its bounds reach 1 out).
    EXPECT_EQ(pixel(36, 40) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(pixel(50, 26) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(pixel(64, 40) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(pixel(50, 54) & 0xFFFFFF, 0xFFFFFFu);
}

// Only the pixels a drawing paints are kept: none for a hit area of alpha 0 the size of the stage, the painted box
// for a drawing whose bounds reach far past what it paints. The frames are the same as without kept pixels.
TEST_F(Scene, KeptVectorPixelsHoldOnlyWhatTheDrawingPaints) {
    stage->setColor(0x204060);
    const std::size_t before = Renderer::rasterBytes();
    auto hitArea = rect(0xFFFFFF, 0, 0, 160, 120, 0);
    stage->addChild(hitArea);
    // A dot with a curve whose control point lies far out: its bounds hold the control point.
    auto dot = std::make_shared<Shape>();
    dot->graphics().beginFill(0xFF8000);
    dot->graphics().drawRect(10, 10, 8, 8);
    dot->graphics().moveTo(150, 110);
    dot->graphics().lineTo(151, 110);
    dot->graphics().endFill();
    stage->addChild(dot);
    draw();
    EXPECT_EQ(renderer.stats().rastersDrawn, 2u);
    EXPECT_EQ(pixel(5, 5), 0xFF204060u);
    EXPECT_EQ(pixel(12, 12), 0xFFFF8000u);
    // The dot's 8 x 8 with antialiasing margins, not its 160 x 120 bounds; nothing for the hit area.
    EXPECT_LE(Renderer::rasterBytes() - before, 4u * 12 * 12);

    // Both serve again without being filled, and still hit.
    renderer.resetStats();
    draw();
    EXPECT_EQ(renderer.stats().rastersDrawn, 0u);
    EXPECT_EQ(renderer.stats().rasterHits, 2u);
    EXPECT_EQ(pixel(12, 12), 0xFFFF8000u);
    EXPECT_EQ(pixel(100, 60), 0xFF204060u);
    EXPECT_TRUE(hitArea->hitTestPoint(100, 60, true));

    // Seen through: once it paints, it shows.
    hitArea->graphics().clear();
    hitArea->graphics().beginFill(0xFFFFFF, 1);
    hitArea->graphics().drawRect(100, 60, 10, 10);
    draw();
    EXPECT_EQ(pixel(102, 62), 0xFFFFFFFFu);
    EXPECT_EQ(pixel(5, 5), 0xFF204060u);
}

// Past the budget, drawings are filled straight into the frame: the kept pixels stay within it and the frame is
// whole.
TEST(KeptVectorPixels, StayWithinTheirBudget) {
    auto stage = std::make_shared<Stage>(1000, 1000);
    std::vector<std::shared_ptr<Shape>> layers;
    for (int i = 0; i < 20; ++i) { // 20 drawings of 4 MB each
        auto s = std::make_shared<Shape>();
        s->graphics().beginFill(0x010101 * static_cast<std::uint32_t>(i + 1));
        s->graphics().drawRect(0, 0, 1000, 1000);
        stage->addChild(s);
        layers.push_back(s);
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1000, 1000);
    Renderer renderer;
    const std::size_t before = Renderer::rasterBytes();
    renderer.renderStage(*stage, surface);
    EXPECT_GT(renderer.stats().rastersDrawn, 0u);
    EXPECT_LT(renderer.stats().rastersDrawn, 20u);
    EXPECT_LE(Renderer::rasterBytes(), Renderer::kRasterBudgetBytes);
    cairo_surface_flush(surface);
    // The last drawing, on top, was over the budget and still shows.
    EXPECT_EQ(reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(surface))[0], 0xFF141414u);
    cairo_surface_destroy(surface);
    layers.clear();
    stage.reset();
    EXPECT_EQ(Renderer::rasterBytes(), before) << "gone with their drawings";
}

} // namespace
