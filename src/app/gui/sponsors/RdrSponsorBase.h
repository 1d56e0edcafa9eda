#pragma once

#include "ondrel/containers/UIRenderer.h"

#include <memory>
#include <vector>

namespace platform {
class DisplayObject;
class Sprite;
} // namespace platform

namespace app {

// A deck row: a black band, the row background (grey for an owned deck, green for one to discover), the deck icon,
// the deck's name and, for an owned deck, its three objectives (a gold star when reached, else the progress and
// "/" target); for a deck not owned, the "_DECOUVRIR" label.
class RdrSponsorBase : public ondrel::UIRenderer {
public:
    // The objectives of a deck record's "stars", in drawing order.
    static constexpr const char* kObjectives[] = {"challenges", "evolutions", "competences"};

    RdrSponsorBase(double pWidth, double pHeight);

    const std::shared_ptr<platform::DisplayObject>& background() const { return background_; }
    const std::shared_ptr<platform::DisplayObject>& icon() const { return icon_; }
    const std::shared_ptr<platform::DisplayObject>& title() const { return title_; }
    const std::shared_ptr<platform::DisplayObject>& label() const { return label_; }
    const std::shared_ptr<platform::Sprite>& objectives() const { return objectives_; }

    // A deck's "possede": true, or a number other than 0.
    static bool owned(const nlohmann::json& deck);

protected:
    void onDataChange() override;

private:
    void drawObjectives(const nlohmann::json& stars);

    std::shared_ptr<platform::DisplayObject> background_;
    std::shared_ptr<platform::DisplayObject> icon_;
    std::shared_ptr<platform::DisplayObject> title_;
    std::shared_ptr<platform::DisplayObject> label_;
    std::shared_ptr<platform::Sprite> objectives_;
};

} // namespace app
