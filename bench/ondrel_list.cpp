// Cost of a frame of a long virtualised list under a dragging finger: 10,000 items (from the top) and
// 100,000 (from 9,000,000 px, past 2^23), rows of 100 px recycled through a pool of 10, each frame one
// drag step of 24 px, the render queue pass, the binding ticks that fall due, and the drawing of the
// 768 x 1024 stage.

#include "ondrel/containers/UIListRenderer.h"
#include "ondrel/containers/UIRenderer.h"
#include "ondrel/controls/UIScroller.h"
#include "ondrel/core/UIElementRenderer.h"
#include "ondrel/skins/base/BaseSkin.h"
#include "ondrel/utils/DataProvider.h"

#include "framework/tools/system/DeviceInfo.h"
#include "platform/display/Stage.h"
#include "platform/time/FakeClock.h"
#include "platform/time/Loop.h"
#include "platform/window/Runtime.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kFrames = 1000;

// A row with a coloured box that changes with its item.
class BoxRow : public ondrel::UIRenderer {
public:
    BoxRow(double w, double h) : UIRenderer(w, h) {}

protected:
    void onDataChange() override {
        graphics().clear();
        if (data()) {
            graphics().beginFill(0x203040 + static_cast<std::uint32_t>(data()->get<int>() % 64) * 0x010203);
            graphics().drawRect(4, 4, 700, 92);
            graphics().endFill();
        }
    }
};

void BM_ListScrollFrames(benchmark::State& state) {
    const auto kItems = static_cast<int>(state.range(0));
    platform::RuntimeOptions options;
    options.headless = true;
    options.frameRate = 60;
    options.clock = std::make_shared<platform::FakeClock>();
    platform::Runtime runtime(options);
    ondrel::UIElementRenderer queue(runtime.stagePtr(), std::make_shared<ondrel::BaseSkin>());
    framework::DeviceInfo::setAirMobile(true);
    ondrel::ArrayCollection::Items items;
    for (int i = 0; i < kItems; ++i) {
        items.push_back(ondrel::ArrayCollection::item(i));
    }
    auto list = std::make_shared<ondrel::UIListRenderer>(ondrel::UIListRenderer::rendererClass<BoxRow>(),
                                                         std::make_shared<ondrel::DataProvider>(items), 768, 800, 5,
                                                         100, 5, 768);
    platform::Stage& stage = runtime.stage();
    stage.addChild(list);
    runtime.loop().advanceFrames(2);
    const double start = kItems > 50000 ? 9000000 : 0;
    list->setScrollY(static_cast<int>(start));
    runtime.loop().advanceFrames(2);
    double y = 750;
    bool down = true;
    for (auto _ : state) {
        for (int frame = 0; frame < kFrames; ++frame) {
            // Upwards from 750 to 150 while going down the list, mirrored on the way back.
            if (y == 750) {
                stage.pointerMove(300, down ? y : 900 - y);
                stage.pointerDown(300, down ? y : 900 - y);
            }
            y -= 24;
            stage.pointerMove(300, down ? y : 900 - y);
            if (y <= 150) {
                stage.pointerUp(300, down ? y : 900 - y);
                y = 750;
                // Turn back at either end of the list.
                double at = list->scroller()->viewport().y;
                if (at > kItems * 105.0 - 2000) {
                    down = false;
                } else if (at < start + 1000) {
                    down = true;
                }
            }
            runtime.loop().advanceFrames(1);
        }
    }
    // The time shown is that of kFrames frames.
    state.counters["rows"] = list->numItems();
    state.counters["at_px"] = list->scroller()->viewport().y;
    state.counters["drawn"] = static_cast<double>(runtime.framesRendered());
    stage.removeChildren();
    framework::DeviceInfo::setAirMobile(false);
}

} // namespace

BENCHMARK(BM_ListScrollFrames)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
