/*
 * Keeps one table of named boxes and shows a single remote picture inside a box taken from it. The
 * constructor copies the box, draws it as an invisible fill and starts the load, after which the
 * element waits for one of two loader events. Completion fits the picture, centres it and adds it
 * as a child; an error only ends the listening. A format has to be registered before an element
 * naming it is constructed, or the constructor throws.
 */
#include "ondrel/controls/UISymbolicTextGraphicElement.h"

#include "ondrel/controls/UIBitmap.h"

#include "platform/core/Error.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Loader.h"
#include "platform/events/Event.h"
#include "platform/events/IOErrorEvent.h"
#include "platform/net/URLRequest.h"
#include "platform/time/Loop.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace ondrel {

namespace {
// A function-local static is built on first use, so the table exists whenever the first format is
// registered, even during static initialisation.
std::map<std::string, platform::Rectangle, std::less<>>& boxes() {
    static std::map<std::string, platform::Rectangle, std::less<>> table;
    return table;
}
} // namespace

void UISymbolicTextGraphicElement::registerFormat(const std::string& key, double maxWidth, double maxHeight) {
    boxes()[key] = platform::Rectangle{0, 0, maxWidth, maxHeight};
}

std::optional<platform::Rectangle> UISymbolicTextGraphicElement::getFormatMaxSize(const std::string& key) {
    auto it = boxes().find(key);
    if (it == boxes().end()) {
        return std::nullopt;
    }
    return it->second;
}

UISymbolicTextGraphicElement::UISymbolicTextGraphicElement(const std::string& formatKey, const std::string& url) {
    auto box = getFormatMaxSize(formatKey);
    if (!box) {
        throw platform::Error("Format '" + formatKey + "' inconnu.");
    }
    // Held as a copy: registering the same key again does not resize this element.
    box_ = *box;
    // An invisible fill of the box gives the element the box's bounds before the picture is in.
    graphics().beginFill(0, 0);
    // NaN means no limit on that side and cannot be drawn, so it counts as 0 here: a box of NaN by
    // 20 starts as 0 by 20.
    graphics().drawRect(0, 0, std::isnan(box_.width) ? 0 : box_.width, std::isnan(box_.height) ? 0 : box_.height);
    graphics().endFill();
    if (!UIBitmap::isLoadableUrl(url)) {
        return;
    }
    loader_ = std::make_shared<platform::Loader>();
    // The loader belongs to this element and dies with it, so `this` is alive whenever it calls.
    auto& info = loader_->contentLoaderInfo();
    // Both listeners are in place before load() is called, so neither outcome can be missed.
    info.addEventListener(platform::Event::COMPLETE,
                          platform::Listener::member(this, &UISymbolicTextGraphicElement::onComplete));
    info.addEventListener(platform::IOErrorEvent::IO_ERROR,
                          platform::Listener::member(this, &UISymbolicTextGraphicElement::onError));
    loader_->load(platform::URLRequest(url));
}

UISymbolicTextGraphicElement::~UISymbolicTextGraphicElement() {
    // Null when the address was not loadable, or once onComplete() has handed the loader to the
    // loop.
    if (loader_) {
        loader_->close();
    }
}

double UISymbolicTextGraphicElement::boxWidth() const {
    if (!std::isnan(box_.width)) {
        return box_.width;
    }
    return content_ ? content_->width() : 0;
}

double UISymbolicTextGraphicElement::boxHeight() const {
    if (!std::isnan(box_.height)) {
        return box_.height;
    }
    return content_ ? content_->height() : 0;
}

void UISymbolicTextGraphicElement::setWidth(double /*value*/) {}
void UISymbolicTextGraphicElement::setHeight(double /*value*/) {}

void UISymbolicTextGraphicElement::stopListening() {
    if (!loader_) {
        return;
    }
    auto& info = loader_->contentLoaderInfo();
    info.removeEventListener(platform::Event::COMPLETE,
                             platform::ListenerKey::member(this, &UISymbolicTextGraphicElement::onComplete));
    info.removeEventListener(platform::IOErrorEvent::IO_ERROR,
                             platform::ListenerKey::member(this, &UISymbolicTextGraphicElement::onError));
}

void UISymbolicTextGraphicElement::onComplete(platform::Event& /*event*/) {
    stopListening();
    content_ = loader_->content();
    if (!content_) {
        return;
    }
    if (auto* bitmap = dynamic_cast<platform::Bitmap*>(content_.get())) {
        bitmap->setSmoothing(true);
        bitmap->setPixelSnapping(platform::PixelSnapping::Always);
    }
    // Read before scaling, because a display object's width and height include its scale.
    const double w = content_->width();
    const double h = content_->height();
    // Pictures are only ever shrunk: a side that fits, or has no limit, gives 1. The smaller
    // factor serves both axes to keep the proportions. A 100 by 50 picture in a 40 by 40 box gives
    // 0.4 and 0.8, so it is shown at 40 by 20.
    const double sx = !std::isnan(box_.width) && w > box_.width ? box_.width / w : 1;
    const double sy = !std::isnan(box_.height) && h > box_.height ? box_.height / h : 1;
    const double scale = std::min(sx, sy);
    content_->setScaleX(scale);
    content_->setScaleY(scale);
    const double shownW = w * scale;
    const double shownH = h * scale;
    // Centres along each axis with room left; the 40 by 20 picture above gets x 0 and y 10. On an
    // unset side the box methods return the scaled picture's own size, which leaves no gap.
    content_->setX(shownW < boxWidth() ? (boxWidth() - shownW) / 2 : 0);
    content_->setY(shownH < boxHeight() ? (boxHeight() - shownH) / 2 : 0);
    addChild(content_);
    // The loader is dispatching this event; it goes on a later turn.
    platform::Loop::current().callLater(0, [old = std::move(loader_)] {});
}

void UISymbolicTextGraphicElement::onError(platform::Event& /*event*/) {
    // The content stays null, so a limited side keeps its size and an unset one stays 0.
    stopListening();
}

} // namespace ondrel
