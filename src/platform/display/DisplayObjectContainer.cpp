/*
 * Keeps a container's ordered child list together with the parent and stage links that belong to
 * it, and tells listeners about changes. Adding goes through the checks, then adopt, which takes
 * the child off its old parent, then attach; removing goes through detachAt; reordering is a move
 * or a swap and dispatches nothing. Listeners run in the middle of attach and detachAt and may
 * change the tree themselves, so both read the parent and stage again after a dispatch instead of
 * trusting what they saw before.
 */
#include "platform/display/DisplayObjectContainer.h"

#include "platform/core/Error.h"
#include "platform/display/BitmapFilter.h"
#include "platform/display/Stage.h"

#include <algorithm>
#include <exception>

namespace platform {

namespace {
// Lists a node before its descendants and siblings in index order. The shared pointers in the list
// keep the nodes alive while listeners rearrange the tree during the walk.
void collectSubtree(const std::shared_ptr<DisplayObject>& node, std::vector<std::shared_ptr<DisplayObject>>& out) {
    out.push_back(node);
    if (auto* container = node->asContainer()) {
        for (const auto& child : container->children()) {
            collectSubtree(child, out);
        }
    }
}

// Climbs the parent chain from node. An object counts as within itself, and a null node gives
// false.
bool isWithin(const DisplayObject* node, const DisplayObject* root) {
    for (; node != nullptr; node = node->listParent()) {
        if (node == root) {
            return true;
        }
    }
    return false;
}

// Runs one listener-facing step of a tree change; what it throws is kept for the end of the change,
// so that the tree is whole again when the error goes on to the caller.
template <class Step> void keepGoing(std::exception_ptr& failure, Step&& step) {
    try {
        step();
    } catch (...) {
        // Only the first exception is kept; later ones are dropped, and the remaining steps still
        // run.
        if (!failure) {
            failure = std::current_exception();
        }
    }
}
} // namespace

// Children may outlive the container when others share them, so their raw parent_ must not be left
// pointing here.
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
    // Adopting an ancestor would close a loop in the parent chain, and upward walks such as
    // isWithin might then never end.
    if (const auto* container = child->asContainer(); container != nullptr && container->holds(this)) {
        throw Error("An object cannot be added as a child to one of it's children (or children's children, etc.).");
    }
    if (dynamic_cast<const Stage*>(child) != nullptr) {
        throw Error("The stage cannot be added as a child.");
    }
}

void DisplayObjectContainer::attach(std::shared_ptr<DisplayObject> child, std::size_t index) {
    DisplayObject* raw = child.get();
    // An index past the end appends: with 3 children, 7 becomes 3.
    children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(std::min(index, children_.size())), child);
    raw->parent_ = this;
    raw->invalidateRender();

    std::exception_ptr failure;
    // The child is already in the list with its parent set when ADDED goes out, so a listener sees
    // the finished link.
    keepGoing(failure, [&] { raw->dispatchEvent(Event(Event::ADDED, true)); });
    // An "added" listener may have moved the child on: then it entered the stage through that move.
    if (stage() != nullptr && raw->parent_ == this) {
        // The nodes are listed before any ADDED_TO_STAGE goes out. A node that a listener adds
        // below the child meanwhile is not in this list; its own attach dispatches for it.
        std::vector<std::shared_ptr<DisplayObject>> subtree;
        collectSubtree(child, subtree);
        raw->setStageRecursive(stage());
        for (const auto& node : subtree) {
            // A listener may have taken a node out of this subtree meanwhile.
            if (node->stage() != nullptr && raw->parent_ == this && isWithin(node.get(), raw)) {
                keepGoing(failure, [&] { node->dispatchEvent(Event(Event::ADDED_TO_STAGE)); });
            }
        }
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::adopt(std::shared_ptr<DisplayObject> child, std::size_t index) {
    if (DisplayObjectContainer* old = child->parent_; old != nullptr) {
        // The child's parent_ and that parent's list agree, so indexOf finds it. If a removal
        // listener throws, detachAt rethrows after unlinking, and the child does not join this
        // container.
        old->detachAt(static_cast<std::size_t>(old->indexOf(child.get())));
        // A removal listener may have placed the child somewhere already; this add still wins.
        if (child->parent_ != nullptr) {
            DisplayObjectContainer* now = child->parent_;
            now->detachAt(static_cast<std::size_t>(now->indexOf(child.get())));
        }
    }
    // Listeners that ran during the detach may have shortened the list since the index was chosen,
    // so it is limited to the present size.
    attach(child, std::min(index, children_.size()));
    return child;
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::addChild(std::shared_ptr<DisplayObject> child) {
    checkCanAdopt(child.get());
    // A child already here is only reordered: it gets no ADDED or REMOVED event and keeps its
    // stage.
    if (child->parent_ == this) {
        // Re-adding moves the child to the top.
        moveTo(static_cast<std::size_t>(indexOf(child.get())), children_.size() - 1);
        return child;
    }
    return adopt(std::move(child), children_.size());
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::addChildAt(std::shared_ptr<DisplayObject> child, int index) {
    checkCanAdopt(child.get());
    // A child already here does not make the list longer, so its highest index is one less. With 3
    // children, a new one may go to 0 through 3, a present one to 0 through 2.
    int limit = static_cast<int>(children_.size()) - (child->parent_ == this ? 1 : 0);
    if (index < 0 || index > limit) {
        throw Error("The supplied index is out of bounds.");
    }
    if (child->parent_ == this) {
        moveTo(static_cast<std::size_t>(indexOf(child.get())), static_cast<std::size_t>(index));
        return child;
    }
    return adopt(std::move(child), static_cast<std::size_t>(index));
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::removeChild(ChildPointer child) {
    // Null matches no slot, so it ends in the same error as an object from elsewhere.
    int index = indexOf(child.get());
    if (index < 0) {
        throw Error("The supplied DisplayObject must be a child of the caller.");
    }
    return detachAt(static_cast<std::size_t>(index));
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::removeChildAt(int index) {
    if (index < 0 || index >= static_cast<int>(children_.size())) {
        throw Error("The supplied index is out of bounds.");
    }
    return detachAt(static_cast<std::size_t>(index));
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::detachAt(std::size_t index) {
    // Holds the child alive after its slot is erased, and is what the caller gets back. The index
    // must be valid; the callers check it.
    std::shared_ptr<DisplayObject> child = children_[index];
    DisplayObject* raw = child.get();
    std::exception_ptr failure;
    // REMOVED goes out before anything is unlinked, so listeners can still reach the parent and
    // the stage.
    keepGoing(failure, [&] { raw->dispatchEvent(Event(Event::REMOVED, true)); });
    // A "removed" listener may have moved the child on; then it is no longer this container's to
    // take off the stage.
    if (raw->parent_ == this && raw->stage() != nullptr) {
        // Every node hears removedFromStage while still attached.
        std::vector<std::shared_ptr<DisplayObject>> subtree;
        collectSubtree(child, subtree);
        for (const auto& node : subtree) {
            if (node->stage() != nullptr && raw->parent_ == this && isWithin(node.get(), raw)) {
                keepGoing(failure, [&] { node->dispatchEvent(Event(Event::REMOVED_FROM_STAGE)); });
            }
        }
    }
    // If a listener has moved the child elsewhere, that move already unlinked it from here, and
    // only the return is left to do.
    if (raw->parent_ == this) {
        // The damage has to be recorded before the unlinking below, because the stage is reached
        // through the child.
        if (Stage* s = raw->stage()) {
            // What it showed must be drawn over, and as far as the filters above it spread it.
            Rectangle shown = raw->paintedArea();
            for (const DisplayObjectContainer* above = this; above != nullptr && !shown.isEmpty();
                 above = above->listParent()) {
                if (above->filters().empty()) {
                    continue;
                }
                const int influence = influenceOf(above->filters());
                // A negative influence stands for a spread without a fixed reach, so the whole
                // painted area of the filtered container is joined in. Otherwise the rectangle
                // grows by the influence, and the next filtered ancestor works on the grown one.
                if (influence < 0) {
                    shown = shown.united(above->paintedArea());
                } else {
                    shown.inflate(influence, influence);
                }
            }
            s->addDamage(shown);
        }
        // The container's bounds and pixels change; the rest of what it shows does not.
        raw->invalidatePlacement();
        // The position is looked up again, since listeners may have added, removed or reordered
        // siblings after index was passed in.
        children_.erase(children_.begin() + indexOf(raw));
        raw->parent_ = nullptr;
        raw->setStageRecursive(nullptr);
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
    return child;
}

void DisplayObjectContainer::removeChildren(int begin, int end) {
    // An empty container accepts any range, even one that would otherwise be out of bounds.
    if (children_.empty()) {
        return;
    }
    int last = static_cast<int>(children_.size()) - 1;
    if (end < 0 || end > last) {
        end = last;
    }
    if (begin < 0 || begin > end) {
        throw Error("The supplied index is out of bounds.");
    }
    // Going from the top down keeps the lower indexes valid: with 5 children, begin 1 and the
    // default end remove 4, 3, 2 and 1. A listener's exception ends the loop after its child is
    // detached.
    for (int i = end; i >= begin; --i) {
        // A removal listener may have shortened the list, so an index that no longer exists is
        // skipped.
        if (i < static_cast<int>(children_.size())) {
            detachAt(static_cast<std::size_t>(i));
        }
    }
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::getChildAt(int index) const {
    if (index < 0 || index >= static_cast<int>(children_.size())) {
        throw Error("The supplied index is out of bounds.");
    }
    return children_[static_cast<std::size_t>(index)];
}

// Searches this level only. Where names repeat, the lowest index wins; no match gives null, not an
// error.
std::shared_ptr<DisplayObject> DisplayObjectContainer::getChildByName(std::string_view name) const {
    for (const auto& child : children_) {
        if (child->name() == name) {
            return child;
        }
    }
    return nullptr;
}

int DisplayObjectContainer::indexOf(const DisplayObject* child) const {
    for (std::size_t i = 0; i < children_.size(); ++i) {
        if (children_[i].get() == child) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Returns -1 for an object that is not a child, where setChildIndex and swapChildren throw.
int DisplayObjectContainer::getChildIndex(const DisplayObject* child) const {
    return indexOf(child);
}

// The target is the position the child has afterwards: moving 0 to 2 in A, B, C gives B, C, A.
// Both indexes must be valid.
void DisplayObjectContainer::moveTo(std::size_t from, std::size_t to) {
    if (from == to) {
        return;
    }
    auto moved = children_[from];
    children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(from));
    children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(to), moved);
    // Only where the moved child lies can the order show.
    moved->invalidatePlacement();
}

void DisplayObjectContainer::setChildIndex(const DisplayObject* child, int index) {
    int current = indexOf(child);
    if (current < 0) {
        throw Error("The supplied DisplayObject must be a child of the caller.");
    }
    if (index < 0 || index >= static_cast<int>(children_.size())) {
        throw Error("The supplied index is out of bounds.");
    }
    moveTo(static_cast<std::size_t>(current), static_cast<std::size_t>(index));
}

void DisplayObjectContainer::swapChildren(const DisplayObject* a, const DisplayObject* b) {
    int ia = indexOf(a), ib = indexOf(b);
    if (ia < 0 || ib < 0) {
        throw Error("The supplied DisplayObject must be a child of the caller.");
    }
    std::swap(children_[static_cast<std::size_t>(ia)], children_[static_cast<std::size_t>(ib)]);
    children_[static_cast<std::size_t>(ia)]->invalidatePlacement();
    children_[static_cast<std::size_t>(ib)]->invalidatePlacement();
}

void DisplayObjectContainer::swapChildrenAt(int a, int b) {
    int size = static_cast<int>(children_.size());
    if (a < 0 || b < 0 || a >= size || b >= size) {
        throw Error("The supplied index is out of bounds.");
    }
    std::swap(children_[static_cast<std::size_t>(a)], children_[static_cast<std::size_t>(b)]);
    children_[static_cast<std::size_t>(a)]->invalidatePlacement();
    children_[static_cast<std::size_t>(b)]->invalidatePlacement();
}

// checkCanAdopt calls this and not the virtual contains, so an override of contains cannot change
// the loop check.
bool DisplayObjectContainer::holds(const DisplayObject* object) const {
    return isWithin(object, this);
}

bool DisplayObjectContainer::contains(const DisplayObject* object) const {
    return holds(object);
}

Rectangle DisplayObjectContainer::localBounds(bool withStrokes) const {
    Rectangle bounds = contentBounds(withStrokes);
    // The children are shifted by the scroll rectangle's corner but not clipped to it: with x at
    // 30, a child at 50 counts at 20.
    Matrix shift = scrollRect() ? Matrix::translation(-scrollRect()->x, -scrollRect()->y) : Matrix{};
    for (const auto& child : children_) {
        // A mask shapes what another object shows and adds no area of its own.
        if (!child->isMask()) {
            bounds = bounds.united(child->boundsUnder(shift * child->matrix(), withStrokes));
        }
    }
    return bounds;
}

} // namespace platform
