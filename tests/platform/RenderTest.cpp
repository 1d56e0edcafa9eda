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
#include <memory>
#include <numbers>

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

} // namespace
