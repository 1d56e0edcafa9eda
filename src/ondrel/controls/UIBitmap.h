#pragma once

#include "ondrel/core/UIElementLeaf.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>
#include <variant>

namespace platform {
class Bitmap;
class BitmapData;
class Event;
class Loader;
} // namespace platform

namespace framework {
class AirCacheLoader;
}

namespace ondrel {

// The element that shows one picture: from a picture class, a bitmap, pixel data, an http(s) URL
// (through the download cache or a plain load) or nothing. Without a fixed size it takes the
// picture's size; on a high-density screen a URL picture is shown at half scale.
//
// Pixels are shared, never taken over: a bitmap or pixel data given as source stays whole for its
// other users, and an empty source only lets go of the shown pixels.
class UIBitmap : public UIElementLeaf {
public:
    static void registerClass(platform::ClassRegistry& registry);
    // A picture class: each call makes a new display object, which must be a bitmap. The identity
    // tells two sources of the same class apart from others (null: never the same).
    struct BitmapClass {
        std::function<std::shared_ptr<platform::DisplayObject>()> make;
        const void* identity = nullptr;
        friend bool operator==(const BitmapClass& a, const BitmapClass& b) { return a.identity == b.identity; }
    };
    using Source = std::variant<std::monostate, BitmapClass, std::shared_ptr<platform::Bitmap>,
                                std::shared_ptr<platform::BitmapData>, std::string>;
    // Told true when the picture is shown, false when a URL could not be shown (refused address,
    // failed transfer, bytes that are no picture).
    using Callback = std::function<void(bool ready)>;

    // Read by the base checker skin as its border thickness, and by the scroller's snapshot.
    static double stretchFactor;
    static double scaleFactor;
    // URL pictures may go through the download cache (set at start-up).
    static bool useCacheLoader;

    explicit UIBitmap(Source source = {}, Callback callback = nullptr, double width = NaN, double height = NaN,
                      double x = NaN, double y = NaN);
    ~UIBitmap() override;

    void setCallback(Callback callback) { callback_ = std::move(callback); }

    const Source& source() const { return source_; }
    void setSource(Source source);
    // A source from decoded data: a text is a URL, null is no picture; any other value is refused.
    void setSource(const nlohmann::json& source);

    // Null when the inner bitmap is gone.
    std::shared_ptr<platform::BitmapData> bitmapData() const;
    const std::shared_ptr<platform::Bitmap>& bitmap() const { return bitmap_; }

    double width() const override;
    double height() const override;
    void setWidth(double value) override;
    void setHeight(double value) override;
    double minWidth() const override { return width(); }
    double maxWidth() const override { return width(); }
    double minHeight() const override { return height(); }
    double maxHeight() const override { return height(); }

    // True once the current source is shown; false while a URL loads and after a failed load.
    bool isLoaded = false;
    // This element may use the download cache.
    bool useCache = true;

    // Only http and https addresses are loaded: a picture address often comes from server data.
    static bool isLoadableUrl(const std::string& url);

protected:
    void onDestroy() override;
    // The completion of a URL load: the content's pixels are shown.
    virtual void loadComplete(platform::Event& event);
    virtual void loadFailed(platform::Event& event);
    void runCallback(bool ready);

    Callback callback_;

private:
    void abandonLoads();
    void startLoad(const std::string& url);
    void failLater(const std::string& text);
    void ensureBitmap();
    void applyFixedSize();
    void showPixels(std::shared_ptr<platform::BitmapData> data);

    std::shared_ptr<platform::Loader> loader_;
    std::shared_ptr<framework::AirCacheLoader> cacheLoader_;
    std::string currentUrl_;
    Source source_;
    std::shared_ptr<platform::Bitmap> bitmap_;
    // Bumped by every new source and by the clean-up, so a late refusal notice is dropped.
    std::shared_ptr<std::uint64_t> generation_ = std::make_shared<std::uint64_t>(0);
};

} // namespace ondrel
