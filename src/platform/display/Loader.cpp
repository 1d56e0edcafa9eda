/*
 * Turns picture bytes into a Bitmap child and reports the outcome through a LoaderInfo that
 * outside holders may keep longer than the Loader. load() and loadBytes() both clear the previous
 * picture with unload() and meet in decodeLater(), which decodes on a later loop turn. Callbacks
 * compare a remembered generation number with the shared counter, so work belonging to a closed,
 * replaced or destroyed load ends without touching the Loader.
 */
#include "platform/display/Loader.h"

#include "platform/core/Error.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/events/IOErrorEvent.h"
#include "platform/events/ProgressEvent.h"
#include "platform/net/HTTPStatusEvent.h"
#include "platform/time/Loop.h"

namespace platform {

int LoaderInfo::width() const {
    // Stays 0 until a picture has been decoded, since there is no content before that, and also
    // for a Bitmap without data.
    auto* bitmap = dynamic_cast<Bitmap*>(content_.get());
    return bitmap && bitmap->bitmapData() ? bitmap->bitmapData()->width() : 0;
}

int LoaderInfo::height() const {
    auto* bitmap = dynamic_cast<Bitmap*>(content_.get());
    return bitmap && bitmap->bitmapData() ? bitmap->bitmapData()->height() : 0;
}

Loader::Loader() : info_(new LoaderInfo(this)) {}

Loader::~Loader() {
    // A decode still queued on the loop holds its own reference to this counter; the bump makes it
    // return before it uses the dead object.
    ++*generation_;
    // The info object is shared and can outlive this one, so its back pointer must not dangle.
    info_->loader_ = nullptr;
}

void Loader::close() {
    ++*generation_;
    if (urlLoader_) {
        urlLoader_->close();
        urlLoader_.reset();
    }
}

void Loader::unload() {
    close();
    if (info_->content_) {
        removeChild(info_->content_.get());
        info_->content_.reset();
    }
    // The url is left as it was: load() overwrites it and loadBytes() clears it.
    info_->bytesLoaded_ = info_->bytesTotal_ = 0;
}

void Loader::load(const URLRequest& request, const ImageLimits& limits) {
    unload();
    info_->url_ = request.url;
    // Read after unload(), whose close() has already bumped the counter: the first load of a fresh
    // Loader sees 1, not 0.
    std::uint64_t mine = *generation_;
    auto generation = generation_;
    urlLoader_ = std::make_unique<URLLoader>();
    URLLoader* raw = urlLoader_.get();
    // The URL loader belongs to this Loader and is destroyed with it, so `this` is alive whenever it calls.
    raw->addEventListener(Event::OPEN, [this](Event& e) { info_->dispatchEvent(*e.clone()); });
    raw->addEventListener(HTTPStatusEvent::HTTP_RESPONSE_STATUS,
                          [this](Event& e) { info_->dispatchEvent(*e.clone()); });
    raw->addEventListener(ProgressEvent::PROGRESS, [this](Event& e) {
        // The counters are updated before the event goes out, so listeners read current values
        // from the info object.
        auto& p = static_cast<ProgressEvent&>(e);
        info_->bytesLoaded_ = p.bytesLoaded;
        info_->bytesTotal_ = p.bytesTotal;
        info_->dispatchEvent(*e.clone());
    });
    raw->addEventListener(IOErrorEvent::IO_ERROR, [this, generation, mine](Event& e) {
        if (*generation == mine) {
            info_->dispatchEvent(*e.clone());
        }
    });
    raw->addEventListener(Event::COMPLETE, [this, raw, limits](Event&) { decodeLater(raw->data(), limits); });
    raw->load(request);
}

void Loader::loadBytes(std::span<const std::uint8_t> bytes, const ImageLimits& limits) {
    unload();
    info_->url_.clear();
    info_->bytesLoaded_ = info_->bytesTotal_ = bytes.size();
    // The bytes are copied because decoding runs after the caller has returned and its span may no
    // longer be valid.
    decodeLater(std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()), limits);
}

void Loader::decodeLater(std::string bytes, const ImageLimits& limits) {
    std::uint64_t mine = *generation_;
    auto generation = generation_;
    // Decoding and reporting wait for the next turn, as the runtime's loads always complete later.
    Loop::current().callLater(0, [this, generation, mine, bytes = std::move(bytes), limits] {
        if (*generation != mine) {
            return; // closed, reloaded or destroyed meanwhile
        }
        std::shared_ptr<BitmapData> data;
        try {
            data = std::make_shared<BitmapData>(ImageDecoder::decode(
                std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
                limits));
        } catch (const Error& e) {
            // Only Error becomes an ioError event; the content stays empty in that case.
            fail(e.what());
            return;
        }
        auto bitmap = std::make_shared<Bitmap>(data);
        info_->content_ = bitmap;
        addChild(bitmap);
        // A listener may close or destroy the loader; `info` stays valid through both events.
        auto info = info_;
        info->dispatchEvent(Event(Event::INIT));
        // Checked again through the captured counter, not the member, because an INIT listener may
        // have closed, reloaded or destroyed the Loader.
        if (*generation == mine) {
            info->dispatchEvent(Event(Event::COMPLETE));
        }
    });
}

void Loader::fail(const std::string& text) {
    // The local reference keeps the dispatcher alive if a listener destroys the Loader during the
    // event.
    auto info = info_;
    IOErrorEvent e(IOErrorEvent::IO_ERROR, text);
    info->dispatchEvent(e);
}

} // namespace platform
