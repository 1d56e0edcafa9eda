#pragma once

#include "platform/display/InteractiveObject.h"

#include <cstddef>
#include <limits>
#include <memory>
#include <string_view>
#include <vector>

namespace platform {

// A child given to removeChild as a raw or a shared pointer, so that one virtual member takes both.
class ChildPointer {
public:
    ChildPointer(DisplayObject* child) : child_(child) {}
    ChildPointer(std::nullptr_t) {}
    template <class T> ChildPointer(const std::shared_ptr<T>& child) : child_(child.get()) {}
    DisplayObject* get() const { return child_; }

private:
    DisplayObject* child_ = nullptr;
};

// A display object with children, drawn in index order (the last on top). Adding a child hands it
// over (it leaves its old parent first); removing gives it back. The child operations are virtual
// (a subclass may keep its children elsewhere); the runtime's own moves never go through them.
class DisplayObjectContainer : public InteractiveObject {
public:
    ~DisplayObjectContainer() override;

    DisplayObjectContainer* asContainer() override { return this; }

    virtual std::shared_ptr<DisplayObject> addChild(std::shared_ptr<DisplayObject> child);
    virtual std::shared_ptr<DisplayObject> addChildAt(std::shared_ptr<DisplayObject> child, int index);
    virtual std::shared_ptr<DisplayObject> removeChild(ChildPointer child);
    virtual std::shared_ptr<DisplayObject> removeChildAt(int index);
    // Removes the children from `begin` to `end` inclusive (negative or past the last: the last one).
    virtual void removeChildren(int begin = 0, int end = std::numeric_limits<int>::max());

    virtual int numChildren() const { return static_cast<int>(children_.size()); }
    virtual std::shared_ptr<DisplayObject> getChildAt(int index) const;
    virtual std::shared_ptr<DisplayObject> getChildByName(std::string_view name) const;
    virtual int getChildIndex(const DisplayObject* child) const;
    virtual void setChildIndex(const DisplayObject* child, int index);
    virtual void swapChildren(const DisplayObject* a, const DisplayObject* b);
    virtual void swapChildrenAt(int a, int b);
    // True for the container itself and every descendant.
    virtual bool contains(const DisplayObject* object) const;
    const std::vector<std::shared_ptr<DisplayObject>>& children() const { return children_; }

    bool mouseChildren() const { return mouseChildren_; }
    virtual void setMouseChildren(bool on) { mouseChildren_ = on; }
    bool tabChildren() const { return tabChildren_; }
    void setTabChildren(bool on) { tabChildren_ = on; }

protected:
    Rectangle localBounds(bool withStrokes) const override;

private:
    void checkCanAdopt(const DisplayObject* child) const;
    // The runtime's own steps, which overrides of the child operations do not change.
    std::shared_ptr<DisplayObject> adopt(std::shared_ptr<DisplayObject> child, std::size_t index);
    void attach(std::shared_ptr<DisplayObject> child, std::size_t index);
    std::shared_ptr<DisplayObject> detachAt(std::size_t index);
    int indexOf(const DisplayObject* child) const;
    void moveTo(std::size_t from, std::size_t to);
    bool holds(const DisplayObject* object) const;

    std::vector<std::shared_ptr<DisplayObject>> children_;
    bool mouseChildren_ = true;
    bool tabChildren_ = true;
};

} // namespace platform
