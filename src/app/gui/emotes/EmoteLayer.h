#pragma once

#include "ondrel/containers/UIGroup.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>

namespace platform {
class DisplayObject;
class Event;
class Sprite;
class Tween;
} // namespace platform

namespace app {

class EmoteChooser;

// The duel screen's emote layer (in the application's "popup" layer): the emote button with its chooser and
// backdrop, the cool-down after sending (the sent emote's "delai", as the server counts it; 3 s for an emote
// without one), and the bubbles that the server sends back ("receiveEmote").
class EmoteLayer : public ondrel::UIGroup {
public:
    static constexpr double kCoolDownMs = 3000;
    // The cool-down after sending the emote: its record's "delai" when that is a positive number of ms.
    static double coolDownOf(int emoteId);
    static constexpr const char* LISTENER_GROUP = "emotesChooser";

    struct Setup {
        double width = 0;
        double height = 0;
        // The player block's top and y on the screen.
        double playerBlockTop = 0;
        // The duel's first player id and the client's own real-time user id (-1 for a spectator's screen).
        int firstPlayerId = 0;
        int ownUserId = -1;
        // "sendEmote" [id] to the duel's game module.
        std::function<void(const nlohmann::json& params)> send;
    };

    explicit EmoteLayer(Setup setup);

    // Opens or closes the chooser; within the cool-down it only plays "_clic".
    void toggle();
    // "receiveEmote": a bubble over the sender's side, after "delay" ms or 0.5 s (first player) / 2.5 s.
    void receiveEmote(const nlohmann::json& data);
    // The match result: the chooser is destroyed and the bubbles go.
    void clear();

    bool hasButton() const { return button_ != nullptr; }
    const std::shared_ptr<platform::Sprite>& button() const { return button_; }
    const std::shared_ptr<EmoteChooser>& chooser() const { return chooser_; }
    const std::shared_ptr<platform::Sprite>& backdrop() const { return backdrop_; }
    bool chooserOpen() const;
    bool coolingDown() const;

protected:
    void onDestroy() override;

private:
    void onChoose(platform::Event& event);
    void closeChooser();
    void endCoolDown();

    Setup setup_;
    std::shared_ptr<platform::Sprite> backdrop_;
    std::shared_ptr<platform::Sprite> button_;
    std::shared_ptr<EmoteChooser> chooser_;
    std::shared_ptr<platform::Tween> coolDownCall_;
    std::shared_ptr<bool> life_ = std::make_shared<bool>(true);
    double sentAt_ = -1;
    double coolDownMs_ = kCoolDownMs;
    bool listening_ = false;
};

} // namespace app
