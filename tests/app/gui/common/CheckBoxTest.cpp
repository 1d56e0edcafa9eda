/*
 * Drives a check box by simulated taps and by direct writes, and follows the alpha of its cross
 * while the fixture's clock moves the fade along.
 */
#include "app/gui/common/CheckBox.h"

#include "app/ShellFixture.h"
#include "platform/display/MovieClip.h"

#include <gtest/gtest.h>

namespace apptest {
namespace {

using CheckBoxTest = Shell;

TEST_F(CheckBoxTest, ClicksOnTheBoxToggleItAndTheCrossFadesInATenthOfASecond) {
    auto box = std::make_shared<app::CheckBox>();
    box->setX(100);
    box->setY(100);
    ondrel::LayerManager::addToLayer(box, "content");
    frames(1);
    // The box measures as its square alone, so the label plate adds nothing to its size.
    EXPECT_EQ(box->width(), box->clipCarre()->width());
    EXPECT_EQ(box->height(), box->clipCarre()->height());
    EXPECT_FALSE(box->selected());
    EXPECT_EQ(box->clipCroix()->alpha(), 0);

    tapOn(*box->clipCarre());
    EXPECT_TRUE(box->selected());
    // The fade needs this whole time; read sooner, the alpha could still be between 0 and 1.
    advanceMs(100);
    EXPECT_EQ(box->clipCroix()->alpha(), 1);

    tapOn(*box->clipCarre());
    advanceMs(100);
    EXPECT_FALSE(box->selected());
    EXPECT_EQ(box->clipCroix()->alpha(), 0);

    // Beside the square nothing is hit: the hidden label plate takes no click.
    tap(100 + 300, 120);
    EXPECT_FALSE(box->selected());
}

TEST_F(CheckBoxTest, WritingTheCurrentValueStartsNoFade) {
    app::CheckBox box;
    // A value at neither end of the fade, so a fade wrongly started by the write below would be
    // seen to move it.
    box.clipCroix()->setAlpha(0.3);
    box.setSelected(false);
    advanceMs(200);
    EXPECT_EQ(box.clipCroix()->alpha(), 0.3);
    box.setSelected(true);
    advanceMs(200);
    EXPECT_TRUE(box.selected());
    EXPECT_EQ(box.clipCroix()->alpha(), 1);
}

} // namespace
} // namespace apptest
