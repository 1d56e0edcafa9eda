#pragma once

#include "platform/display/Sprite.h"

#include <memory>

namespace demo {

// The platform's showcase: vector shapes and gradients, a bitmap, nested transforms that turn every
// frame, a clipped area that scrolls with the wheel or a drag, and a button that answers hover and press.
class DemoScene : public platform::Sprite {
public:
    static std::shared_ptr<DemoScene> create();

    int clicks() const { return clicks_; }

private:
    DemoScene() = default;
    void build();
    void buildBackdrop();
    void buildShapes();
    void buildBitmap();
    void buildOrbit();
    void buildScrollArea();
    void buildButton();
    void buildTitle();
    void buildInput();
    void buildParagraph();
    void buildTweened();
    void bounce(bool outward);
    void onEnterFrame(platform::Event& event);
    void drawButton(std::uint32_t color, double offset);
    void scrollBy(double dy);

    std::shared_ptr<platform::Sprite> orbit_;
    std::shared_ptr<platform::Sprite> moon_;
    std::shared_ptr<platform::Sprite> scroller_;
    std::shared_ptr<platform::Sprite> button_;
    std::shared_ptr<platform::Sprite> tally_;
    std::shared_ptr<platform::Sprite> comet_;
    double scrollY_ = 0;
    double contentHeight_ = 0;
    bool hovered_ = false;
    bool pressed_ = false;
    bool dragging_ = false;
    double dragFromY_ = 0;
    int clicks_ = 0;
};

} // namespace demo
