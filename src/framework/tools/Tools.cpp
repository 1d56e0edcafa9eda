#include "framework/tools/Tools.h"

#include "platform/core/Error.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/MovieClip.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

namespace framework {

namespace {

// Pixels per side as the runtime's pixel buffers take them; what no buffer can have is refused here,
// before a conversion to int that would be undefined.
int pixelSide(double size) {
    if (!std::isfinite(size) || size < 1 || size > static_cast<double>(platform::BitmapData::kMaxPixels)) {
        throw platform::Error("Invalid BitmapData.");
    }
    return static_cast<int>(size);
}

// The runtime's rounding: halves go up.
double roundHalfUp(double v) {
    return std::floor(v + 0.5);
}

bool hasPixels(const platform::Bitmap* bitmap) {
    return bitmap != nullptr && bitmap->bitmapData() && bitmap->bitmapData()->surface() != nullptr;
}

} // namespace

std::shared_ptr<platform::Bitmap> Tools::createBitmap(const platform::DisplayObject* object, double width,
                                                      double height) {
    if (object == nullptr) {
        throw platform::Error("Tools.createBitmap : objet manquant");
    }
    auto data = std::make_shared<platform::BitmapData>(pixelSide(width), pixelSide(height), true, 0x00FFFFFF);
    data->draw(*object);
    return std::make_shared<platform::Bitmap>(data, platform::PixelSnapping::Auto, true);
}

std::shared_ptr<platform::Bitmap> Tools::convertToBitmap(const platform::DisplayObject* object,
                                                         std::shared_ptr<platform::Bitmap> bitmap) {
    if (object == nullptr) {
        throw platform::Error("Tools.convertToBitmap : objet manquant");
    }
    platform::Rectangle bounds = object->getBounds(object);
    if (!std::isfinite(bounds.x) || !std::isfinite(bounds.y) || !std::isfinite(bounds.width) ||
        !std::isfinite(bounds.height)) {
        throw platform::Error("Invalid BitmapData.");
    }
    double width = std::ceil(std::max(bounds.width, 0.0));
    double height = std::ceil(std::max(bounds.height, 0.0));
    platform::Matrix toOrigin = platform::Matrix::translation(-bounds.x, -bounds.y);
    platform::Rectangle clip{0, 0, width, height};

    if (hasPixels(bitmap.get())) {
        // A pooled bitmap: drawn over in place, at its own size and position.
        bitmap->bitmapData()->draw(*object, toOrigin, {}, platform::BlendMode::Normal, clip, true);
        return bitmap;
    }
    auto data = std::make_shared<platform::BitmapData>(pixelSide(width), pixelSide(height), true, 0x00FF0000);
    data->draw(*object, toOrigin, {}, platform::BlendMode::Normal, clip, true);
    auto result = std::make_shared<platform::Bitmap>(data, platform::PixelSnapping::Auto, true);
    result->setX(roundHalfUp(object->x() + bounds.x));
    result->setY(roundHalfUp(object->y() + bounds.y));
    result->setRotation(object->rotation());
    return result;
}

nlohmann::json Tools::clone(const nlohmann::json& value) {
    // A decoded record owns all its members by value, so copying it copies every level.
    return nlohmann::json(value);
}

bool Tools::movieClipHasLabel(const platform::MovieClip* clip, std::string_view label) {
    if (clip == nullptr) {
        return false;
    }
    const auto& labels = clip->currentLabels();
    return std::any_of(labels.begin(), labels.end(), [&](const platform::FrameLabel& l) { return l.name == label; });
}

std::uint32_t Tools::getColorUint(std::string_view colour) {
    if (colour.empty()) {
        return 0;
    }
    // The first character may take several bytes of UTF-8.
    std::size_t i = 1;
    while (i < colour.size() && (static_cast<unsigned char>(colour[i]) & 0xC0) == 0x80) {
        ++i;
    }
    std::size_t end = i;
    while (end < colour.size() && std::isxdigit(static_cast<unsigned char>(colour[end])) != 0) {
        ++end;
    }
    // A 32-bit number keeps the last 8 digits.
    std::size_t begin = std::max(i, end >= 8 ? end - 8 : 0);
    std::uint32_t value = 0;
    std::from_chars(colour.data() + begin, colour.data() + end, value, 16);
    return value;
}

void Tools::replaceClip(platform::DisplayObject* oldObject, const std::shared_ptr<platform::DisplayObject>& newObject) {
    if (oldObject == nullptr || !newObject) {
        throw platform::Error("Tools.replaceClip : objet manquant");
    }
    if (oldObject == newObject.get()) {
        return;
    }
    newObject->setWidth(oldObject->width());
    newObject->setHeight(oldObject->height());
    newObject->setX(oldObject->x());
    newObject->setY(oldObject->y());
    if (platform::DisplayObjectContainer* parent = oldObject->parent()) {
        // The old object may be held by its parent only; keep it until the call is over.
        auto keep = oldObject->sharedFromThis();
        parent->addChild(newObject);
        parent->removeChild(oldObject);
    }
}

} // namespace framework
