#include "platform/display/DisplayObjectContainer.h"

#include "platform/core/Error.h"
#include "platform/display/Stage.h"

#include <algorithm>

namespace platform {

namespace {
void collectSubtree(const std::shared_ptr<DisplayObject>& node, std::vector<std::shared_ptr<DisplayObject>>& out) {
    out.push_back(node);
    if (auto* container = node->asContainer()) {
        for (const auto& child : container->children()) {
            collectSubtree(child, out);
        }
    }
}
} // namespace

DisplayObjectContainer::~DisplayObjectContainer() {
    for (auto& child : children_) {
        if (child->parent_ == this) {
            child->parent_ = nullptr;
            child->setStageRecursive(nullptr);
        }
    }
}

void DisplayObjectContainer::checkCanAdopt(const DisplayObject* child) const {
    if (child == nullptr) {
        throw Error("Parameter child must be non-null.");
    }
    if (child == this) {
        throw Error("An object cannot be added as a child of itself.");
    }
    if (const auto* container = child->asContainer(); container != nullptr && container->contains(this)) {
        throw Error("An object cannot be added as a child to one of it's children (or children's children, etc.).");
    }
    if (dynamic_cast<const Stage*>(child) != nullptr) {
        throw Error("The stage cannot be added as a child.");
    }
}

void DisplayObjectContainer::attach(std::shared_ptr<DisplayObject> child, std::size_t index) {
    DisplayObject* raw = child.get();
    children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(std::min(index, children_.size())), child);
    raw->parent_ = this;
    raw->invalidateRender();

    Event added(Event::ADDED, true);
    raw->dispatchEvent(added);
    if (stage() != nullptr && raw->parent_ == this) {
        std::vector<std::shared_ptr<DisplayObject>> subtree;
        collectSubtree(child, subtree);
        raw->setStageRecursive(stage());
        for (const auto& node : subtree) {
            if (node->stage() != nullptr) {
                Event onStage(Event::ADDED_TO_STAGE);
                node->dispatchEvent(onStage);
            }
        }
    }
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::addChild(std::shared_ptr<DisplayObject> child) {
    checkCanAdopt(child.get());
    if (child->parent_ == this) {
        // Re-adding moves the child to the top.
        setChildIndex(child.get(), numChildren() - 1);
        return child;
    }
    if (child->parent_ != nullptr) {
        child->parent_->removeChild(child.get());
    }
    attach(child, children_.size());
    return child;
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::addChildAt(std::shared_ptr<DisplayObject> child, int index) {
    checkCanAdopt(child.get());
    int limit = numChildren() - (child->parent_ == this ? 1 : 0);
    if (index < 0 || index > limit) {
        throw Error("The supplied index is out of bounds.");
    }
    if (child->parent_ == this) {
        setChildIndex(child.get(), index);
        return child;
    }
    if (child->parent_ != nullptr) {
        child->parent_->removeChild(child.get());
    }
    attach(child, static_cast<std::size_t>(std::min(index, numChildren())));
    return child;
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::removeChild(DisplayObject* child) {
    int index = getChildIndex(child);
    if (index < 0) {
        throw Error("The supplied DisplayObject must be a child of the caller.");
    }
    return removeChildAt(index);
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::removeChildAt(int index) {
    if (index < 0 || index >= numChildren()) {
        throw Error("The supplied index is out of bounds.");
    }
    std::shared_ptr<DisplayObject> child = children_[static_cast<std::size_t>(index)];
    Event removed(Event::REMOVED, true);
    child->dispatchEvent(removed);
    if (child->stage() != nullptr) {
        // Every node hears removedFromStage while still attached.
        std::vector<std::shared_ptr<DisplayObject>> subtree;
        collectSubtree(child, subtree);
        for (const auto& node : subtree) {
            if (node->stage() != nullptr) {
                Event offStage(Event::REMOVED_FROM_STAGE);
                node->dispatchEvent(offStage);
            }
        }
    }
    // A listener may already have moved the child elsewhere.
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it != children_.end()) {
        if (Stage* s = child->stage()) {
            // What it showed must be drawn over.
            s->addDamage(child->paintedArea());
        }
        // The container's bounds and pixels change; the rest of what it shows does not.
        child->invalidatePlacement();
        children_.erase(it);
        child->parent_ = nullptr;
        child->setStageRecursive(nullptr);
    }
    return child;
}

void DisplayObjectContainer::removeChildren(int begin, int end) {
    if (children_.empty()) {
        return;
    }
    if (end < 0 || end >= numChildren()) {
        end = numChildren() - 1;
    }
    if (begin < 0 || begin > end) {
        throw Error("The supplied index is out of bounds.");
    }
    for (int i = end; i >= begin; --i) {
        if (i < numChildren()) {
            removeChildAt(i);
        }
    }
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::getChildAt(int index) const {
    if (index < 0 || index >= numChildren()) {
        throw Error("The supplied index is out of bounds.");
    }
    return children_[static_cast<std::size_t>(index)];
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::getChildByName(std::string_view name) const {
    for (const auto& child : children_) {
        if (child->name() == name) {
            return child;
        }
    }
    return nullptr;
}

int DisplayObjectContainer::getChildIndex(const DisplayObject* child) const {
    for (std::size_t i = 0; i < children_.size(); ++i) {
        if (children_[i].get() == child) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void DisplayObjectContainer::setChildIndex(const DisplayObject* child, int index) {
    int current = getChildIndex(child);
    if (current < 0) {
        throw Error("The supplied DisplayObject must be a child of the caller.");
    }
    if (index < 0 || index >= numChildren()) {
        throw Error("The supplied index is out of bounds.");
    }
    if (current == index) {
        return;
    }
    auto moved = children_[static_cast<std::size_t>(current)];
    children_.erase(children_.begin() + current);
    children_.insert(children_.begin() + index, moved);
    // Only where the moved child lies can the order show.
    moved->invalidatePlacement();
}

void DisplayObjectContainer::swapChildren(const DisplayObject* a, const DisplayObject* b) {
    int ia = getChildIndex(a), ib = getChildIndex(b);
    if (ia < 0 || ib < 0) {
        throw Error("The supplied DisplayObject must be a child of the caller.");
    }
    swapChildrenAt(ia, ib);
}

void DisplayObjectContainer::swapChildrenAt(int a, int b) {
    if (a < 0 || b < 0 || a >= numChildren() || b >= numChildren()) {
        throw Error("The supplied index is out of bounds.");
    }
    std::swap(children_[static_cast<std::size_t>(a)], children_[static_cast<std::size_t>(b)]);
    children_[static_cast<std::size_t>(a)]->invalidatePlacement();
    children_[static_cast<std::size_t>(b)]->invalidatePlacement();
}

bool DisplayObjectContainer::contains(const DisplayObject* object) const {
    for (const DisplayObject* node = object; node != nullptr; node = node->parent()) {
        if (node == this) {
            return true;
        }
    }
    return false;
}

Rectangle DisplayObjectContainer::localBounds(bool withStrokes) const {
    Rectangle bounds = contentBounds(withStrokes);
    Matrix shift = scrollRect() ? Matrix::translation(-scrollRect()->x, -scrollRect()->y) : Matrix{};
    for (const auto& child : children_) {
        if (!child->isMask()) {
            bounds = bounds.united(child->boundsUnder(shift * child->matrix(), withStrokes));
        }
    }
    return bounds;
}

} // namespace platform
