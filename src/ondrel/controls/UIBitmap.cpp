/*
 * Shows one picture taken from a class, a bitmap, pixel data or an http(s) address, and reports
 * through a callback whether it is there. setSource drops a load still under way, shows pixels at
 * hand at once, and for an address starts a loader whose events end in loadComplete or loadFailed.
 * abandonLoads also raises a generation count, by which a report waiting for a later turn can tell
 * that it is out of date. Callbacks may change or destroy the element, so the methods that run
 * them hold a reference to it first.
 */
#include "ondrel/controls/UIBitmap.h"

#include "ondrel/core/InvalidationTypes.h"
#include "platform/reflect/ClassRegistry.h"

#include "framework/cache/AirCacheLoader.h"
#include "framework/events/ListenerMgr.h"
#include "framework/tools/system/DeviceInfo.h"
#include "platform/core/Error.h"
#include "platform/core/Log.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Loader.h"
#include "platform/events/Event.h"
#include "platform/events/IOErrorEvent.h"
#include "platform/net/URLRequest.h"
#include "platform/time/Loop.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace ondrel {

namespace {
constexpr const char* kNotABitmapClass = "La paramètre source doit référencer une classe héritant de Bitmap.";
constexpr const char* kRefusedKind =
    "Le paramètre source doit être une classe, une url ou une instance de Bitmap ou de BitmapData";

// Classes match by identity, and one without an identity matches nothing, so it is made anew each
// time. Addresses match by text, bitmaps and pixel data by pointer, so equal pixels in another
// object are a new source.
bool sameSource(const UIBitmap::Source& a, const UIBitmap::Source& b) {
    if (a.index() != b.index()) {
        return false;
    }
    if (const auto* cls = std::get_if<UIBitmap::BitmapClass>(&a)) {
        return cls->identity != nullptr && cls->identity == std::get<UIBitmap::BitmapClass>(b).identity;
    }
    return a == b;
}
} // namespace

double UIBitmap::stretchFactor = 1;
double UIBitmap::scaleFactor = 1;
bool UIBitmap::useCacheLoader = false;

UIBitmap::UIBitmap(Source source, Callback callback, double width, double height, double x, double y) {
    setWidth(width);
    setHeight(height);
    if (!std::isnan(x)) {
        setX(x);
    }
    if (!std::isnan(y)) {
        setY(y);
    }
    // Stored before the source is set, as a source with its pixels at hand reports before the
    // constructor returns.
    callback_ = std::move(callback);
    if (!std::holds_alternative<std::monostate>(source)) {
        setSource(std::move(source));
    }
}

UIBitmap::~UIBitmap() {
    // The listeners were registered with a bare this, so they must go before the element does.
    abandonLoads();
}

// Upper-case schemes pass, and something must follow the "://": the http prefix alone is 7
// characters long and fails, since 7 is not more than 4 + 3.
bool UIBitmap::isLoadableUrl(const std::string& url) {
    auto colon = url.find(':');
    if (colon == std::string::npos) {
        return false;
    }
    std::string scheme = url.substr(0, colon);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return (scheme == "http" || scheme == "https") && url.compare(colon, 3, "://") == 0 && url.size() > colon + 3;
}

std::shared_ptr<platform::BitmapData> UIBitmap::bitmapData() const {
    return bitmap_ ? bitmap_->bitmapData() : nullptr;
}

// ---- size ----

double UIBitmap::width() const {
    // With no fixed width the picture decides; until there is a bitmap the element's own width is
    // the answer.
    if (fixedWidth() || !bitmap_) {
        return UIElement::width();
    }
    return bitmap_->width();
}

double UIBitmap::height() const {
    if (fixedHeight() || !bitmap_) {
        return UIElement::height();
    }
    return bitmap_->height();
}

void UIBitmap::setWidth(double value) {
    UIElement::setWidth(value);
    if (bitmap_ && !std::isnan(value)) {
        bitmap_->setWidth(value);
    }
}

void UIBitmap::setHeight(double value) {
    UIElement::setHeight(value);
    if (bitmap_ && !std::isnan(value)) {
        bitmap_->setHeight(value);
    }
}

// Catches up for a bitmap made after the size was set: setWidth and setHeight reach only a bitmap
// that exists at the time.
void UIBitmap::applyFixedSize() {
    if (!bitmap_) {
        return;
    }
    if (fixedWidth()) {
        bitmap_->setWidth(UIElement::width());
    }
    if (fixedHeight()) {
        bitmap_->setHeight(UIElement::height());
    }
}

// ---- source ----

void UIBitmap::setSource(const nlohmann::json& source) {
    if (source.is_null()) {
        setSource(Source{});
    } else if (source.is_string()) {
        setSource(Source{source.get<std::string>()});
    } else {
        // A refused kind still ends a running load; source_ and the shown pixels stay as they
        // were.
        abandonLoads();
        isLoaded = true;
        throw platform::Error(kRefusedKind);
    }
}

void UIBitmap::setSource(Source source) {
    // A callback may drop the last hold on this element.
    auto hold = weak_from_this().lock();
    // Tells a callback that destroys the element from a call made during its destruction; only the
    // first must stop before ensureBitmap makes a new bitmap.
    const bool wasDestroying = isDestroying();
    // A source already in place is only reported again. During a load or after a failed one
    // isLoaded is false, so giving the same address once more starts over.
    if (isLoaded && sameSource(source, source_)) {
        runCallback(true);
        return;
    }
    source_ = std::move(source);
    abandonLoads();
    isLoaded = true;

    bool plainLoadStarted = false;
    if (auto* cls = std::get_if<BitmapClass>(&source_)) {
        auto instance = cls->make ? cls->make() : nullptr;
        auto* picture = dynamic_cast<platform::Bitmap*>(instance.get());
        if (picture == nullptr) {
            throw platform::Error(kNotABitmapClass);
        }
        showPixels(picture->bitmapData());
        runCallback(true);
    } else if (auto* given = std::get_if<std::shared_ptr<platform::Bitmap>>(&source_)) {
        showPixels(*given ? (*given)->bitmapData() : nullptr);
        applyFixedSize();
        runCallback(true);
    } else if (auto* data = std::get_if<std::shared_ptr<platform::BitmapData>>(&source_)) {
        showPixels(*data);
        runCallback(true);
    } else if (auto* url = std::get_if<std::string>(&source_)) {
        isLoaded = false;
        currentUrl_ = *url;
        startLoad(*url);
        plainLoadStarted = loader_ != nullptr;
    } else if (bitmap_) {
        // No picture: the shown pixels are let go of, not disposed, since other bitmaps or a cache
        // may show the same ones.
        bitmap_->setBitmapData(nullptr);
    }
    if (!wasDestroying && isDestroying()) {
        return; // a callback destroyed this element
    }

    // Made even when a load has only begun, since loadComplete takes a missing bitmap_ as a
    // destroyed element.
    ensureBitmap();
    // A plain load keeps the old picture up, and loadComplete does the sizing when the new one
    // arrives. Cache loads and refused addresses leave loader_ null and are sized here.
    if (!plainLoadStarted) {
        applyFixedSize();
        invalidateTree(InvalidationTypes::SIZE | InvalidationTypes::LAYOUT);
    }
    bitmap_->setSmoothing(true);
}

void UIBitmap::showPixels(std::shared_ptr<platform::BitmapData> data) {
    ensureBitmap();
    bitmap_->setBitmapData(std::move(data));
}

void UIBitmap::ensureBitmap() {
    if (!bitmap_) {
        // A bitmap left from before a clean-up goes: the element shows one picture.
        _removeChildren();
        bitmap_ = std::make_shared<platform::Bitmap>(nullptr, platform::PixelSnapping::Always, true);
    }
    // showPixels and setSource both come through here for one source; the parent test keeps the
    // bitmap from being added twice.
    if (bitmap_->parent() == nullptr) {
        _addChild(bitmap_);
    }
}

void UIBitmap::startLoad(const std::string& url) {
    if (!isLoadableUrl(url)) {
        failLater("not an http(s) address: " + url.substr(0, 200));
        return;
    }
    // Both the shared switch and this element's own must be on. In either branch the listeners go
    // on before load, so that no event can come ahead of them.
    if (useCacheLoader && useCache) {
        cacheLoader_ = std::make_shared<framework::AirCacheLoader>();
        framework::ListenerMgr::addListener(cacheLoader_, platform::Event::COMPLETE, this, &UIBitmap::loadComplete);
        framework::ListenerMgr::addListener(cacheLoader_, platform::IOErrorEvent::IO_ERROR, this,
                                            &UIBitmap::loadFailed);
        cacheLoader_->load(url);
    } else {
        loader_ = std::make_shared<platform::Loader>();
        auto* info = &loader_->contentLoaderInfo();
        framework::ListenerMgr::addListener(info, platform::Event::COMPLETE, this, &UIBitmap::loadComplete);
        framework::ListenerMgr::addListener(info, platform::IOErrorEvent::IO_ERROR, this, &UIBitmap::loadFailed);
        loader_->load(platform::URLRequest(url));
    }
}

void UIBitmap::failLater(const std::string& text) {
    platform::Log::debug("UIBitmap - IOErrorEvent : {}", text);
    std::weak_ptr<platform::EventDispatcher> self = weak_from_this();
    // Taken now and compared on the later turn: if 4 is taken here, a new source makes the count 5
    // and the report is dropped.
    const std::uint64_t mine = *generation_;
    auto generation = generation_;
    // Told on a later turn, like a failed transfer, so that a constructor never calls back.
    platform::Loop::current().callLater(0, [self, generation, mine] {
        auto held = self.lock();
        if (held && *generation == mine) {
            static_cast<UIBitmap*>(held.get())->runCallback(false);
        }
    });
}

void UIBitmap::abandonLoads() {
    // Raised even when nothing is loading, as a report from failLater may be waiting.
    ++*generation_;
    if (loader_) {
        // Listeners go before close, so that closing cannot report to this element.
        framework::ListenerMgr::removeAllOnTarget(&loader_->contentLoaderInfo());
        loader_->close();
        loader_.reset();
    }
    if (cacheLoader_) {
        framework::ListenerMgr::removeAllOnTarget(cacheLoader_);
        cacheLoader_->clean();
        cacheLoader_.reset();
    }
}

void UIBitmap::loadComplete(platform::Event& /*event*/) {
    auto hold = weak_from_this().lock();
    std::shared_ptr<platform::DisplayObject> content;
    // At most one loader is set, as startLoad makes one of them after setSource has dropped both.
    if (cacheLoader_) {
        framework::ListenerMgr::removeAllOnTarget(cacheLoader_);
        if (cacheLoader_->localLoader) {
            content = cacheLoader_->localLoader->content();
        }
    } else if (loader_) {
        framework::ListenerMgr::removeAllOnTarget(&loader_->contentLoaderInfo());
        content = loader_->content();
    }
    auto* picture = dynamic_cast<platform::Bitmap*>(content.get());
    if (!bitmap_) {
        return; // destroyed meanwhile
    }
    // Content that is no bitmap, or a bitmap without a surface, counts as a failure; the old
    // pixels stay and isLoaded remains false.
    if (picture == nullptr || !picture->bitmapData() || picture->bitmapData()->surface() == nullptr) {
        platform::Log::debug("UIBitmap - IOErrorEvent : {} is no picture", currentUrl_.substr(0, 200));
        runCallback(false);
        return;
    }
    isLoaded = true;
    bitmap_->setBitmapData(picture->bitmapData());
    // On an HD screen a loaded picture of free size is shown at half scale, 200 wide taking 100;
    // one fixed side is enough to prevent this.
    if (framework::DeviceInfo::isHDScreen() && !fixedWidth() && !fixedHeight()) {
        setScaleX(0.5);
        setScaleY(0.5);
    }
    applyFixedSize();
    invalidateTree(InvalidationTypes::SIZE | InvalidationTypes::LAYOUT);
    // The move empties loader_, so a source set from the callback below does not close this loader
    // in mid-event.
    if (loader_) {
        // Dropped on a later turn: the loader is dispatching this very event.
        platform::Loop::current().callLater(0, [old = std::move(loader_)] {});
    }
    bitmap_->setSmoothing(true);
    runCallback(true);
}

void UIBitmap::loadFailed(platform::Event& event) {
    auto hold = weak_from_this().lock();
    const auto* error = dynamic_cast<const platform::IOErrorEvent*>(&event);
    platform::Log::debug("UIBitmap - IOErrorEvent : {}", error ? error->text : std::string());
    // Only the listeners go here; the loaders themselves stay until the next abandonLoads.
    if (cacheLoader_) {
        framework::ListenerMgr::removeAllOnTarget(cacheLoader_);
    }
    if (loader_) {
        framework::ListenerMgr::removeAllOnTarget(&loader_->contentLoaderInfo());
    }
    runCallback(false);
}

void UIBitmap::runCallback(bool ready) {
    if (callback_) {
        // The owner may replace the callback or destroy this element while it runs.
        auto callback = callback_;
        callback(ready);
    }
}

// ---- lifecycle ----

void UIBitmap::onDestroy() {
    abandonLoads();
    callback_ = nullptr;
    // The bitmap stays a part (with its pixels) until a new source replaces it.
    bitmap_.reset();
    // isLoaded is not reset, so the emptied source_ is what makes the same picture count as new
    // when it is given again.
    source_ = Source{};
    UIElement::onDestroy();
}

void UIBitmap::registerClass(platform::ClassRegistry& registry) {
    UIElementLeaf::registerClass(registry);
    if (registry.find("ondrel.controls::UIBitmap") != nullptr) {
        return;
    }
    // Widgets built from data give their picture as an address (the importer checks it is http(s)).
    registry.define<UIBitmap, UIElementLeaf>("ondrel.controls::UIBitmap")
        .factory()
        .property(
            "source",
            [](const UIBitmap& b) {
                // Only an address can be given back as text; the other kinds read as empty.
                const auto* url = std::get_if<std::string>(&b.source());
                return url != nullptr ? *url : std::string();
            },
            [](UIBitmap& b, const std::string& v) { b.setSource(Source(v)); })
        .property(
            "useCache", [](const UIBitmap& b) { return b.useCache; }, [](UIBitmap& b, bool v) { b.useCache = v; });
}

} // namespace ondrel
