#pragma once

#include "platform/display/Sprite.h"
#include "platform/geom/Rectangle.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class Stage;
}

namespace ondrel {

class LayerManager;
class UIAbstractSkin;
class UIElementRenderer;

// The toolkit root. Once on a stage with its real size it scales itself so that the design height
// fills the stage height (the logical width follows the screen's proportions), creates the render
// queue and the layer manager with the named layers, and dispatches "complete". On mobile devices
// it waits for the stage's first real size: 99 x 99 and 198 x 198 are provisional.
class Application : public platform::Sprite {
public:
    // Read by other toolkit parts (the scroller tints its areas while it is set).
    static bool debug;

    // With isMainInstance the object becomes the single instance ("Cette classe ne peut être
    // instanciée qu'une seule fois." for a second one). Without a skin it takes a BaseSkin.
    explicit Application(std::vector<std::string> layerNames, unsigned baseScreenDPI = 132, unsigned assetsDPI = 264,
                         unsigned baseWidth = 900, unsigned baseHeight = 650,
                         std::shared_ptr<UIAbstractSkin> skin = nullptr, bool isMainInstance = true);
    ~Application() override;

    static Application* instance();

    // Stage height / base height once the stage is known; 1 before, and always 1 without useScale.
    double getScale() const { return gameScale_; }
    // The logical screen; unset until init, replaced at every resize.
    std::optional<platform::Rectangle> bounds() const { return bounds_; }
    // The same with width and height truncated to integers; screens and layers lay out against it.
    std::optional<platform::Rectangle> boundsScaled() const { return boundsScaled_; }

    // The start-up once the stage has its size; overrides call it.
    virtual void init(platform::Event* event = nullptr);

    // On mobile devices: whether this is the desktop simulator. Elsewhere (the stage is needed):
    // whether the program was loaded from the loopback host over HTTP.
    bool isLocal() const;

    template <typename... Args> void traceDebug(std::string_view /*message*/, Args&&... /*args*/) {}

    // Without it the root is not scaled and the logical screen is the design size.
    bool useScale = true;

    const std::shared_ptr<UIAbstractSkin>& skin() const { return skin_; }
    const std::vector<std::string>& layerNames() const { return layerNames_; }
    unsigned baseWidth() const { return baseWidth_; }
    unsigned baseHeight() const { return baseHeight_; }
    unsigned baseScreenDPI() const { return baseScreenDPI_; }
    unsigned assetsDPI() const { return assetsDPI_; }

protected:
    // The address the program was loaded from.
    virtual std::string loaderURL() const;

private:
    void onAdded(platform::Event& event);
    void onAddedToStage(platform::Event& event);
    void onMobileResize(platform::Event& event);
    void onResize(platform::Event& event);
    void updateSize();
    std::shared_ptr<platform::Stage> stagePtr() const;

    std::vector<std::string> layerNames_;
    unsigned baseScreenDPI_;
    unsigned assetsDPI_;
    unsigned baseWidth_;
    unsigned baseHeight_;
    std::shared_ptr<UIAbstractSkin> skin_;
    double gameScale_ = 1;
    std::optional<platform::Rectangle> bounds_;
    std::optional<platform::Rectangle> boundsScaled_;
    std::weak_ptr<platform::Stage> stage_;
    bool listensToMobileResize_ = false;
    bool listensToResize_ = false;
    std::unique_ptr<UIElementRenderer> renderer_;
    std::shared_ptr<LayerManager> layerManager_;
};

} // namespace ondrel
