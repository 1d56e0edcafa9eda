#pragma once

#include "ondrel/containers/UIGroup.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace ondrel {

class UIScroller;

// A group whose children scroll inside a fixed viewport: an inner content group under a scroller.
// Child operations go to the content group; the scroller's move reports become a direction word and
// the hooks onScrollDown (towards later content) and onScrollUp. Mode "none" keeps the structure
// without a scroller.
class UIScrollGroup : public UIGroup {
public:
    static void registerClass(platform::ClassRegistry& registry);
    static constexpr const char* VERTICAL = "vertical";
    static constexpr const char* HORIZONTAL = "horizontal";
    static constexpr const char* NONE = "none";

    // Any other scroll type behaves as "vertical".
    explicit UIScrollGroup(double width = NaN, double height = NaN, const std::string& scrollType = VERTICAL);
    ~UIScrollGroup() override;

    // The group that holds every child added to the scroll group; null after destruction.
    std::shared_ptr<UIGroup> scrollContent;

    void setWidth(double value) override;
    void setHeight(double value) override;
    // The scroller and the content group follow, so a kept group keeps its parts when it leaves the stage.
    void setCleanOnRemove(bool value) override;
    using UIElement::setCleanOnRemove;

    double contentWidth() const;
    double contentHeight() const;
    void setContentWidth(double value);
    void setContentHeight(double value);
    // 0 without a scroller.
    double scrollerWidth() const;
    double scrollerHeight() const;
    int scrollY() const;
    void setScrollY(int value);
    virtual void resetScroll();
    // False without a scroller.
    bool horizontalScrollPolicy() const;
    bool verticalScrollPolicy() const;
    void setHorizontalScrollPolicy(bool value);
    void setVerticalScrollPolicy(bool value);
    void setScrollCallback(std::function<void()> callback) { scrollCallback_ = std::move(callback); }

    const std::shared_ptr<UIScroller>& scroller() const { return scroller_; }
    bool scrollsVertically() const { return scrollType_ == VERTICAL; }
    bool scrollsHorizontally() const { return scrollType_ == HORIZONTAL; }

    platform::DisplayObjectContainer& childContainer() const override;

    double measuredWidth() const override;
    double measuredHeight() const override;

    std::shared_ptr<platform::DisplayObject> addChild(std::shared_ptr<platform::DisplayObject> child) override;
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

protected:
    // The scroller's move report: answers "down", "up", "left", "right" or nothing (the rest report
    // or no scrolling axis). Subclasses call this first and act on the answer.
    virtual std::optional<std::string> onScrollMoving(double xScroll, double yScroll, double speedX, double speedY);
    virtual void onScrollDown(platform::Event* event = nullptr);
    virtual void onScrollUp(platform::Event* event = nullptr);

    void updateLayout(double w, double h) override;
    void onDestroy() override;

private:
    // NOTE: the group's own layout and measure walk childContainer(), which answers the content
    // group's container; while they run it answers this group's own container instead.
    class OwnChildren;

    std::string scrollType_;
    std::shared_ptr<UIScroller> scroller_;
    std::function<void()> scrollCallback_;
    double lastScrollPosition_ = 0;
    mutable int ownChildrenDepth_ = 0;
};

} // namespace ondrel
