#pragma once

#include "platform/display/DisplayObjectContainer.h"
#include "platform/image/ImageDecoder.h"
#include "platform/net/URLLoader.h"
#include "platform/net/URLRequest.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace platform {

class Loader;

// What a Loader reports about its content: "open", "progress", "httpResponseStatus", then "init" and
// "complete" once the content is in place, or "ioError" (no answer, HTTP error, bytes that are not an
// image). Always dispatched on the loop thread, never from inside load() or loadBytes().
class LoaderInfo : public EventDispatcher {
public:
    const std::shared_ptr<DisplayObject>& content() const { return content_; }
    const std::string& url() const { return url_; }
    std::uint64_t bytesLoaded() const { return bytesLoaded_; }
    std::uint64_t bytesTotal() const { return bytesTotal_; }
    int width() const;
    int height() const;
    Loader* loader() const { return loader_; }

private:
    friend class Loader;
    explicit LoaderInfo(Loader* loader) : loader_(loader) {}
    Loader* loader_;
    std::shared_ptr<DisplayObject> content_;
    std::string url_;
    std::uint64_t bytesLoaded_ = 0;
    std::uint64_t bytesTotal_ = 0;
};

// A display object that loads a picture (PNG or JPEG, from an address or from bytes) and shows it as
// its one child, a Bitmap.
class Loader : public DisplayObjectContainer {
public:
    Loader();
    ~Loader() override;

    void load(const URLRequest& request, const ImageLimits& limits = {});
    void loadBytes(std::span<const std::uint8_t> bytes, const ImageLimits& limits = {});
    // Cancels a load under way; nothing more is reported for it.
    void close();
    // Cancels and removes the content.
    void unload();

    const std::shared_ptr<DisplayObject>& content() const { return info_->content_; }
    LoaderInfo& contentLoaderInfo() { return *info_; }

private:
    void decodeLater(std::string bytes, const ImageLimits& limits);
    void fail(const std::string& text);

    std::shared_ptr<LoaderInfo> info_;
    std::unique_ptr<URLLoader> urlLoader_;
    // Bumped by every new load and by close(), so that late work for an older one is dropped.
    std::shared_ptr<std::uint64_t> generation_ = std::make_shared<std::uint64_t>(0);
};

} // namespace platform
