#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <string_view>

namespace platform {
class Bitmap;
class DisplayObject;
class MovieClip;
} // namespace platform

namespace framework {

// Rasterising of display objects, deep copies of decoded records and small display helpers.
class Tools final {
public:
    Tools() = delete;

    // A new smoothed bitmap over new transparent pixels of width x height (fractions dropped), with the
    // object drawn into them in its own coordinates. Throws platform::Error for a missing object or a
    // size the pixels cannot have (not above 0, not finite, too many pixels).
    static std::shared_ptr<platform::Bitmap> createBitmap(const platform::DisplayObject* object, double width,
                                                          double height);

    // A picture of the object as it draws now. Without a bitmap (or with one whose pixels are missing or
    // disposed) it makes new transparent pixels over the object's own bounds, each side taken up to the
    // next whole pixel, and returns a new smoothed bitmap placed where those bounds lie in the parent,
    // to the nearest whole pixel, turned as the object is. With a bitmap it draws the object over what
    // the bitmap's pixels hold, at their size, and returns the same bitmap where it stands. Throws
    // platform::Error for a missing object, or when new pixels are needed and the bounds are empty or
    // too large.
    static std::shared_ptr<platform::Bitmap> convertToBitmap(const platform::DisplayObject* object,
                                                             std::shared_ptr<platform::Bitmap> bitmap = nullptr);

    // A copy of a decoded record at every depth: changing the copy never changes the source.
    static nlohmann::json clone(const nlohmann::json& value);

    // Whether one of the clip's frame labels has that name. False for a missing clip.
    static bool movieClipHasLabel(const platform::MovieClip* clip, std::string_view label);

    // The hexadecimal digits after the text's first character as a number ("#ff8000" gives 0xFF8000);
    // reading stops at the first other character, no digit gives 0, and only the last 8 digits count.
    static std::uint32_t getColorUint(std::string_view colour);

    // The new object takes the old one's width, height, x and y; when the old one has a parent, the
    // new one joins it on top of its children and the old one leaves it. Throws platform::Error for a
    // missing object; replacing an object by itself changes nothing.
    static void replaceClip(platform::DisplayObject* oldObject,
                            const std::shared_ptr<platform::DisplayObject>& newObject);
};

} // namespace framework
