/*
 * Adds a glide to a page after the base class has handled the drag. While the pointer drags, each
 * frame records the speed and discards the old goal; afterwards one goal is chosen, approached
 * frame by frame and reported on arrival. goal_ and stabilized_ carry this sequence from one frame
 * to the next.
 */
#include "framework/tools/gui/DragScrollControler_PerPage.h"

#include "framework/tools/MathUtils.h"
#include "platform/display/DisplayObjectContainer.h"

#include <algorithm>
#include <cmath>

namespace framework {

// The base gets false for autoInit, so that initialisation runs once, here, when the members of
// this class exist. The vertical speed threshold copies the horizontal one at this point only; a
// later change to one leaves the other alone.
DragScrollControler_PerPage::DragScrollControler_PerPage(std::shared_ptr<platform::DisplayObjectContainer> target,
                                                         std::shared_ptr<platform::DisplayObject> mask,
                                                         std::shared_ptr<platform::DisplayObject> background,
                                                         std::string listenerGroup, bool autoInit)
    : DragScrollControler(std::move(target), std::move(mask), std::move(background), std::move(listenerGroup), false),
      CHANGEPAGE_ONFASTMOVE_SPEEDMINY(CHANGEPAGE_ONFASTMOVE_SPEEDMINX) {
    if (autoInit) {
        DragScrollControler_PerPage::manualInit();
    }
}

void DragScrollControler_PerPage::manualInit(bool reposAtMax) {
    DragScrollControler::manualInit(reposAtMax);
    // Follows the base call because the page numbers are derived from the limits it computes.
    manualUpdatePage();
}

double DragScrollControler_PerPage::goalOnAxis(double position, double maxPos, int offset, int page, double speed,
                                               double threshold) {
    if (page <= 0) {
        // No page size: nothing to snap to on this axis.
        return position;
    }
    // d is the distance from page 0. With maxPos 50, no offset and pages of 300, position -390
    // gives d = -440, which is nearer to -300, so the goal is -250; position -400 gives d = -450,
    // exactly halfway, and goes on to -550.
    double d = MathUtils::roundHalfUp(position - offset - maxPos);
    double size = page;
    double value;
    if (std::fabs(speed) < threshold) {
        // fmod keeps the sign of d, hence a separate test for each sign.
        double rest = std::fmod(d, size);
        bool up = (d < 0 && rest > -size / 2) || (d >= 0 && rest > size / 2);
        value = (up ? std::ceil(d / size) : std::floor(d / size)) * size;
    } else {
        // A flick ignores the halfway point: from d = -50, a negative speed of at least the
        // threshold goes to -300 and a positive one returns to 0.
        value = (speed > 0 ? std::ceil(d / size) : std::floor(d / size)) * size;
    }
    return value + offset + maxPos;
}

void DragScrollControler_PerPage::framing(platform::Event& event) {
    platform::Point before{x(), y()};
    DragScrollControler::framing(event);
    if (!target_ || !minPos || !maxPos) {
        return;
    }
    if (hasMouseMoved) {
        // Taken anew on each frame, so a pointer that rests before the release leaves a speed of 0
        // and counts as slow.
        lastSpeed_ = platform::Point{x(), y()} - before;
        goal_.reset();
        stabilized_ = false;
        return;
    }
    if (stabilized_) {
        return;
    }
    // Chosen once per glide; choosing again from each position along the way could change the
    // destination.
    if (!goal_) {
        goal_ = platform::Point{
            goalOnAxis(x(), maxPos->x, offsetPageX, pageWidth, lastSpeed_.x, CHANGEPAGE_ONFASTMOVE_SPEEDMINX),
            goalOnAxis(y(), maxPos->y, offsetPageY, pageHeight, lastSpeed_.y, CHANGEPAGE_ONFASTMOVE_SPEEDMINY)};
    }
    platform::Point here{x(), y()};
    platform::Point way = *goal_ - here;
    double distance = way.length();
    if (distance > autoSpeed) {
        // Scales the way to autoSpeed pixels: for (-90, 120) the distance is 150, and a speed of
        // 60 gives the factor 0.4 and a move of (-36, 48). A remainder of at most one step lands
        // exactly on the goal below.
        double step = autoSpeed / distance;
        setPosition(here.x + way.x * step, here.y + way.y * step);
        return;
    }
    setPosition(goal_->x, goal_->y);
    goal_.reset();
    stabilized_ = true;
    // A last page that lies beyond the content's end stays reachable.
    minPos->x = std::min(minPos->x, x());
    // The glide itself is not clamped, but the next drag is, and would pull such a page back
    // without this.
    minPos->y = std::min(minPos->y, y());
    lastSpeed_ = {};
    // Comes after all state changes because the callback may destroy this controller.
    manualUpdatePage();
}

void DragScrollControler_PerPage::manualUpdatePage() {
    if (!onPageCallback || !stage() || !minPos || !maxPos) {
        return;
    }
    double dx = MathUtils::roundHalfUp(x() - offsetPageX - maxPos->x);
    double dy = MathUtils::roundHalfUp(y() - offsetPageY - maxPos->y);
    // The last page is measured from minPos and rounded up: with maxPos 50, pages of 300 and
    // minPos -700, -750 / 300 = -2.5 gives 3. The current page is rounded to the nearest, so
    // position -550 gives 2.
    double lx = MathUtils::roundHalfUp(minPos->x - offsetPageX - maxPos->x);
    double ly = MathUtils::roundHalfUp(minPos->y - offsetPageY - maxPos->y);
    auto page = [](double v, int size, bool last) {
        if (size == 0) {
            return 0;
        }
        double pages = v / size;
        return static_cast<int>(-(last ? std::floor(pages) : MathUtils::roundHalfUp(pages)));
    };
    // NOTE: the callback may destroy this controller; it is the last thing done here.
    auto callback = onPageCallback;
    callback(page(dx, pageWidth, false), page(dy, pageHeight, false), page(lx, pageWidth, true),
             page(ly, pageHeight, true));
}

} // namespace framework
