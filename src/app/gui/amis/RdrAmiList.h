#pragma once

#include "ondrel/containers/UIRenderer.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>

namespace platform {
class DisplayObject;
class Event;
class MovieClip;
} // namespace platform

namespace app {

class Avatar;
class BtnSmall;
class StatsAmi;

// One friend in a list: the friend art with the nickname, the level, the online state, the avatar, the network's
// mark and the detail button. The challenge and request rows add their buttons in afficheResteJoueur. Every row
// shares one detail popup, made on first use and forgotten when any row goes.
class RdrAmiList : public ondrel::UIRenderer {
public:
    RdrAmiList(double width, double height);
    ~RdrAmiList() override;

    std::shared_ptr<platform::DisplayObject> txtPseudo;
    std::shared_ptr<BtnSmall> btnBase;

    // Builds the art once, fills the common fields, then the subclass's part.
    void afficheJoueur();
    const std::shared_ptr<platform::MovieClip>& clip() const { return clip_; }
    const std::shared_ptr<platform::DisplayObject>& fbMark() const { return fbMark_; }
    // What the avatar shows: "avatar", else "avatarPortail".
    const std::string& avatarSource() const { return avatarSource_; }
    const std::shared_ptr<Avatar>& avatar() const { return avatar_; }
    static std::string avatarSourceOf(const nlohmann::json& row);
    // An avatar widget in the place of the art's "clip_avatar" holder, centred over it, at that size (NaN: the
    // holder's); at the art's top left, over the rest, when the art has no holder.
    static std::shared_ptr<Avatar> replaceAvatarHolder(platform::MovieClip& art, double width, double height);
    // The frame of "clip_connecte": 1 online, 3 online on the real-time server, 2 offline.
    int connecteFrame() const;

    // The shared detail popup, when it exists.
    static const std::shared_ptr<StatsAmi>& detail();
    // Removes it from the popup layer and forgets it with its cache.
    static void forgetDetail();

protected:
    virtual void initJoueur();
    virtual void afficheBaseJoueur();
    virtual void afficheResteJoueur() {}
    // The row button: the friend's detail.
    virtual void onClick(platform::Event& event);
    void onDataChange() override;
    void onDestroy() override;
    // The accept and decline buttons (90 x 80, icons at 70 x 70) at the row's right end: the row button becomes the
    // accept button (onClick), the decline button, given back, calls onRefuse.
    std::shared_ptr<BtnSmall> addAnswerButtons(std::function<void()> onRefuse);

    bool built() const { return clip_ != nullptr; }

private:
    std::shared_ptr<platform::MovieClip> clip_;
    std::shared_ptr<platform::DisplayObject> fbMark_;
    std::shared_ptr<Avatar> avatar_;
    std::string avatarSource_;
    std::string shownText_;
};

} // namespace app
