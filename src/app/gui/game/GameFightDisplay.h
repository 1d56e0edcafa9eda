#pragma once

#include <nlohmann/json.hpp>

#include <array>
#include <memory>
#include <vector>

namespace platform {
class Bitmap;
class DisplayObject;
class DisplayObjectContainer;
class Tween;
} // namespace platform

namespace ondrel {
class UIGroup;
}

namespace app {

class Dice;
class IGameFightHost;

// The part of the duel screen that the sequencer drives once both players have thrown: both fighting cards side by
// side with both rows of fight dice, the round result, and the match result's hand-over. During the fight the
// screen's background group is drawn as one snapshot under a veil.
class GameFightDisplay : public std::enable_shared_from_this<GameFightDisplay> {
public:
    static constexpr double kDiceStep = 62.25;
    static constexpr double kDiceRowShift = 31.5;
    static constexpr double kDiceRowStep = 55.5;
    static constexpr double kDiceScale = 0.75;
    static constexpr double kDiceRevealDelay = 1.0;

    // `background` is the screen's background group (side overlays, timer, player block, veil); `veil` is hidden
    // except during the fight.
    GameFightDisplay(IGameFightHost& host, std::shared_ptr<ondrel::UIGroup> screen, double screenWidth,
                     std::shared_ptr<platform::DisplayObject> background,
                     std::shared_ptr<platform::DisplayObject> veil);
    ~GameFightDisplay();
    GameFightDisplay(const GameFightDisplay&) = delete;
    GameFightDisplay& operator=(const GameFightDisplay&) = delete;

    // Anim 16: fight look on, cards to their fight places, the dice groups hidden for a second, the opponent's dice
    // then the own ones.
    void displayRoundSequence(const nlohmann::json& args);
    // A fight die showing its face at once, appended to the side's group and list.
    std::shared_ptr<Dice> createDice(int side, int index, int face);
    void removeDice(int side, int index);
    // Null before the fight and after the round result.
    const std::vector<std::shared_ptr<Dice>>* getUiDiceList(int userId) const;
    std::shared_ptr<Dice> getUiDice(int userId, int index) const;
    void removeAllDice();
    // Anim 0: fight look off, both scores, the round result clip at the top centre.
    void displayRoundResult(const nlohmann::json& anim);
    // The next round takes the round result clip away (and the fight look when still on).
    void clearRound();
    // Anim 1: everything pending completes, the effects go, and the result screen takes the screen's place.
    void displayMatchResult(const nlohmann::json& anim);

    bool fightLook() const { return snapshot_ != nullptr; }
    const std::shared_ptr<platform::Bitmap>& snapshot() const { return snapshot_; }
    const std::shared_ptr<ondrel::UIGroup>& diceGroup(int side) const {
        return groups_[static_cast<std::size_t>(side)];
    }
    const std::shared_ptr<platform::DisplayObject>& roundResultClip() const { return roundClip_; }
    const nlohmann::json& matchResult() const { return matchResult_; }

private:
    void setFightLook(bool on);
    void placeDie(int side, int index, Dice& die) const;

    IGameFightHost* host_;
    std::weak_ptr<ondrel::UIGroup> screen_;
    double screenWidth_ = 0;
    std::shared_ptr<platform::DisplayObject> background_;
    std::shared_ptr<platform::DisplayObject> veil_;
    std::shared_ptr<platform::Bitmap> snapshot_;
    // Where the background stood while its snapshot shows (the screen keeps both alive).
    platform::DisplayObjectContainer* backgroundParent_ = nullptr;
    std::array<std::shared_ptr<ondrel::UIGroup>, 2> groups_;
    std::array<std::vector<std::shared_ptr<Dice>>, 2> lists_;
    bool hasDice_ = false;
    std::shared_ptr<platform::Tween> revealCall_;
    std::shared_ptr<platform::DisplayObject> roundClip_;
    nlohmann::json matchResult_;
};

} // namespace app
