#pragma once

// Checks on the laid-out display tree of the whole app, as a player sees the screen: two objects do not overlap, one
// lies inside another, a text is not cut by its field. A case names its objects by the session's name paths
// (AppSession::find), each under the case's screen path when it has one (a screen key, or any path), or by a finder
// of the test's own (parts the stage's walk does not reach).
//
//     checkLayout(*this, {{"loginpage", "formInscription/cgu", Relation::Apart, "formInscription/txtCgu/txt"}});

#include "ondrel/controls/UIFTEText.h"
#include "ondrel/core/UIElement.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Stage.h"
#include "platform/geom/Rectangle.h"
#include "platform/text/TextField.h"
#include "support/AppSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace apptest {

enum class Relation {
    Apart,  // the drawn boxes of a and b do not meet
    Inside, // a's drawn box lies within b's
    Fits,   // the text of the field a is wider than none of its box: no glyph cut off (b unused)
    Below,  // a stands under b, apart from it by no more than kNear: what belongs together is seen together
};

constexpr double kNear = 40;

struct LayoutCase {
    std::string screen;
    std::string a;
    Relation relation;
    std::string b;
};

// The box of a rectangle of the object's own space, on the stage.
inline platform::Rectangle onStage(const platform::DisplayObject& object, const platform::Rectangle& local) {
    const platform::Point p = object.localToGlobal({local.x, local.y});
    const platform::Point q = object.localToGlobal({local.x + local.width, local.y + local.height});
    return {std::min(p.x, q.x), std::min(p.y, q.y), std::abs(q.x - p.x), std::abs(q.y - p.y)};
}

// Where a field draws its text: its lines' box at the field's alignment, not the field's own box, which may be wider
// (or narrower: the field then cuts the text off).
inline platform::Rectangle textBoxOf(const platform::TextField& field) {
    const double gutter = platform::TextField::kGutter;
    double left = gutter;
    const auto align = field.defaultTextFormat().align.value_or(platform::TextFormatAlign::Left);
    const double room = field.width() / std::max(1e-9, field.scaleX()) - 2 * gutter;
    if (align == platform::TextFormatAlign::Center) {
        left += (room - field.textWidth()) / 2;
    } else if (align == platform::TextFormatAlign::Right) {
        left += room - field.textWidth();
    }
    return onStage(field, {left, gutter, field.textWidth(), field.textHeight()});
}

// Where a label draws its lines: each line stands at the label's alignment in its layout width, which is wider than
// the text.
inline platform::Rectangle textBoxOf(const ondrel::UIFTEText& label) {
    // A toolkit element's size is its own, before its scale.
    const double w = label.width();
    const std::string align = label.alignment().value_or("left");
    double left = 2;
    if (align == "center") {
        left = (w - label.textWidth()) / 2;
    } else if (align == "right") {
        left = w - 2 - label.textWidth();
    }
    return onStage(label, {left, 0, label.textWidth(), label.measuredHeight()});
}

// What the player sees of an object: a text's lines; a toolkit widget's own size (its parts may hold hidden or clear
// art wider than what it draws); anything else's bounds on the stage.
inline platform::Rectangle drawnBox(const platform::DisplayObject& object) {
    if (const auto* field = dynamic_cast<const platform::TextField*>(&object)) {
        return textBoxOf(*field);
    }
    if (const auto* label = dynamic_cast<const ondrel::UIFTEText*>(&object)) {
        return textBoxOf(*label);
    }
    if (const auto* element = dynamic_cast<const ondrel::UIElement*>(&object)) {
        if (element->width() > 0 && element->height() > 0) {
            return onStage(object, {0, 0, element->width(), element->height()});
        }
    }
    return object.getBounds(object.stage());
}

inline std::string describe(const platform::Rectangle& r) {
    return "(" + std::to_string(static_cast<int>(r.x)) + ", " + std::to_string(static_cast<int>(r.y)) + ") " +
           std::to_string(static_cast<int>(r.width)) + " x " + std::to_string(static_cast<int>(r.height));
}

// The object of a case's screen and name, or null.
using Finder =
    std::function<std::shared_ptr<platform::DisplayObject>(const std::string& screen, const std::string& name)>;

// Each case holds; a missing object fails its case.
inline void checkLayout(const Finder& find, const std::vector<LayoutCase>& cases) {
    // Boxes meet when they share more than a hairline: a rounding of a pixel is no overlap.
    constexpr double kSlack = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen + ": " + c.a + " / " + c.b);
        auto a = find(c.screen, c.a);
        ASSERT_TRUE(a) << "no " << c.a;
        const platform::Rectangle boxA = drawnBox(*a);
        if (c.relation == Relation::Fits) {
            const auto* field = dynamic_cast<const platform::TextField*>(a.get());
            ASSERT_TRUE(field) << c.a << " is no text field";
            EXPECT_LE(field->textWidth() + 2 * platform::TextField::kGutter, field->width() / field->scaleX() + kSlack)
                << "text " << describe(boxA) << " field " << describe(field->getBounds(field->stage()));
            continue;
        }
        auto b = find(c.screen, c.b);
        ASSERT_TRUE(b) << "no " << c.b;
        const platform::Rectangle boxB = drawnBox(*b);
        if (c.relation == Relation::Below) {
            const double gap = boxA.y - (boxB.y + boxB.height);
            EXPECT_TRUE(gap >= -kSlack && gap <= kNear) << describe(boxA) << " is not just under " << describe(boxB);
        } else if (c.relation == Relation::Apart) {
            const platform::Rectangle both = boxA.intersection(boxB);
            EXPECT_TRUE(both.width <= kSlack || both.height <= kSlack) << describe(boxA) << " meets " << describe(boxB);
        } else {
            EXPECT_TRUE(boxA.x >= boxB.x - kSlack && boxA.y >= boxB.y - kSlack &&
                        boxA.x + boxA.width <= boxB.x + boxB.width + kSlack &&
                        boxA.y + boxA.height <= boxB.y + boxB.height + kSlack)
                << describe(boxA) << " is not inside " << describe(boxB);
        }
    }
}

// The objects by the session's name paths, each under its case's screen path.
inline void checkLayout(const testsupport::AppSession& session, const std::vector<LayoutCase>& cases) {
    checkLayout(
        [&session](const std::string& screen, const std::string& name) {
            return session.find(screen.empty() ? name : screen + "/" + name);
        },
        cases);
}

} // namespace apptest
