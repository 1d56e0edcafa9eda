#pragma once

#include "ondrel/containers/UIGroup.h"

#include <memory>
#include <string>

namespace platform {
class DisplayObjectContainer;
class Sprite;
class Tween;
} // namespace platform

namespace ondrel {
class UIBitmap;
}

namespace app {

// One emote picture, in the chooser's fan or as a bubble over the player block. Its position is the bottom centre
// of the picture. A bubble is destroyed when it leaves the screen after its 2500 ms.
class Emote : public ondrel::UIGroup {
public:
    static constexpr double kSize = 200;
    static constexpr double kShownSeconds = 2.5;

    // The picture of the emote table's record for `id`, from the server's images.
    explicit Emote(int id);

    int id() const { return id_; }
    // A tap zone with a hand cursor (an almost transparent ellipse over the picture).
    void setClickable(bool on);
    bool clickable() const { return hitZone_ != nullptr; }
    // Placed at (x, y) flat, added to the parent; after `delay` seconds it opens with its sound and, 2500 ms later,
    // leaves the parent and is destroyed. No parent: nothing.
    void start(const std::shared_ptr<platform::DisplayObjectContainer>& parent, double x, double y, double delay);
    bool opened() const { return opened_; }
    const std::shared_ptr<ondrel::UIBitmap>& picture() const { return picture_; }
    // The picture's address: the image root, "emotes/", the file name (each segment escaped and no "." or ".."
    // segment, so it stays below that folder) and its version.
    static std::string pictureUrl(const nlohmann::json& record);

protected:
    void onDestroy() override;

private:
    void open();
    void close();

    int id_ = 0;
    std::string sound_;
    std::shared_ptr<ondrel::UIBitmap> picture_;
    std::shared_ptr<platform::Sprite> hitZone_;
    std::shared_ptr<platform::Tween> openCall_;
    std::shared_ptr<platform::Tween> timer_;
    std::shared_ptr<bool> life_ = std::make_shared<bool>(true);
    bool opened_ = false;
};

} // namespace app
