#pragma once

#include "ondrel/core/UIElementWithPadding.h"

#include <optional>
#include <string>

namespace ondrel {

// The general container. Its children live in an inner child container placed at the paddings;
// each layout pass places them by their constraints (never resizing them), and the group measures
// itself from them. An invisible hit area covers the whole box, and overflow "hidden" clips the
// children to the inner area.
class UIGroup : public UIElementWithPadding {
public:
    static constexpr const char* CHILD_CONTAINER_NAME = "groupChildContainer";

    // Registers the class and its properties in the class registry, its base first; does nothing
    // once registered.
    static void registerClass(platform::ClassRegistry& registry);

    explicit UIGroup(double width = NaN, double height = NaN);

    // Where the children live.
    virtual platform::DisplayObjectContainer& childContainer() const;

    const std::string& overflow() const { return overflow_; }
    // Null and the value already held are ignored.
    void setOverflow(std::optional<std::string> value);

    double measuredWidth() const override;
    double measuredHeight() const override;

    std::shared_ptr<platform::DisplayObject> addChild(std::shared_ptr<platform::DisplayObject> child) override;
    // An index of -1 means 0 (the bottom).
    std::shared_ptr<platform::DisplayObject> addChildAt(std::shared_ptr<platform::DisplayObject> child,
                                                        int index) override;
    std::shared_ptr<platform::DisplayObject> removeChild(platform::ChildPointer child) override;
    std::shared_ptr<platform::DisplayObject> removeChildAt(int index) override;
    void removeChildren(int begin = 0, int end = std::numeric_limits<int>::max()) override;
    bool contains(const platform::DisplayObject* child) const override;
    std::shared_ptr<platform::DisplayObject> getChildAt(int index) const override;
    int getChildIndex(const platform::DisplayObject* child) const override;
    int numChildren() const override;
    std::shared_ptr<platform::DisplayObject> getChildByName(std::string_view name) const override;

    // The invisible shape that takes the group's pointer input.
    const std::shared_ptr<platform::Sprite>& hitAreaShape() const { return hitArea_; }

protected:
    void updateLayout(double w, double h) override;
    // Moves the inner child container to the paddings and applies the overflow mode.
    void updateChildContainerLayout();

private:
    std::shared_ptr<platform::Sprite> childContainer_;
    std::shared_ptr<platform::Sprite> hitArea_;
    std::string overflow_;
};

} // namespace ondrel
