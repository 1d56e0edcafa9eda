#pragma once

#include "platform/display/InteractiveObject.h"

#include <memory>
#include <string_view>
#include <vector>

namespace platform {

// A display object with children, drawn in index order (the last on top). Adding a child hands it
// over (it leaves its old parent first); removing gives it back.
class DisplayObjectContainer : public InteractiveObject {
public:
    ~DisplayObjectContainer() override;

    DisplayObjectContainer* asContainer() override { return this; }

    std::shared_ptr<DisplayObject> addChild(std::shared_ptr<DisplayObject> child);
    std::shared_ptr<DisplayObject> addChildAt(std::shared_ptr<DisplayObject> child, int index);
    std::shared_ptr<DisplayObject> removeChild(DisplayObject* child);
    std::shared_ptr<DisplayObject> removeChild(const std::shared_ptr<DisplayObject>& child) {
        return removeChild(child.get());
    }
    std::shared_ptr<DisplayObject> removeChildAt(int index);
    // Removes the children from `begin` to `end` inclusive (-1: the last one).
    void removeChildren(int begin = 0, int end = -1);

    int numChildren() const { return static_cast<int>(children_.size()); }
    std::shared_ptr<DisplayObject> getChildAt(int index) const;
    std::shared_ptr<DisplayObject> getChildByName(std::string_view name) const;
    int getChildIndex(const DisplayObject* child) const;
    void setChildIndex(const DisplayObject* child, int index);
    void swapChildren(const DisplayObject* a, const DisplayObject* b);
    void swapChildrenAt(int a, int b);
    // True for the container itself and every descendant.
    bool contains(const DisplayObject* object) const;
    const std::vector<std::shared_ptr<DisplayObject>>& children() const { return children_; }

    bool mouseChildren() const { return mouseChildren_; }
    void setMouseChildren(bool on) { mouseChildren_ = on; }
    bool tabChildren() const { return tabChildren_; }
    void setTabChildren(bool on) { tabChildren_ = on; }

protected:
    Rectangle localBounds(bool withStrokes) const override;

private:
    void checkCanAdopt(const DisplayObject* child) const;
    void attach(std::shared_ptr<DisplayObject> child, std::size_t index);

    std::vector<std::shared_ptr<DisplayObject>> children_;
    bool mouseChildren_ = true;
    bool tabChildren_ = true;
};

} // namespace platform
