#pragma once

#include "ondrel/containers/UIRenderer.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace platform {
class DisplayObject;
class MovieClip;
} // namespace platform

namespace app {

class Avatar;

// One row of a ranking (overall or league): rank band background, nickname, score or league points, position,
// avatar and friend icon. It takes no touch. Loaded avatars go into a cache shared by every ranking row, by source,
// which `garbageAvatars` frees when a ranking screen goes.
class RdrJoueurClassementList : public ondrel::UIRenderer {
public:
    static constexpr int kFrameOwnRow = 9;
    static constexpr int kFrameWaiting = 10;

    // The background frame of an entry (null: a row waiting for its entry) for the player of that id.
    static int backgroundFrame(const nlohmann::json* entry, std::int64_t playerId, bool ligues);
    static void garbageAvatars();
    static std::size_t cachedAvatars();

    RdrJoueurClassementList(double width, double height);
    ~RdrJoueurClassementList() override;

    const std::shared_ptr<platform::MovieClip>& clip() const { return clip_; }
    const std::shared_ptr<platform::DisplayObject>& friendIcon() const { return friendIcon_; }
    int frame() const { return frame_; }

protected:
    void onDataChange() override;

private:
    void showAvatar(const std::string& source);

    std::shared_ptr<platform::MovieClip> clip_;
    std::shared_ptr<platform::DisplayObject> avatarHolder_;
    std::shared_ptr<platform::DisplayObject> friendIcon_;
    int frame_ = kFrameWaiting;
};

} // namespace app
