/*
 * Draws a small stage of text fields and one text line into a memory surface and compares the
 * pixels, with a stored picture or with another draw in the same test. buildScene fills the stage
 * and keeps the line and the password field in members, so that a test can hide the one or focus
 * the other between draws. Both pointers are empty until buildScene has run, so it comes first in
 * each test.
 */
#include "platform/display/Shape.h"
#include "platform/display/Stage.h"
#include "platform/render/Renderer.h"
#include "platform/support/ReferenceImage.h"
#include "platform/text/ElementFormat.h"
#include "platform/text/GraphicElement.h"
#include "platform/text/GroupElement.h"
#include "platform/text/TextBlock.h"
#include "platform/text/TextElement.h"
#include "platform/text/TextField.h"
#include "platform/text/TextLine.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

using namespace platform;

struct TextScene : testing::Test {
    static constexpr int kWidth = 240;
    static constexpr int kHeight = 120;
    std::shared_ptr<Stage> stage = std::make_shared<Stage>(kWidth, kHeight);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
    Renderer renderer;

    // The surface is a plain cairo pointer that no member releases by itself.
    void TearDown() override { cairo_surface_destroy(surface); }

    // Renders the stage as it stands and returns a copy of the pixels. The copy matters because
    // the next draw goes to the same surface, and the tests compare pictures from before and after
    // a change.
    std::vector<std::uint32_t> draw() {
        renderer.renderStage(*stage, surface);
        // Cairo requires a flush before the image data is read directly.
        cairo_surface_flush(surface);
        std::vector<std::uint32_t> pixels;
        for (int y = 0; y < kHeight; ++y) {
            // The stride counts bytes, so the row offset is applied to the byte pointer before the
            // cast to 32-bit pixels. Going by the stride also skips any padding at the end of a
            // row.
            auto* row = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(surface) +
                                                               y * cairo_image_surface_get_stride(surface));
            pixels.insert(pixels.end(), row, row + kWidth);
        }
        return pixels;
    }

    // Counts pixels that differ in any bit. Both pictures must have the same size, since a.size()
    // bounds the reads from b as well; draw always returns kWidth * kHeight pixels.
    static int differing(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
        int n = 0;
        for (std::size_t i = 0; i < a.size(); ++i) {
            n += a[i] != b[i];
        }
        return n;
    }

    // The parts are stacked without overlap in the 120 pixels of height: the title from 0 to 36,
    // the body from 36 to 58, the line from 64 and the password field from 96 to 116. Moving or
    // restyling any of them changes the stored picture.
    void buildScene() {
        stage->setColor(0xF4F0E8);
        auto title = std::make_shared<TextField>();
        title->setEmbedFonts(true);
        title->setDefaultTextFormat(TextFormat("Lady Copra", 24, 0x2A4D8F));
        title->setHtmlText("<p align=\"center\">Victoire <font color=\"#C0392B\">x2</font></p>");
        title->setWidth(kWidth);
        title->setHeight(36);
        stage->addChild(title);

        auto body = std::make_shared<TextField>();
        body->setEmbedFonts(true);
        body->setDefaultTextFormat(TextFormat("Trebuchet MS", 13, 0x222222));
        // The markup mixes tags with an entity and a bare "<" that opens no tag, so the picture
        // also depends on how the parser reads those.
        body->setHtmlText("<b>Bold</b>, <i>italic</i>, <u>under</u> &amp; a < b");
        body->setX(6);
        body->setY(36);
        body->setWidth(228);
        body->setHeight(22);
        body->setBorder(true);
        body->setBorderColor(0x888888);
        body->setBackground(true);
        body->setBackgroundColor(0xFFFFFF);
        stage->addChild(body);

        // A line of the line engine with a picture set in it.
        auto fmt = std::make_shared<ElementFormat>(std::make_shared<FontDescription>("FISTINGAWAY2", FontWeight::Normal,
                                                                                     FontPosture::Normal,
                                                                                     FontLookup::EmbeddedCFF),
                                                   22, 0x1E7F4F);
        auto coin = std::make_shared<Shape>();
        coin->graphics().beginFill(0xE5B80B);
        // Centre and radius of 11 fill exactly the 22 by 22 box given to the graphic element
        // below.
        coin->graphics().drawCircle(11, 11, 11);
        auto graphicFormat =
            std::make_shared<ElementFormat>(nullptr, 12, 0, 1, TextRotation::Auto, TextBaseline::IdeographicBottom);
        auto content = std::make_shared<GroupElement>(
            std::vector<std::shared_ptr<ContentElement>>{std::make_shared<TextElement>("Cost ", fmt),
                                                         std::make_shared<GraphicElement>(coin, 22, 22, graphicFormat),
                                                         std::make_shared<TextElement>(" 60", fmt)},
            fmt);
        TextBlock block(content);
        line = block.createTextLine(nullptr, 200);
        // The line has to live on without its creation data, and without the block too, which ends
        // with this function.
        block.releaseLineCreationData();
        line->setX(20);
        // The line's y is its baseline, so adding the ascent puts its top at 64.
        line->setY(64 + line->totalAscent());
        stage->addChild(line);

        auto secret = std::make_shared<TextField>();
        // The caret test needs an editable field that can take the focus.
        secret->setType(TextFieldType::Input);
        secret->setDisplayAsPassword(true);
        secret->setDefaultTextFormat(TextFormat("_sans", 14));
        secret->setText("hunter2");
        secret->setX(20);
        secret->setY(96);
        secret->setWidth(120);
        secret->setHeight(20);
        secret->setBorder(true);
        stage->addChild(secret);
        password = secret;
    }

    std::shared_ptr<TextLine> line;
    std::shared_ptr<TextField> password;
};

TEST_F(TextScene, FieldsAndLinesDrawAsTheStoredPicture) {
    buildScene();
    auto first = draw();
    EXPECT_TRUE(testsupport::matchesReference(surface, "text/scene", 24, 0.01));
    // Drawing again from the kept glyph runs gives the very same pixels.
    EXPECT_EQ(differing(first, draw()), 0);
}

TEST_F(TextScene, TheCaretShowsOnlyWithTheFocus) {
    buildScene();
    auto unfocused = draw();
    stage->setFocus(password.get());
    auto focused = draw();
    int changed = differing(unfocused, focused);
    // One caret: a column of pixels as tall as the line.
    EXPECT_GT(changed, 8);
    // The upper bound rules out a wider change, such as a redrawn border: the outline of this 120
    // by 20 field alone has about 276 pixels.
    EXPECT_LT(changed, 40);
    stage->setFocus(nullptr);
    EXPECT_EQ(differing(unfocused, draw()), 0);
}

TEST_F(TextScene, ALineStillDrawsAfterItsBlockIsGone) {
    buildScene();
    auto before = draw();
    line->setVisible(false);
    auto hidden = draw();
    // Proves that the line had drawn something; otherwise the last comparison would also hold for
    // a line that never shows.
    EXPECT_GT(differing(before, hidden), 100);
    line->setVisible(true);
    EXPECT_EQ(differing(before, draw()), 0);
}

} // namespace
