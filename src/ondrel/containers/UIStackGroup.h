#pragma once

#include "ondrel/containers/UIGroup.h"

#include <cstdint>
#include <optional>
#include <string>

namespace ondrel {

// The base of the stacks: two gaps and two alignments, each set explicitly or read from the skin's
// metric of the same name. The stacks measure themselves from their children and replace the
// group's constraint layout with their own; they never resize their children.
class UIStackGroup : public UIGroup {
public:
    static void registerClass(platform::ClassRegistry& registry);
    // A stack group of no direction lays its children out as a plain group.
    explicit UIStackGroup(double width = NaN, double height = NaN);

    double measuredWidth() const override;
    double measuredHeight() const override;

    std::int32_t horizontalGap() const;
    std::int32_t verticalGap() const;
    // Null drops an explicit gap (the skin's applies again); null with no explicit gap stores 0.
    // A number is cut to a signed 32-bit integer.
    void setHorizontalGap(std::optional<double> value);
    void setVerticalGap(std::optional<double> value);

    // "left", "center", "right" / "top", "middle", "bottom"; null when neither set nor in the skin.
    std::optional<std::string> horizontalAlign() const;
    std::optional<std::string> verticalAlign() const;
    // Null drops an explicit alignment; null with none set stores an explicit null.
    void setHorizontalAlign(std::optional<std::string> value);
    void setVerticalAlign(std::optional<std::string> value);

protected:
    enum class Axis { Horizontal, Vertical };

    // A row (Horizontal) or a column (Vertical).
    UIStackGroup(Axis stack, double width, double height);

    // Places every child one after the other along the stack, from a start given by the
    // alignment along it, and each child across the stack by the other alignment.
    void updateLayout(double w, double h) override;

    struct Gap {
        std::int32_t value = 0;
        bool explicitlySet = false;
    };
    struct Align {
        std::optional<std::string> value;
        bool explicitlySet = false;
    };

    // The extent a child takes in the stack: an element's width or height property (unscaled), a
    // plain display object's displayed size.
    static double childWidth(const platform::DisplayObject& child);
    static double childHeight(const platform::DisplayObject& child);

private:
    // The element children's extents: their sum along the stack (with the gaps, which count every
    // child) and the largest across it, plus the paddings.
    struct Measure {
        double along = 0;
        double across = 0;
    };
    Measure measure() const;
    // The measure along `of` (the width for Horizontal), kept in `cache` until the next size pass.
    double cachedMeasure(double& cache, Axis of) const;
    std::int32_t gapValue(const Gap& gap, const char* metric) const;
    std::optional<std::string> alignValue(const Align& align, const char* metric) const;
    void setGap(Gap& gap, std::optional<double> value);
    void setAlign(Align& align, std::optional<std::string> value);

    std::optional<Axis> stack_;
    Gap horizontalGap_;
    Gap verticalGap_;
    Align horizontalAlign_;
    Align verticalAlign_;
};

} // namespace ondrel
