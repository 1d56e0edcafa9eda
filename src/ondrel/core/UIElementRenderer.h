#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform {
class Event;
class Stage;
} // namespace platform

namespace ondrel {

class UIAbstractSkin;
class UIElement;

// The render queue: invalidated elements wait here until the stage's next frame, when they are
// drawn deepest first (children before their parents), each running only its pending phases.
// Elements queued during a pass are drawn in the same pass; an element removed during a pass
// makes it skip no other. One instance, created by the toolkit root; every static operation needs
// it ("Cette classe doit être instanciée avant d'être utilisable.").
//
// The queue holds elements without owning them: an element leaves it when it leaves the stage or
// is freed.
class UIElementRenderer final {
public:
    static constexpr const char* LISTENER_GROUP = "Enterframe";

    UIElementRenderer(const std::shared_ptr<platform::Stage>& stage, std::shared_ptr<UIAbstractSkin> skin);
    UIElementRenderer(const UIElementRenderer&) = delete;
    UIElementRenderer& operator=(const UIElementRenderer&) = delete;
    ~UIElementRenderer();

    // Null until one is made.
    static UIElementRenderer* instance();

    // Draws and updates the elements at once, outside the frame pass; the queue is not changed.
    static void renderElement(std::initializer_list<UIElement*> elements);
    static void renderElement(UIElement& element) { renderElement({&element}); }
    static void addElement(UIElement& element);
    static void removeElement(UIElement& element);
    static void pause();
    static void resume();

    // Skin metrics for the element's state and variant; NaN, null and false without a renderer.
    static double getNumericSkinMetricForElement(const UIElement& element, std::string_view name);
    static std::optional<std::string> getStringSkinMetricForElement(const UIElement& element, std::string_view name);
    static bool getBooleanSkinMetricForElement(const UIElement& element, std::string_view name);
    // Whether the renderer's metrics hold the name in any state or variant.
    static bool hasNumericSkinMetricsForElement(const UIElement& element, std::string_view name);
    static bool hasStringSkinMetricsForElement(const UIElement& element, std::string_view name);
    static bool hasBooleanSkinMetricForElement(const UIElement& element, std::string_view name);

    // Whether the element is queued (for the next pass, or for this one while it runs).
    static bool isQueued(const UIElement& element);
    static std::size_t queuedCount();

    const std::shared_ptr<UIAbstractSkin>& skin() const { return skin_; }

private:
    static UIElementRenderer& need();
    void onEnterFrame(platform::Event& event);
    void renderPass();

    std::weak_ptr<platform::Stage> stage_;
    std::shared_ptr<UIAbstractSkin> skin_;
    bool rendering_ = true;
    bool passing_ = false;
    // Null slots are elements taken out during the pass.
    std::vector<UIElement*> queue_;
    std::vector<UIElement*> kept_;
    std::unordered_map<int, UIElement*> queued_;
};

} // namespace ondrel
