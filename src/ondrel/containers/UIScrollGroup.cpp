/*
 * Makes a group scroll by placing a content group under a scroller and sending child operations to
 * the content group. The constructor builds that pair, or the content group alone for "none";
 * sizes and policies set on the group are passed on to the scroller. Two views of the children are
 * kept apart: callers see the content group's, while the base class's layout and measure see this
 * group's own, for as long as an OwnChildren guard lives. Moves arrive in onScrollMoving, which
 * turns positions into a direction. After onDestroy both parts are null, so the forwarding methods
 * test for them.
 */
#include "ondrel/containers/UIScrollGroup.h"
#include "platform/reflect/ClassRegistry.h"

#include "ondrel/controls/UIScroller.h"

#include <cmath>

namespace ondrel {

namespace {
// Below this speed a move counts as slow enough for the hooks.
constexpr double SLOW_SPEED = 1.5;
} // namespace

// While one of these lives, childContainer() answers this group's own container. It counts depth
// instead of setting a flag so that guards can nest: if updateLayout (1) leads to measuredWidth
// (2), the end of the inner guard brings the count back to 1 and the layout still sees its own
// children.
class UIScrollGroup::OwnChildren {
public:
    explicit OwnChildren(const UIScrollGroup& group) : group_(group) { ++group_.ownChildrenDepth_; }
    OwnChildren(const OwnChildren&) = delete;
    OwnChildren& operator=(const OwnChildren&) = delete;
    ~OwnChildren() { --group_.ownChildrenDepth_; }

private:
    // Const because the measuring methods are const, which is also why the depth counter is
    // mutable.
    const UIScrollGroup& group_;
};

UIScrollGroup::UIScrollGroup(double width, double height, const std::string& scrollType)
    : UIGroup(width, height), scrollContent(std::make_shared<UIGroup>()) {
    scrollType_ = scrollType == NONE || scrollType == HORIZONTAL ? scrollType : std::string(VERTICAL);
    // scrollContent already exists here, so without the guard childContainer() would answer the
    // content group's container while the parts are being added to this group.
    OwnChildren own(*this);
    if (scrollType_ == NONE) {
        UIGroup::addChild(scrollContent);
        scrollContent->setX(0);
        scrollContent->setY(0);
        return;
    }
    scroller_ = std::make_shared<UIScroller>();
    // The base constructor ran before the scroller existed, and its virtual calls cannot reach
    // this class's setters, so the sizes are copied here.
    scroller_->setWidth(this->width());
    scroller_->setHeight(this->height());
    if (scrollType_ == HORIZONTAL) {
        scroller_->setVerticalScrollPolicy(false);
    } else {
        scroller_->setHorizontalScrollPolicy(false);
    }
    // The scroller is this group's child: it dies with it, and the destructor detaches the callback.
    scroller_->setCallbackMoving([this](double x, double y, double sx, double sy) { onScrollMoving(x, y, sx, sy); });
    scroller_->setScrollContent(scrollContent);
    setPaddingLeft(1);
    setPaddingTop(1);
    UIGroup::addChild(scroller_);
    scroller_->setUseBitmapCache(false);
}

UIScrollGroup::~UIScrollGroup() {
    // The callback holds a bare this, and scroller() hands out shared ownership, so the scroller
    // may outlive the group.
    if (scroller_) {
        scroller_->setCallbackMoving(nullptr);
    }
}

void UIScrollGroup::setWidth(double value) {
    UIGroup::setWidth(value);
    if (scroller_) {
        // Reads the width back instead of passing value, so that the scroller takes what the base
        // setter made of it.
        scroller_->setWidth(width());
    }
}

void UIScrollGroup::setHeight(double value) {
    UIGroup::setHeight(value);
    if (scroller_) {
        scroller_->setHeight(height());
    }
}

void UIScrollGroup::setCleanOnRemove(bool value) {
    UIGroup::setCleanOnRemove(value);
    if (scroller_) {
        scroller_->setCleanOnRemove(value);
    }
    if (scrollContent) {
        scrollContent->setCleanOnRemove(value);
    }
}

double UIScrollGroup::contentWidth() const {
    return scrollContent ? scrollContent->width() : 0;
}
double UIScrollGroup::contentHeight() const {
    return scrollContent ? scrollContent->height() : 0;
}

void UIScrollGroup::setContentWidth(double value) {
    if (scrollContent) {
        scrollContent->setWidth(value);
    }
}

void UIScrollGroup::setContentHeight(double value) {
    if (scrollContent) {
        scrollContent->setHeight(value);
    }
}

double UIScrollGroup::scrollerWidth() const {
    return scroller_ ? scroller_->width() : 0;
}
double UIScrollGroup::scrollerHeight() const {
    return scroller_ ? scroller_->height() : 0;
}
int UIScrollGroup::scrollY() const {
    return scroller_ ? scroller_->scrollY() : 0;
}

void UIScrollGroup::setScrollY(int value) {
    if (scroller_) {
        scroller_->setScrollY(value);
    }
}

void UIScrollGroup::resetScroll() {
    if (scroller_) {
        scroller_->resetScroll();
    }
}

bool UIScrollGroup::horizontalScrollPolicy() const {
    return scroller_ && scroller_->horizontalScrollPolicy();
}
bool UIScrollGroup::verticalScrollPolicy() const {
    return scroller_ && scroller_->verticalScrollPolicy();
}

void UIScrollGroup::setHorizontalScrollPolicy(bool value) {
    if (scroller_) {
        scroller_->setHorizontalScrollPolicy(value);
    }
}

void UIScrollGroup::setVerticalScrollPolicy(bool value) {
    if (scroller_) {
        scroller_->setVerticalScrollPolicy(value);
    }
}

platform::DisplayObjectContainer& UIScrollGroup::childContainer() const {
    // onDestroy empties scrollContent before it calls the base, so from then on the base also gets
    // this group's own container.
    if (ownChildrenDepth_ > 0 || !scrollContent) {
        return UIGroup::childContainer();
    }
    return scrollContent->childContainer();
}

double UIScrollGroup::measuredWidth() const {
    OwnChildren own(*this);
    return UIGroup::measuredWidth();
}

double UIScrollGroup::measuredHeight() const {
    OwnChildren own(*this);
    return UIGroup::measuredHeight();
}

void UIScrollGroup::updateLayout(double w, double h) {
    OwnChildren own(*this);
    UIGroup::updateLayout(w, h);
}

// The position falls as the content moves forward: from 0 to -12 the word is "down", and
// onScrollDown runs too if the speed is below 1.5 either way. An unchanged position counts as
// "up". The horizontal axis uses the same two hooks, onScrollDown for "left" and onScrollUp for
// "right".
std::optional<std::string> UIScrollGroup::onScrollMoving(double xScroll, double yScroll, double speedX, double speedY) {
    if (scrollCallback_) {
        // Copied so that the callback can be replaced while it runs. It is told of the rest report
        // too.
        auto callback = scrollCallback_;
        callback();
    }
    auto follow = [this](double position, double speed, const char* forward,
                         const char* back) -> std::optional<std::string> {
        // NaN is the rest report: it runs onScrollUp and leaves lastScrollPosition_ alone, so the
        // next move is compared with the last real position.
        if (std::isnan(position)) {
            onScrollUp();
            return std::nullopt;
        }
        std::string word;
        if (lastScrollPosition_ > position) {
            word = forward;
            if (std::fabs(speed) < SLOW_SPEED) {
                onScrollDown();
            }
        } else {
            word = back;
            if (std::fabs(speed) < SLOW_SPEED) {
                onScrollUp();
            }
        }
        lastScrollPosition_ = position;
        return word;
    };
    // Goes by the scroller's present policies, not by scrollType_; the vertical axis wins when
    // both are on.
    if (verticalScrollPolicy()) {
        return follow(yScroll, speedY, "down", "up");
    }
    if (horizontalScrollPolicy()) {
        return follow(xScroll, speedX, "left", "right");
    }
    return std::nullopt;
}

void UIScrollGroup::onScrollDown(platform::Event* /*event*/) {}

void UIScrollGroup::onScrollUp(platform::Event* /*event*/) {}

void UIScrollGroup::onDestroy() {
    // A kept group returns before UIGroup::onDestroy too, so its scroller, content and callbacks
    // stay as they are.
    if (!cleanOnRemove()) {
        return;
    }
    scrollCallback_ = nullptr;
    if (scroller_) {
        scroller_->setCallbackMoving(nullptr);
    }
    scroller_.reset();
    scrollContent.reset();
    UIGroup::onDestroy();
}

// Indices and counts are those of the content group. After onDestroy the child is not taken and
// null comes back; the queries below then answer null, -1, 0 or false.
std::shared_ptr<platform::DisplayObject> UIScrollGroup::addChild(std::shared_ptr<platform::DisplayObject> child) {
    return scrollContent ? scrollContent->addChild(std::move(child)) : nullptr;
}

std::shared_ptr<platform::DisplayObject> UIScrollGroup::addChildAt(std::shared_ptr<platform::DisplayObject> child,
                                                                   int index) {
    return scrollContent ? scrollContent->addChildAt(std::move(child), index) : nullptr;
}

std::shared_ptr<platform::DisplayObject> UIScrollGroup::removeChild(platform::ChildPointer child) {
    return scrollContent ? scrollContent->removeChild(child) : nullptr;
}

std::shared_ptr<platform::DisplayObject> UIScrollGroup::removeChildAt(int index) {
    return scrollContent ? scrollContent->removeChildAt(index) : nullptr;
}

void UIScrollGroup::removeChildren(int begin, int end) {
    if (scrollContent) {
        scrollContent->removeChildren(begin, end);
    }
}

bool UIScrollGroup::contains(const platform::DisplayObject* child) const {
    return scrollContent && scrollContent->contains(child);
}

std::shared_ptr<platform::DisplayObject> UIScrollGroup::getChildAt(int index) const {
    return scrollContent ? scrollContent->getChildAt(index) : nullptr;
}

int UIScrollGroup::getChildIndex(const platform::DisplayObject* child) const {
    return scrollContent ? scrollContent->getChildIndex(child) : -1;
}

int UIScrollGroup::numChildren() const {
    return scrollContent ? scrollContent->numChildren() : 0;
}

std::shared_ptr<platform::DisplayObject> UIScrollGroup::getChildByName(std::string_view name) const {
    return scrollContent ? scrollContent->getChildByName(name) : nullptr;
}

void UIScrollGroup::registerClass(platform::ClassRegistry& registry) {
    UIGroup::registerClass(registry);
    if (registry.find("ondrel.containers::UIScrollGroup") != nullptr) {
        return;
    }
    registry.define<UIScrollGroup, UIGroup>("ondrel.containers::UIScrollGroup")
        .factory()
        .property("contentWidth", &UIScrollGroup::contentWidth, &UIScrollGroup::setContentWidth)
        .property("contentHeight", &UIScrollGroup::contentHeight, &UIScrollGroup::setContentHeight);
}

} // namespace ondrel
