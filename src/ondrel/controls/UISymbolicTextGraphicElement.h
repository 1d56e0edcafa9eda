#pragma once

#include "platform/display/Sprite.h"
#include "platform/geom/Rectangle.h"

#include <memory>
#include <optional>
#include <string>

namespace platform {
class Event;
class Loader;
} // namespace platform

namespace ondrel {

// The registry of named boxes that symbolic texts fit their pictures into, and a remote picture
// shown in such a box: the element keeps the box's size while the picture loads, so a line that
// holds it keeps its place.
class UISymbolicTextGraphicElement : public platform::Sprite {
public:
    // Stores the box (0, 0, maxWidth, maxHeight) under the key, replacing an earlier one.
    static void registerFormat(const std::string& key, double maxWidth, double maxHeight);
    // A copy of the registered box, or nothing for an unregistered key.
    static std::optional<platform::Rectangle> getFormatMaxSize(const std::string& key);

    // An unregistered key is refused ("Format '<key>' inconnu."). Only http(s) addresses are loaded;
    // any other address leaves the element empty.
    UISymbolicTextGraphicElement(const std::string& formatKey, const std::string& url);
    ~UISymbolicTextGraphicElement() override;

    // The box's size; where the box leaves a dimension unset (NaN), the loaded picture's.
    double boxWidth() const;
    double boxHeight() const;
    // Ignored: the box decides.
    void setWidth(double value) override;
    void setHeight(double value) override;

private:
    void onComplete(platform::Event& event);
    void onError(platform::Event& event);
    void stopListening();

    platform::Rectangle box_;
    std::shared_ptr<platform::Loader> loader_;
    std::shared_ptr<platform::DisplayObject> content_;
};

} // namespace ondrel
