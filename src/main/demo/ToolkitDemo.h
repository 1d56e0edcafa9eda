#pragma once

#include "ondrel/core/Application.h"

#include <memory>

namespace demo {

// The toolkit's showcase: a toolkit root with the app's six layers, filled with groups that
// measure themselves through their paddings, children placed by the six constraints, clipping,
// and skin metrics chosen by interactive state and variant (the swatches answer the pointer).
class ToolkitDemo : public ondrel::Application {
public:
    // Add the result to the stage: the scene is built once the root has its size.
    static std::shared_ptr<ToolkitDemo> create();

    ToolkitDemo();
    void init(platform::Event* event = nullptr) override;

private:
    void buildBackground();
    void buildHeader();
    void buildPaddingCard(double x, double y, double w, double h);
    void buildConstraintCard(double x, double y, double w, double h);
    void buildSkinCard(double x, double y, double w, double h);
    void buildOverflowCard(double x, double y, double w, double h, bool hidden);
    void buildLayerOverlays(double skinX, double skinY, double skinW, double skinH);

    double width_ = 768;
};

} // namespace demo
