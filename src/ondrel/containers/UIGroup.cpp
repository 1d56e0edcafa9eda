#include "ondrel/containers/UIGroup.h"

#include "ondrel/core/InvalidationTypes.h"
#include "ondrel/core/Overflow.h"

#include "platform/reflect/ClassRegistry.h"

#include <cmath>
#include <cstdint>

namespace ondrel {

namespace {

// The space a child needs along one axis. A child pinned to the near edge (or placed by hand)
// needs its position plus its extent. One pinned to the far edge or centred is placed from the
// group's size, so measuring it by its last position would feed the result back into itself and
// shrink the group pass after pass: it needs its extent plus the distance it keeps instead. The
// centre is tried before the far edge where it wins the placement (horizontally).
double neededExtent(double nearEdge, double farEdge, double centre, double position, double extent,
                    bool centreBeforeFar) {
    if (!std::isnan(nearEdge)) {
        return nearEdge + extent;
    }
    if (centreBeforeFar && !std::isnan(centre)) {
        return extent + 2 * std::fabs(centre);
    }
    if (!std::isnan(farEdge)) {
        return extent + farEdge;
    }
    if (!std::isnan(centre)) {
        return extent + 2 * std::fabs(centre);
    }
    return position + extent;
}

// The running maximum is an unsigned 32-bit integer: fractions are dropped and edges at or left of
// the origin add nothing.
void keepGreatest(std::uint32_t& greatest, double edge) {
    if (edge > greatest) {
        greatest = edge >= 4294967295.0 ? 4294967295u : static_cast<std::uint32_t>(edge);
    }
}

} // namespace

UIGroup::UIGroup(double width, double height)
    : childContainer_(std::make_shared<platform::Sprite>()), hitArea_(std::make_shared<platform::Sprite>()) {
    childContainer_->setName(CHILD_CONTAINER_NAME);
    childContainer_->setMouseEnabled(false);
    Sprite::addChild(childContainer_);
    hitArea_->setVisible(false);
    hitArea_->setMouseEnabled(false);
    Sprite::addChild(hitArea_);
    setHitArea(hitArea_);
    // The skin's padding metrics never apply to a group unless padding is set again.
    setPadding(0);
    overflow_ = Overflow::VISIBLE;
    setMouseChildren(true);
    if (!std::isnan(width)) {
        setWidth(width);
    }
    if (!std::isnan(height)) {
        setHeight(height);
    }
}

platform::DisplayObjectContainer& UIGroup::childContainer() const {
    return *childContainer_;
}

void UIGroup::setOverflow(std::optional<std::string> value) {
    if (!value || *value == overflow_) {
        return;
    }
    overflow_ = std::move(*value);
    invalidate(InvalidationTypes::LAYOUT | InvalidationTypes::SIZE);
}

namespace {
// The greatest space the element children need along one axis, as the unsigned 32-bit value the
// measure keeps.
template <class Need> std::uint32_t greatestNeed(const platform::DisplayObjectContainer& children, Need need) {
    std::uint32_t greatest = 0;
    for (int i = 0; i < children.numChildren(); ++i) {
        if (auto* child = dynamic_cast<const UIElement*>(children.getChildAt(i).get())) {
            keepGreatest(greatest, need(*child));
        }
    }
    return greatest;
}
} // namespace

double UIGroup::measuredWidth() const {
    if (std::isnan(_measuredWidth)) {
        std::uint32_t greatest = greatestNeed(childContainer(), [](const UIElement& child) {
            return neededExtent(child.left(), child.right(), child.horizontalCenter(), child.x(),
                                child.width() * child.scaleX(), true);
        });
        _measuredWidth = greatest + paddingLeft() + paddingRight();
    }
    return _measuredWidth;
}

double UIGroup::measuredHeight() const {
    if (std::isnan(_measuredHeight)) {
        // Vertically the bottom wins over the centre.
        std::uint32_t greatest = greatestNeed(childContainer(), [](const UIElement& child) {
            return neededExtent(child.top(), child.bottom(), child.verticalCenter(), child.y(),
                                child.height() * child.scaleY(), false);
        });
        _measuredHeight = greatest + paddingTop() + paddingBottom();
    }
    return _measuredHeight;
}

void UIGroup::updateChildContainerLayout() {
    platform::DisplayObjectContainer& container = childContainer();
    double left = paddingLeft(), top = paddingTop();
    container.setX(left);
    container.setY(top);
    if (overflow_ == Overflow::VISIBLE) {
        container.setScrollRect(std::nullopt);
    } else if (overflow_ == Overflow::HIDDEN) {
        container.setScrollRect(
            platform::Rectangle{0, 0, width() - left - paddingRight(), height() - top - paddingBottom()});
    }
}

void UIGroup::updateLayout(double w, double h) {
    updateChildContainerLayout();
    platform::Graphics& hit = hitArea_->graphics();
    hit.clear();
    hit.beginFill(0, 1);
    hit.drawRect(0, 0, w, h);
    hit.endFill();

    double innerWidth = w - paddingLeft() - paddingRight();
    double innerHeight = h - paddingTop() - paddingBottom();
    platform::DisplayObjectContainer& children = childContainer();
    for (int i = 0; i < children.numChildren(); ++i) {
        auto* child = dynamic_cast<UIElement*>(children.getChildAt(i).get());
        if (child == nullptr) {
            continue;
        }
        double scaledWidth = child->width() * child->scaleX();
        double scaledHeight = child->height() * child->scaleY();
        if (!std::isnan(child->horizontalCenter())) {
            child->setX((innerWidth - scaledWidth) / 2 + child->horizontalCenter());
        } else if (!std::isnan(child->left())) {
            child->setX(child->left());
        } else if (!std::isnan(child->right())) {
            child->setX(innerWidth - scaledWidth - child->right());
        }
        if (!std::isnan(child->verticalCenter())) {
            child->setY((innerHeight - scaledHeight) / 2 + child->verticalCenter());
        }
        if (!std::isnan(child->top())) {
            child->setY(child->top());
        } else if (!std::isnan(child->bottom())) {
            child->setY(innerHeight - scaledHeight - child->bottom());
        }
    }
}

std::shared_ptr<platform::DisplayObject> UIGroup::addChild(std::shared_ptr<platform::DisplayObject> child) {
    auto added = childContainer().addChild(std::move(child));
    invalidateTree(InvalidationTypes::LAYOUT | InvalidationTypes::SIZE);
    return added;
}

std::shared_ptr<platform::DisplayObject> UIGroup::addChildAt(std::shared_ptr<platform::DisplayObject> child,
                                                             int index) {
    auto added = childContainer().addChildAt(std::move(child), index == -1 ? 0 : index);
    invalidateTree(InvalidationTypes::LAYOUT | InvalidationTypes::SIZE);
    return added;
}

std::shared_ptr<platform::DisplayObject> UIGroup::removeChild(platform::ChildPointer child) {
    auto removed = childContainer().removeChild(child);
    invalidateTree(InvalidationTypes::LAYOUT | InvalidationTypes::SIZE);
    return removed;
}

std::shared_ptr<platform::DisplayObject> UIGroup::removeChildAt(int index) {
    auto removed = childContainer().removeChildAt(index);
    invalidateTree(InvalidationTypes::LAYOUT | InvalidationTypes::SIZE);
    return removed;
}

void UIGroup::removeChildren(int begin, int end) {
    childContainer().removeChildren(begin, end);
    invalidateTree(InvalidationTypes::LAYOUT | InvalidationTypes::SIZE);
}

bool UIGroup::contains(const platform::DisplayObject* child) const {
    return childContainer().contains(child);
}

std::shared_ptr<platform::DisplayObject> UIGroup::getChildAt(int index) const {
    return childContainer().getChildAt(index);
}

int UIGroup::getChildIndex(const platform::DisplayObject* child) const {
    return childContainer().getChildIndex(child);
}

int UIGroup::numChildren() const {
    return childContainer().numChildren();
}

std::shared_ptr<platform::DisplayObject> UIGroup::getChildByName(std::string_view name) const {
    return childContainer().getChildByName(name);
}

void UIGroup::registerClass(platform::ClassRegistry& registry) {
    UIElementWithPadding::registerClass(registry);
    if (registry.find("ondrel.containers::UIGroup") != nullptr) {
        return;
    }
    registry.define<UIGroup, UIElementWithPadding>("ondrel.containers::UIGroup")
        .factory()
        .property("overflow", &UIGroup::overflow,
                  [](UIGroup& g, const std::string& v) { g.setOverflow(std::optional<std::string>(v)); });
}

} // namespace ondrel
