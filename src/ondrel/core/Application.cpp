/*
 * Starts the toolkit on a stage and keeps its logical screen in step with the stage's size.
 * Construction only listens for being added to a parent; from there onAdded, onAddedToStage and,
 * on mobile devices, onMobileResize lead to init, each dropping its own listener once it has
 * served. init measures, builds the render queue and the layers, and dispatches COMPLETE last.
 * After that a stage resize goes through updateSize and then invalidates the layers. stage_ is a
 * weak pointer, so the root does not keep the stage alive.
 */
#include "ondrel/core/Application.h"

#include "ondrel/core/UIElementRenderer.h"
#include "ondrel/core/managers/LayerManager.h"
#include "ondrel/skins/base/BaseSkin.h"

#include "framework/events/ListenerMgr.h"
#include "framework/tools/MyTrace.h"
#include "framework/tools/system/DeviceInfo.h"
#include "platform/core/Error.h"
#include "platform/core/Log.h"
#include "platform/display/Stage.h"
#include "platform/events/Event.h"

#include <cmath>
#include <exception>
#include <filesystem>
#include <system_error>

namespace ondrel {

bool Application::debug = false;

namespace {
// Not an owner. Objects built with isMainInstance false never set it, and the main one clears it
// when destroyed.
Application* singleInstance = nullptr;
constexpr const char* kInitGroup = "init";
} // namespace

Application::Application(std::vector<std::string> layerNames, unsigned baseScreenDPI, unsigned assetsDPI,
                         unsigned baseWidth, unsigned baseHeight, std::shared_ptr<UIAbstractSkin> skin,
                         bool isMainInstance)
    : layerNames_(std::move(layerNames)), baseScreenDPI_(baseScreenDPI), assetsDPI_(assetsDPI), baseWidth_(baseWidth),
      baseHeight_(baseHeight), skin_(std::move(skin)) {
    if (isMainInstance) {
        if (singleInstance != nullptr) {
            // Leaving the constructor this way means this object's destructor does not run, so the
            // first instance stays registered.
            throw platform::Error("Cette classe ne peut être instanciée qu'une seule fois.");
        }
        singleInstance = this;
    }
    if (!skin_) {
        skin_ = std::make_shared<BaseSkin>();
    }
    // ListenerMgr takes only targets owned by a shared pointer, which this object is once it is
    // added to a parent: the added-to-stage listener is registered then, before the stage event.
    addEventListener(platform::Event::ADDED, this, &Application::onAdded);
}

// Members are destroyed in reverse order of declaration, which would release layerManager_ before
// renderer_; the explicit reset at the end turns that round.
Application::~Application() {
    if (singleInstance == this) {
        singleInstance = nullptr;
    }
    if (auto stage = stage_.lock()) {
        // A destructor is noexcept by default, so an exception leaving it would end the program;
        // it is logged instead.
        try {
            if (listensToMobileResize_) {
                framework::ListenerMgr::removeListener(stage, platform::Event::RESIZE, this,
                                                       &Application::onMobileResize, kInitGroup);
            }
            if (listensToResize_) {
                framework::ListenerMgr::removeListener(stage, platform::Event::RESIZE, this, &Application::onResize);
            }
        } catch (const std::exception& e) {
            platform::Log::error("Application: {}", e.what());
        }
    }
    // The queue goes before the layers: their elements find no queue to leave.
    renderer_.reset();
}

Application* Application::instance() {
    return singleInstance;
}

// Gives shared ownership of the stage this object is on, or null while it is on none.
std::shared_ptr<platform::Stage> Application::stagePtr() const {
    platform::Stage* stage = this->stage();
    if (stage == nullptr) {
        return nullptr;
    }
    return std::static_pointer_cast<platform::Stage>(stage->sharedFromThis());
}

void Application::onAdded(platform::Event& event) {
    // A child added during construction bubbles its event here before this object is owned.
    if (event.target() != this) {
        return;
    }
    // Serves once: a later move to another parent must not register the stage listener again.
    removeEventListener(platform::Event::ADDED, this, &Application::onAdded);
    framework::ListenerMgr::addListener(this, platform::Event::ADDED_TO_STAGE, this, &Application::onAddedToStage,
                                        kInitGroup);
}

void Application::onAddedToStage(platform::Event& /*event*/) {
    framework::MyTrace::myTrace("Application::added");
    framework::ListenerMgr::removeListener(this, platform::Event::ADDED_TO_STAGE, this, &Application::onAddedToStage,
                                           kInitGroup);
    auto stage = stagePtr();
    stage_ = stage;
    stage->setAlign(platform::StageAlign::TopLeft);
    // The root scales itself: the platform must not stretch the content.
    stage->setScaleMode(platform::StageScaleMode::NoScale);
    if (framework::DeviceInfo::isAirMobile()) {
        framework::MyTrace::myTrace("Application::added is AirMobile = true");
        listensToMobileResize_ = framework::ListenerMgr::addListener(stage, platform::Event::RESIZE, this,
                                                                     &Application::onMobileResize, kInitGroup);
    } else {
        init();
    }
}

void Application::onMobileResize(platform::Event& /*event*/) {
    auto stage = stage_.lock();
    if (!stage) {
        return;
    }
    int w = stage->stageWidth(), h = stage->stageHeight();
    // The device reports these sizes before it knows the real one.
    if ((w == 99 && h == 99) || (w == 198 && h == 198)) {
        // The listener stays registered, so the next resize tries again.
        return;
    }
    init();
    framework::ListenerMgr::removeListener(stage, platform::Event::RESIZE, this, &Application::onMobileResize,
                                           kInitGroup);
    listensToMobileResize_ = false;
}

// Needs a stage and throws without one. The order matters: updateSize fills the bounds that layers
// lay out against, the renderer exists before the first layer, and listeners of COMPLETE find all
// of them in place.
void Application::init(platform::Event* /*event*/) {
    framework::MyTrace::myTrace("Application::init");
    auto stage = stagePtr();
    if (!stage) {
        throw platform::Error("Le paramètre stage ne peut être null.");
    }
    stage_ = stage;
    framework::DeviceInfo::init(stage);
    updateSize();
    renderer_ = std::make_unique<UIElementRenderer>(stage, skin_);
    layerManager_ = LayerManager::create(*this);
    for (const auto& name : layerNames_) {
        LayerManager::addLayer(name);
    }
    listensToResize_ =
        framework::ListenerMgr::addListener(stage, platform::Event::RESIZE, this, &Application::onResize);
    dispatchEvent(platform::Event(platform::Event::COMPLETE));
}

void Application::onResize(platform::Event& /*event*/) {
    framework::MyTrace::myTrace("Application::onResize");
    updateSize();
    // Comes after updateSize so that the layers are laid out against the new bounds.
    LayerManager::invalidateAll();
}

void Application::updateSize() {
    auto stage = stage_.lock();
    if (!stage) {
        return;
    }
    double scale = 1;
    double extraWidth = 0;
    if (useScale) {
        // Height alone decides the scale. With a 900 x 650 design on a 2000 x 1300 stage, scale is
        // 2, extraWidth is 2000 - 1800 = 200 and the logical width is 900 + 200 / 2 = 1000. A
        // narrower stage makes extraWidth negative: at 1600 x 1300 the logical width is 800.
        scale = static_cast<double>(stage->stageHeight()) / baseHeight_;
        extraWidth = std::trunc(stage->stageWidth() - baseWidth_ * scale);
        setScaleX(scale);
        setScaleY(scale);
    }
    gameScale_ = scale;
    double width = baseWidth_ + extraWidth / scale;
    bounds_ = platform::Rectangle{0, 0, width, static_cast<double>(baseHeight_)};
    boundsScaled_ = platform::Rectangle{0, 0, std::trunc(width), static_cast<double>(baseHeight_)};
}

bool Application::isLocal() const {
    if (framework::DeviceInfo::isAirMobile()) {
        return framework::DeviceInfo::isAirSimulator();
    }
    if (stage() == nullptr) {
        throw platform::Error("Application.instance.isLocal ne peut pas être appelée avant que l'application n'ait "
                              "été ajouté au Stage.");
    }
    // Both literals are 17 characters long, closing slash included, so an address with a port
    // after the host does not match. A shorter address is simply taken whole.
    std::string prefix = loaderURL().substr(0, 17);
    return prefix == "http://localhost/" || prefix == "http://127.0.0.1/";
}

// Resolves the running program's path through Linux's /proc link. The error_code overload reports
// failure without throwing, and a bare file root is returned then. Either result makes isLocal
// false off mobile devices unless a subclass overrides this.
std::string Application::loaderURL() const {
    std::error_code error;
    std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string("file:///") : "file://" + program.string();
}

} // namespace ondrel
