// A server-described information panel, as the periodic tick delivers it: the text is decoded (bounded) and built
// by the popup manager through the widget importer; a description it refuses shows nothing, and nothing crashes.
#include "app/EmbedSound.h"
#include "app/assets/ArtLibrary.h"
#include "app/assets/Assets.h"
#include "app/assets/AssetsInterfaceDozuzeZO.h"
#include "app/core/PopMessageMgr.h"
#include "ondrel/containers/UIGroup.h"
#include "ondrel/core/Application.h"
#include "platform/core/Error.h"
#include "platform/core/JsonText.h"
#include "platform/display/Stage.h"
#include "platform/time/FakeClock.h"
#include "platform/time/Loop.h"
#include "platform/window/Runtime.h"

#include <cstdint>
#include <memory>
#include <string_view>

namespace {

// Holds the headless runtime and the widget root that panels are built into. The asset catalogue
// is registered first, and the root can join the stage only once the runtime has made one.
struct Shell {
    Shell() {
        app::Assets::registerAssets(std::make_shared<app::AssetsInterfaceDozuzeZO>(
            std::make_shared<app::ArtLibrary>(app::ArtLibrary::defaultFolder())));
        platform::RuntimeOptions options;
        options.headless = true;
        options.clock = std::make_shared<platform::FakeClock>();
        runtime = std::make_unique<platform::Runtime>(options);
        root = std::make_shared<ondrel::Application>(std::vector<std::string>{"content", "popup"}, 132, 264, 768, 1024);
        runtime->stage().addChild(root);
        runtime->loop().advanceFrames(1);
    }
    // Members are destroyed in reverse order, so root drops its reference before the runtime goes.
    std::unique_ptr<platform::Runtime> runtime;
    std::shared_ptr<ondrel::Application> root;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Built at the first input and kept for all later ones, so whatever an input leaves on the
    // stage is still there for the next.
    static Shell shell;
    auto decoded = platform::JsonText::tryDecode(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!decoded) {
        return 0;
    }
    try {
        if (auto panel = app::PopMessageMgr::gI()->constructDisplay(*decoded)) {
            shell.runtime->loop().advanceFrames(1);
            // The panel is taken out of its parent, if it has one, so that panels don't pile up in
            // the shared shell.
            if (platform::DisplayObjectContainer* parent = panel->parent()) {
                parent->removeChild(panel.get());
            }
        }
    } catch (const platform::Error&) {
    }
    // This frame runs after a refusal or an empty result too, so work left pending by this input
    // is met before the next one.
    shell.runtime->loop().advanceFrames(1);
    return 0;
}
