/*
 * Lays children out in a row or a column and works out the size they need. Gaps and alignments
 * come from an explicit setting or else from the skin, and the setters invalidate only what their
 * value affects. measure() adds up the extents along the stack and takes the largest across it;
 * cachedMeasure keeps the result in the base class's size fields. updateLayout finds a start
 * position from the alignment along the stack, then walks the children once, placing each and
 * stepping on by its extent and the gap. With no direction set, measuring and layout fall back to
 * UIGroup.
 */
#include "ondrel/containers/UIStackGroup.h"

#include "ondrel/core/InvalidationTypes.h"
#include "ondrel/core/UIElementRenderer.h"
#include "platform/reflect/ClassRegistry.h"

#include "framework/tools/MathUtils.h"

#include <algorithm>
#include <cmath>

namespace ondrel {

UIStackGroup::UIStackGroup(double width, double height) : UIGroup(width, height) {}

UIStackGroup::UIStackGroup(Axis stack, double width, double height) : UIGroup(width, height), stack_(stack) {}

// The skin is asked on each call and the answer is not stored, so a change of skin shows at the
// next read. Without a renderer the gap is 0.
std::int32_t UIStackGroup::gapValue(const Gap& gap, const char* metric) const {
    if (gap.explicitlySet) {
        return gap.value;
    }
    if (UIElementRenderer::instance() == nullptr) {
        return 0;
    }
    return framework::MathUtils::toInt32(UIElementRenderer::getNumericSkinMetricForElement(*this, metric));
}

std::optional<std::string> UIStackGroup::alignValue(const Align& align, const char* metric) const {
    if (align.explicitlySet) {
        return align.value;
    }
    if (UIElementRenderer::instance() == nullptr) {
        return std::nullopt;
    }
    return UIElementRenderer::getStringSkinMetricForElement(*this, metric);
}

// Null works as a toggle: with 8 set explicitly, the first null brings the skin's gap back and a
// second one stores an explicit 0. A number equal to the explicit gap ends without invalidating;
// one that only equals the skin's gap is still stored.
void UIStackGroup::setGap(Gap& gap, std::optional<double> value) {
    if (!value.has_value()) {
        if (gap.explicitlySet) {
            gap.explicitlySet = false;
        } else {
            gap.value = 0;
            gap.explicitlySet = true;
        }
    } else if (!gap.explicitlySet || *value != gap.value) {
        gap.value = framework::MathUtils::toInt32(*value);
        gap.explicitlySet = true;
    } else {
        return;
    }
    invalidate(InvalidationTypes::LAYOUT | InvalidationTypes::SIZE);
}

// Null toggles as in setGap, but the second one stores an explicit null, which hides the skin's
// alignment. Only LAYOUT is invalidated, since measure() does not read the alignments.
void UIStackGroup::setAlign(Align& align, std::optional<std::string> value) {
    if (!value.has_value() && align.explicitlySet) {
        align.explicitlySet = false;
    } else if (!value.has_value() || !align.explicitlySet || value != align.value) {
        align.value = std::move(value);
        align.explicitlySet = true;
    } else {
        return;
    }
    invalidate(InvalidationTypes::LAYOUT);
}

std::int32_t UIStackGroup::horizontalGap() const {
    return gapValue(horizontalGap_, "horizontalGap");
}
std::int32_t UIStackGroup::verticalGap() const {
    return gapValue(verticalGap_, "verticalGap");
}
void UIStackGroup::setHorizontalGap(std::optional<double> value) {
    setGap(horizontalGap_, value);
}
void UIStackGroup::setVerticalGap(std::optional<double> value) {
    setGap(verticalGap_, value);
}

std::optional<std::string> UIStackGroup::horizontalAlign() const {
    return alignValue(horizontalAlign_, "horizontalAlign");
}
std::optional<std::string> UIStackGroup::verticalAlign() const {
    return alignValue(verticalAlign_, "verticalAlign");
}
void UIStackGroup::setHorizontalAlign(std::optional<std::string> value) {
    setAlign(horizontalAlign_, std::move(value));
}
void UIStackGroup::setVerticalAlign(std::optional<std::string> value) {
    setAlign(verticalAlign_, std::move(value));
}

double UIStackGroup::childWidth(const platform::DisplayObject& child) {
    if (const auto* element = dynamic_cast<const UIElement*>(&child)) {
        return element->width();
    }
    // The qualified call bypasses any override in the child's own class.
    return child.DisplayObject::width();
}

double UIStackGroup::childHeight(const platform::DisplayObject& child) {
    if (const auto* element = dynamic_cast<const UIElement*>(&child)) {
        return element->height();
    }
    return child.DisplayObject::height();
}

namespace {

// The names of one axis: along it a stack reads this gap and alignment.
struct AxisNames {
    const char* nearEdge;
    const char* middle;
    const char* farEdge;
};
constexpr AxisNames kHorizontalNames{"left", "center", "right"};
constexpr AxisNames kVerticalNames{"top", "middle", "bottom"};

} // namespace

// Needs a direction; its callers test stack_ first. In a row with gap 10, two elements 40 and 60
// wide and one plain display object come to 40 + 60 + 10 * 2 = 120 before padding: the plain child
// adds a gap but no extent.
UIStackGroup::Measure UIStackGroup::measure() const {
    bool row = stack_ == Axis::Horizontal;
    const platform::DisplayObjectContainer& children = childContainer();
    Measure m;
    for (int i = 0; i < children.numChildren(); ++i) {
        const platform::DisplayObject& child = *children.getChildAt(i);
        if (dynamic_cast<const UIElement*>(&child) != nullptr) {
            m.along += row ? childWidth(child) : childHeight(child);
            m.across = std::max(m.across, row ? childHeight(child) : childWidth(child));
        }
    }
    // Without this test an empty stack would measure one gap too small.
    if (children.numChildren() > 0) {
        m.along += static_cast<double>(row ? horizontalGap() : verticalGap()) * (children.numChildren() - 1);
    }
    double horizontalPadding = paddingLeft() + paddingRight(), verticalPadding = paddingTop() + paddingBottom();
    m.along += row ? horizontalPadding : verticalPadding;
    m.across += row ? verticalPadding : horizontalPadding;
    return m;
}

double UIStackGroup::cachedMeasure(double& cache, Axis of) const {
    // NaN marks a size not yet measured. For a column, measuredWidth passes Horizontal while
    // stack_ is Vertical, so it gets the across value.
    if (std::isnan(cache)) {
        Measure m = measure();
        cache = stack_ == of ? m.along : m.across;
    }
    return cache;
}

double UIStackGroup::measuredWidth() const {
    return stack_ ? cachedMeasure(_measuredWidth, Axis::Horizontal) : UIGroup::measuredWidth();
}

double UIStackGroup::measuredHeight() const {
    return stack_ ? cachedMeasure(_measuredHeight, Axis::Vertical) : UIGroup::measuredHeight();
}

void UIStackGroup::updateLayout(double w, double h) {
    if (!stack_) {
        UIGroup::updateLayout(w, h);
        return;
    }
    platform::DisplayObjectContainer& children = childContainer();
    int count = children.numChildren();
    if (count == 0) {
        return;
    }
    updateChildContainerLayout();
    using framework::MathUtils;
    bool row = stack_ == Axis::Horizontal;
    std::int32_t innerWidth = MathUtils::toInt32(w - paddingLeft() - paddingRight());
    std::int32_t innerHeight = MathUtils::toInt32(h - paddingTop() - paddingBottom());
    std::int32_t innerAlong = row ? innerWidth : innerHeight;
    std::int32_t innerAcross = row ? innerHeight : innerWidth;
    std::int32_t gap = row ? horizontalGap() : verticalGap();
    const AxisNames& along = row ? kHorizontalNames : kVerticalNames;
    const AxisNames& across = row ? kVerticalNames : kHorizontalNames;
    std::optional<std::string> alignAlong = row ? horizontalAlign() : verticalAlign();
    std::optional<std::string> alignAcross = row ? verticalAlign() : horizontalAlign();
    auto extentAlong = [row](const platform::DisplayObject& c) { return row ? childWidth(c) : childHeight(c); };
    auto extentAcross = [row](const platform::DisplayObject& c) { return row ? childHeight(c) : childWidth(c); };

    std::int32_t position = 0;
    // A near-edge start is 0 and needs no sum. In a row 200 wide inside, children 40 and 60 wide
    // with gap 10 total 110: "right" starts at 200 - 110 = 90 and "center" at 45. Children longer
    // than the room give a negative start. A null or unknown alignment also stays at 0.
    if (alignAlong != along.nearEdge) {
        std::int32_t total = 0;
        for (int i = 0; i < count; ++i) {
            // Cut after each child, as the placing loop below cuts its position, so the two agree:
            // widths 10.6 and 10.6 with gap 2 sum to 10, 20, then 22, and the second child, placed
            // at 12, ends at 22.6.
            total = MathUtils::toInt32(total + extentAlong(*children.getChildAt(i)));
        }
        // Multiplied as double, since an integer product could overflow before the cut.
        total = MathUtils::toInt32(total + static_cast<double>(gap) * (count - 1));
        if (alignAlong == along.farEdge) {
            position = MathUtils::toInt32(static_cast<double>(innerAlong) - total);
        } else if (alignAlong == along.middle) {
            position = MathUtils::toInt32((static_cast<double>(innerAlong) - total) / 2);
        }
    }
    for (int i = 0; i < count; ++i) {
        // Held: a child's setter may call back into the tree.
        std::shared_ptr<platform::DisplayObject> child = children.getChildAt(i);
        double size = extentAcross(*child);
        // Stays empty for a null or unknown alignment, and the child then keeps its own coordinate
        // across the stack. Unlike the position along it, this is not cut to an integer: a child
        // 15 high in 50 is centred at 17.5.
        std::optional<double> crossPosition;
        if (alignAcross == across.nearEdge) {
            crossPosition = 0;
        } else if (alignAcross == across.farEdge) {
            crossPosition = innerAcross - size;
        } else if (alignAcross == across.middle) {
            crossPosition = (innerAcross - size) / 2;
        }
        if (row) {
            child->setX(position);
            if (crossPosition) {
                child->setY(*crossPosition);
            }
        } else {
            if (crossPosition) {
                child->setX(*crossPosition);
            }
            child->setY(position);
        }
        // The extent is read again here, after the setters have run.
        position = MathUtils::toInt32(position + extentAlong(*child) + gap);
    }
}

void UIStackGroup::registerClass(platform::ClassRegistry& registry) {
    UIGroup::registerClass(registry);
    if (registry.find("ondrel.containers::UIStackGroup") != nullptr) {
        return;
    }
    // The setters take plain values, so the null that drops an explicit setting cannot come in
    // through these properties.
    registry.define<UIStackGroup, UIGroup>("ondrel.containers::UIStackGroup")
        .factory()
        .property("horizontalGap", &UIStackGroup::horizontalGap,
                  [](UIStackGroup& g, std::int32_t v) { g.setHorizontalGap(v); })
        .property("verticalGap", &UIStackGroup::verticalGap,
                  [](UIStackGroup& g, std::int32_t v) { g.setVerticalGap(v); })
        .property(
            "horizontalAlign", [](const UIStackGroup& g) { return g.horizontalAlign().value_or(""); },
            [](UIStackGroup& g, const std::string& v) { g.setHorizontalAlign(v); })
        .property(
            "verticalAlign", [](const UIStackGroup& g) { return g.verticalAlign().value_or(""); },
            [](UIStackGroup& g, const std::string& v) { g.setVerticalAlign(v); });
}

} // namespace ondrel
