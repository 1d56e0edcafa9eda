#pragma once

#include "ondrel/core/UIAnimationCommand.h"

#include "platform/display/Sprite.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class ClassRegistry;
class Tween;
} // namespace platform

namespace ondrel {

class UIAbstractSkin;

// The base of every widget: a size model where NaN reads "unset", six position constraints that
// the parent group reads, padding and style values that fall back to the skin's metrics, state
// bits that pick among those metrics, and invisibility until the first drawing. Changes only raise
// invalidation flags and queue the element; the render queue draws it once per frame.
//
// Leaving the stage destroys the element unless cleanOnRemove is off. The element's own stage
// listeners go through ListenerMgr (group "UIElement"), registered when it first reaches a stage.
class UIElement : public platform::Sprite {
public:
    static constexpr const char* LISTENER_GROUP = "UIElement";
    static constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

    // The tooltip manager that elements register with: ToolTipManager unless another is installed.
    class ToolTipRegistry {
    public:
        virtual ~ToolTipRegistry() = default;
        virtual void addTooltip(UIElement& element) = 0;
        virtual void removeTooltip(UIElement& element) = 0;
    };
    static void setToolTipRegistry(ToolTipRegistry* registry);
    static ToolTipRegistry* toolTipRegistry();

    // The id that the next element receives.
    static int uniqueIDCount;

    // Registers the class and its properties in the class registry, its base first; does nothing
    // once registered.
    static void registerClass(platform::ClassRegistry& registry);

    UIElement();
    ~UIElement() override;

    int uniqueID() const { return uniqueID_; }
    // Ancestors between this element and its layer (or the stage), computed when it reaches a stage.
    int depth() const { return depth_; }

    // Cleans up `element` and every element below it that is not destroying and has no parent (so,
    // in practice, a detached root).
    static void destroySelfAndChildren(platform::DisplayObject* element);

    // Before the first drawing this is the requested visibility; afterwards the platform's.
    bool visible() const override;
    void setVisible(bool value) override;
    bool isDestroying() const { return destroying_; }
    bool drawnOnce() const { return drawnOnce_; }

    virtual bool cleanOnRemove() const { return cleanOnRemove_; }
    virtual void setCleanOnRemove(bool value) { cleanOnRemove_ = value; }
    // This element and every element below it, through the toolkit's child access.
    void disableCleanOnRemove();
    void enableCleanOnRemove();

    // False keeps the element in the render queue, drawn and updated every frame.
    virtual bool removeAfterRendered() const { return true; }

    // The qualified class name of the tooltip widget; empty for the default one.
    const std::string& toolTipClass() const { return toolTipClass_; }
    void setToolTipClass(std::string qualifiedClassName) { toolTipClass_ = std::move(qualifiedClassName); }
    const nlohmann::json& toolTip() const { return toolTip_; }
    void setToolTip(nlohmann::json value);

    virtual bool enabled() const;
    virtual void setEnabled(bool value);

    // The platform parent, except that a group's inner child container answers the group.
    platform::DisplayObjectContainer* parent() const override;

    double left() const { return left_; }
    double top() const { return top_; }
    double right() const { return right_; }
    double bottom() const { return bottom_; }
    double horizontalCenter() const { return horizontalCenter_; }
    double verticalCenter() const { return verticalCenter_; }
    void setLeft(double value);
    void setTop(double value);
    void setRight(double value);
    void setBottom(double value);
    void setHorizontalCenter(double value);
    void setVerticalCenter(double value);
    void centerThis();

    // All four paddings at once.
    void setPadding(double value);
    // An unset padding reads the skin's metric; without padding support a padding reads NaN.
    double paddingLeft() const;
    double paddingRight() const;
    double paddingTop() const;
    double paddingBottom() const;
    // Taken only with padding support, when >= 0 and changed.
    void setPaddingLeft(double value);
    void setPaddingRight(double value);
    void setPaddingTop(double value);
    void setPaddingBottom(double value);

    virtual std::string toString() const;

    virtual void destroy(bool isOnRemove = false);

    // The effective size: explicit, else the measured size within min and max, else 0.
    double width() const override;
    double height() const override;
    // NaN drops the explicit size; a negative or unchanged value is ignored.
    void setWidth(double value) override;
    void setHeight(double value) override;
    // NaN when unset.
    virtual double maxWidth() const { return maxWidth_.value_or(NaN); }
    virtual double minWidth() const { return minWidth_.value_or(NaN); }
    virtual double maxHeight() const { return maxHeight_.value_or(NaN); }
    virtual double minHeight() const { return minHeight_.value_or(NaN); }
    void setMaxWidth(double value);
    void setMinWidth(double value);
    void setMaxHeight(double value);
    void setMinHeight(double value);

    // The natural size; 0 here, computed by the classes that have one.
    virtual double measuredWidth() const { return 0; }
    virtual double measuredHeight() const { return 0; }

    void setScaleX(double value) override;
    void setScaleY(double value) override;

    // Style values: explicit, or the skin's metric of the same name for the current state and
    // variant (NaN when the skin has no renderer for the element).
    double backgroundColor() const;
    double backgroundAlpha() const;
    double borderColor() const;
    double borderAlpha() const;
    std::uint32_t borderThickness() const;
    std::uint32_t cornerRadius() const;
    // std::nullopt returns the value to the skin's; a text is a colour name (StyleUtils).
    void setBackgroundColor(double value);
    void setBackgroundColor(std::string_view colorName);
    void setBackgroundColor(std::nullopt_t);
    void setBackgroundAlpha(double value);
    void setBackgroundAlpha(std::nullopt_t);
    void setBorderColor(double value);
    void setBorderColor(std::string_view colorName);
    void setBorderColor(std::nullopt_t);
    void setBorderAlpha(double value);
    void setBorderAlpha(std::nullopt_t);
    void setBorderThickness(double value);
    void setBorderThickness(std::nullopt_t);
    void setCornerRadius(double value);
    void setCornerRadius(std::nullopt_t);

    std::uint32_t interactiveState() const { return interactiveState_; }

    const std::optional<std::string>& skinVariant() const { return skinVariant_; }
    void setSkinVariant(std::optional<std::string> value);
    std::shared_ptr<UIElement> styleAncestor() const { return styleAncestor_.lock(); }
    void setStyleAncestor(const std::shared_ptr<UIElement>& value);

    // Invalidation: ORs the flags in and queues the element.
    void invalidate(std::uint32_t flags);
    // The same, and the parent's invalidate when one of the flags was new here.
    void invalidateTree(std::uint32_t flags);
    void invalidateParent(std::uint32_t flags);
    void invalidateParentTree(std::uint32_t flags);

    // Runs the pending phases: size, layout, events, skin. Called by the render queue only.
    void drawElement(UIAbstractSkin& skin);
    // Called after every drawing by the render queue.
    virtual void update() {}

    // Removes the children from the last to the first through removeChildAt.
    void removeAllChildren();

    // Layout never waits for animations, so this stays false.
    bool isAnimating() const { return false; }
    // Appends the commands, replaces the completion callback and draws at the next pass, where the
    // commands start. A null or empty list is ignored.
    void animate(std::vector<UIAnimationCommand> commands, std::function<void()> onComplete = nullptr);
    void killAnimation();
    void killAnimationOnTarget(const platform::EventDispatcher* target);

protected:
    virtual bool supportsPadding() const { return false; }
    bool fixedWidth() const { return explicitWidth_.has_value(); }
    bool fixedHeight() const { return explicitHeight_.has_value(); }
    bool isInvalidated(std::uint32_t flag) const { return (flags_ & flag) != 0; }

    virtual void addedToStageHandler(platform::Event& event);
    virtual void removedFromStageHandler(platform::Event* event = nullptr);
    // Releases what the element holds; overrides call the base.
    virtual void onDestroy();
    // Assigns the value to targets that are elements and ignores the rest.
    virtual void setCleanOnRemove(platform::DisplayObject& target, bool value);

    void setInteractiveState(std::uint32_t value);
    void setInteractiveStateBit(std::uint32_t bit) { setInteractiveState(interactiveState_ | bit); }
    void unsetInteractiveStateBit(std::uint32_t bit) { setInteractiveState(interactiveState_ & ~bit); }
    bool hasInteractiveStateBit(std::uint32_t bit) const { return (interactiveState_ & bit) != 0; }

    // The skin's metrics for this element; null, 0 and false while there is no render queue (or
    // for a number the skin lacks).
    std::optional<std::string> skinString(const char* name) const;
    double skinNumber(const char* name) const;
    bool skinBoolean(const char* name) const;

    // Places the element's parts and children for the size w x h.
    virtual void updateLayout(double /*w*/, double /*h*/) {}
    // Adds or removes the element's input listeners.
    virtual void updateEvents() {}

    // Measured-size caches; the size phase resets them to NaN.
    mutable double _measuredWidth = NaN;
    mutable double _measuredHeight = NaN;

private:
    void onFirstAddedToStage(platform::Event& event);
    void onRemovedFromStage(platform::Event& event);
    void cleanUp();
    void walkCleanOnRemove(platform::DisplayObject& node, bool value);
    void startAnimations();
    void completeAnimations();
    double skinMetric(const char* name) const;
    double paddingValue(const std::optional<double>& slot, const char* metricName) const;
    void setPaddingValue(std::optional<double>& slot, double value);

    int uniqueID_;
    int depth_ = 0;
    // Unset sizes and limits are empty; the public accessors read them as NaN.
    std::optional<double> explicitWidth_;
    std::optional<double> explicitHeight_;
    std::optional<double> minWidth_;
    std::optional<double> maxWidth_;
    std::optional<double> minHeight_;
    std::optional<double> maxHeight_;
    std::uint32_t flags_ = 0;
    bool drawnOnce_ = false;
    bool requestedVisible_ = true;

    // Explicit style values; an empty one reads the skin's metric.
    std::optional<std::uint32_t> backgroundColor_;
    std::optional<std::uint32_t> borderColor_;
    std::optional<double> backgroundAlpha_;
    std::optional<double> borderAlpha_;
    std::optional<std::uint32_t> borderThickness_;
    std::optional<std::uint32_t> cornerRadius_;

    double left_ = NaN;
    double top_ = NaN;
    double right_ = NaN;
    double bottom_ = NaN;
    double horizontalCenter_ = NaN;
    double verticalCenter_ = NaN;
    std::optional<double> paddingLeft_;
    std::optional<double> paddingRight_;
    std::optional<double> paddingTop_;
    std::optional<double> paddingBottom_;

    nlohmann::json toolTip_;
    std::string toolTipClass_;
    bool toolTipRegistered_ = false;
    bool cleanOnRemove_ = true;
    bool destroying_ = false;
    bool cleanedUp_ = false;
    std::uint32_t interactiveState_ = 1;
    std::optional<std::string> skinVariant_;
    std::weak_ptr<UIElement> styleAncestor_;

    std::vector<UIAnimationCommand> pendingCommands_;
    std::function<void()> animationComplete_;
    std::vector<std::weak_ptr<platform::EventDispatcher>> animatedTargets_;
    std::shared_ptr<platform::Tween> scheduledCompletion_;
};

} // namespace ondrel
