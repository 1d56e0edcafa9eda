#pragma once

#include "ondrel/containers/UIGroup.h"
#include "ondrel/core/UIElement.h"
#include "ondrel/core/UIElementRenderer.h"
#include "ondrel/skins/UIAbstractSkin.h"
#include "ondrel/skins/base/BaseRootSkinRenderer.h"
#include "ondrel/skins/base/BaseSkin.h"

#include "platform/core/Error.h"
#include "platform/display/Stage.h"
#include "platform/time/FakeClock.h"
#include "platform/time/Loop.h"
#include "platform/tween/Tween.h"
#include "platform/window/Runtime.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ondrel::testing {

// Where the probes write what happened, in order: "size:a", "layout:a", "events:a", "paint:a",
// "update:a".
inline std::vector<std::string>& trace() {
    static std::vector<std::string> lines;
    return lines;
}

inline std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& line : lines) {
        out += (out.empty() ? "" : " ") + line;
    }
    return out;
}

// Runs the call and checks that it fails with exactly that text.
template <class F> void expectError(F&& call, const std::string& text) {
    try {
        call();
        ADD_FAILURE() << "no error, expected: " << text;
    } catch (const platform::Error& e) {
        EXPECT_EQ(e.what(), text);
    }
}

// An element of an explicit size.
inline std::shared_ptr<UIElement> sizedElement(double width, double height) {
    auto element = std::make_shared<UIElement>();
    element->setWidth(width);
    element->setHeight(height);
    return element;
}

// A headless runtime with a stage of that size on a fake clock.
inline std::unique_ptr<platform::Runtime> headlessRuntime(int width, int height) {
    platform::RuntimeOptions options;
    options.headless = true;
    options.width = width;
    options.height = height;
    options.clock = std::make_shared<platform::FakeClock>();
    return std::make_unique<platform::Runtime>(options);
}

// A renderer that notes every painting with the element's name and size, then paints as usual.
class RecordingRenderer : public BaseRootSkinRenderer {
public:
    void draw(UIElement& element, double w, double h) override {
        trace().push_back(fmt::format("paint:{}", element.name()));
        lastWidth = w;
        lastHeight = h;
        BaseRootSkinRenderer::draw(element, w, h);
    }
    double lastWidth = 0;
    double lastHeight = 0;
};

// The default skin with the root renderer replaced by the recording one.
class RecordingSkin : public BaseSkin {
public:
    RecordingSkin() : root(std::make_shared<RecordingRenderer>()) {
        registerRenderer("ondrel.core::UIElement", root, true);
    }
    std::shared_ptr<RecordingRenderer> root;
};

// An element that notes its hooks and exposes its flags; its measured size is set by the test.
template <class Base> class Probe : public Base {
public:
    explicit Probe(std::string name) { platform::DisplayObject::setName(std::move(name)); }

    double measuredWidth() const override {
        if (std::isnan(this->_measuredWidth)) {
            trace().push_back(fmt::format("size:{}", this->name()));
            this->_measuredWidth = naturalWidth;
        }
        return this->_measuredWidth;
    }
    double measuredHeight() const override {
        if (std::isnan(this->_measuredHeight)) {
            this->_measuredHeight = naturalHeight;
        }
        return this->_measuredHeight;
    }
    bool removeAfterRendered() const override { return removeAfter; }
    void update() override {
        if (traceUpdates) {
            trace().push_back(fmt::format("update:{}", this->name()));
        }
        if (onUpdate) {
            onUpdate();
        }
    }
    bool pending(std::uint32_t flag) const { return this->isInvalidated(flag); }
    using Base::setInteractiveState;
    using Base::setInteractiveStateBit;
    using Base::unsetInteractiveStateBit;

    double naturalWidth = 0;
    double naturalHeight = 0;
    bool removeAfter = true;
    bool traceUpdates = false;
    std::function<void()> onUpdate;
    std::function<void(double, double)> onLayout;
    int destroyed = 0;
    std::vector<std::pair<double, double>> layouts;

protected:
    void updateLayout(double w, double h) override {
        trace().push_back(fmt::format("layout:{}", this->name()));
        layouts.emplace_back(w, h);
        Base::updateLayout(w, h);
        if (onLayout) {
            onLayout(w, h);
        }
    }
    void updateEvents() override { trace().push_back(fmt::format("events:{}", this->name())); }
    void onDestroy() override {
        ++destroyed;
        Base::onDestroy();
    }
};

// A group that measures itself from its children, with traced hooks.
class GroupProbe : public Probe<UIGroup> {
public:
    using Probe<UIGroup>::Probe;
    double measuredWidth() const override {
        if (std::isnan(_measuredWidth)) {
            trace().push_back(fmt::format("size:{}", name()));
        }
        return UIGroup::measuredWidth();
    }
    double measuredHeight() const override { return UIGroup::measuredHeight(); }
};

using ElementProbe = Probe<UIElement>;

// A headless runtime on a fake clock with the render queue on its stage.
class Toolkit : public ::testing::Test {
protected:
    void SetUp() override {
        trace().clear();
        platform::RuntimeOptions options;
        options.headless = true;
        options.frameRate = 10; // a frame every 100 ms
        options.clock = clock;
        runtime = std::make_unique<platform::Runtime>(options);
        skin = std::make_shared<RecordingSkin>();
        renderer = std::make_unique<UIElementRenderer>(runtime->stagePtr(), skin);
    }
    void TearDown() override {
        platform::Tween::killAll();
        stage().removeChildren();
        renderer.reset();
        runtime.reset();
    }

    platform::Stage& stage() { return runtime->stage(); }
    void frame(int count = 1) { runtime->loop().advanceFrames(count); }
    std::string takeTrace() {
        std::string out = joined(trace());
        trace().clear();
        return out;
    }

    std::shared_ptr<platform::FakeClock> clock = std::make_shared<platform::FakeClock>();
    std::unique_ptr<platform::Runtime> runtime;
    std::shared_ptr<RecordingSkin> skin;
    std::unique_ptr<UIElementRenderer> renderer;
};

} // namespace ondrel::testing
