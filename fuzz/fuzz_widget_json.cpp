// Widget trees from server JSON: a description fills the group and lays out on the next frame, or it
// fails with platform::Error and the group is left as it was.
#include "ondrel/containers/UIGroup.h"
#include "ondrel/core/UIElementRenderer.h"
#include "ondrel/editor/Importer.h"
#include "ondrel/skins/base/BaseSkin.h"
#include "platform/core/Error.h"
#include "platform/display/Stage.h"
#include "platform/time/FakeClock.h"
#include "platform/time/Loop.h"
#include "platform/window/Runtime.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>

namespace {

// One headless toolkit for the whole run: the importer needs the render queue.
struct Toolkit {
    Toolkit() {
        platform::RuntimeOptions options;
        options.headless = true;
        options.clock = std::make_shared<platform::FakeClock>();
        runtime = std::make_unique<platform::Runtime>(options);
        renderer =
            std::make_unique<ondrel::UIElementRenderer>(runtime->stagePtr(), std::make_shared<ondrel::BaseSkin>());
    }
    std::unique_ptr<platform::Runtime> runtime;
    std::unique_ptr<ondrel::UIElementRenderer> renderer;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Toolkit toolkit;
    auto group = std::make_shared<ondrel::UIGroup>(400, 300);
    toolkit.runtime->stage().addChild(group);
    try {
        ondrel::Importer::importFromJSONText(std::string_view(reinterpret_cast<const char*>(data), size), group);
    } catch (const platform::Error&) {
        if (group->numChildren() != 0) {
            std::fprintf(stderr, "a refused description left %d widgets\n", group->numChildren());
            std::abort();
        }
    }
    toolkit.runtime->loop().advanceFrames(1);
    toolkit.runtime->stage().removeChildren();
    toolkit.runtime->loop().advanceFrames(1);
    return 0;
}
