#pragma once

#include <nlohmann/json.hpp>

#include <memory>
#include <vector>

namespace platform {
class Bitmap;
class DisplayObject;
class DisplayObjectContainer;
class Event;
class Tween;
} // namespace platform

namespace ondrel {
class UIGroup;
}

namespace app {

class BtnSmall;
class Dice;
class IGameDiceHost;

// The dice phase of the duel screen: the dice box (a row of the phase's dice and the throw button), the player's
// choice of dice to keep, "playDice" / "validDice", and the server's "diceResult". The server decides every face
// and how many throws remain; the box only shows them. The box lives from its creation to the start of the fight.
class GameDicePhase : public std::enable_shared_from_this<GameDicePhase> {
public:
    static constexpr const char* LISTENER_GROUP = "gameinterface_dice";
    static constexpr double kButtonWidth = 200;
    // Staggered rows of three: the first row half a die to the right of the second.
    static constexpr double kColumnStep = 83;
    static constexpr double kRowShift = 42;
    static constexpr double kRowStep = 74;
    static constexpr double kVsFadeSeconds = 1.25;
    static constexpr double kBoxDelaySeconds = 0.5;

    GameDicePhase(IGameDiceHost& host, std::shared_ptr<platform::DisplayObjectContainer> screen, double screenWidth);
    ~GameDicePhase();
    GameDicePhase(const GameDicePhase&) = delete;
    GameDicePhase& operator=(const GameDicePhase&) = delete;

    // A "choiceCard" / "choiceCardDef" with "dice_result": the overlays go, the VS text fades in over 1.25 s, then
    // both fighting cards take their dice-phase places and the box follows 0.5 s later.
    void open(const nlohmann::json& choice);
    // The first throw of "choiceCard" / "choiceCardDef": the box with "user_nb_dice" dice that stop on the faces of
    // "dice_result", its top at `top` (the own fighting card's height + 10). A box already there is replaced.
    void createDicePlaygroundEnd(const nlohmann::json& choice, double top);
    // The same after `delay` seconds (the VS text's wait); the end of the round before then cancels it.
    void createDicePlaygroundEndAfter(double delay, const nlohmann::json& choice, double top);
    // A phase die placed for its index, rolling, shown after its delay.
    std::shared_ptr<Dice> createDiceToPlay(int index, bool active);
    // The throw button: "validDice" when every die is kept, else "playDice"; the dice not kept roll.
    void throwDice();
    // "diceResult": throws left, stock and the new faces (-1 leaves a die as it is). Without a box: nothing.
    void onDiceResult(const nlohmann::json& result);
    // The start of the fight, or the next round's parameters: the box, its dice, their listeners and the button go,
    // with whatever of the opening is still to come.
    void destroyBox();

    bool hasBox() const { return box_ != nullptr; }
    const std::shared_ptr<ondrel::UIGroup>& box() const { return box_; }
    const std::vector<std::shared_ptr<Dice>>& dice() const { return dice_; }
    const std::shared_ptr<BtnSmall>& button() const { return button_; }
    const std::shared_ptr<platform::DisplayObject>& rerollIcon() const { return icon_; }
    bool allKept() const;
    int throwsLeft() const { return throwsLeft_; }
    int rerollStock() const { return stock_; }
    int rollingCount() const { return rolling_; }
    const nlohmann::json& faces() const { return faces_; }

private:
    void onDiceChange(platform::Event& event);
    void updateButton();
    void onDiceStop();
    void showButton();
    void afterVs(const nlohmann::json& choice);

    IGameDiceHost* host_;
    std::weak_ptr<platform::DisplayObjectContainer> screen_;
    double screenWidth_ = 0;
    std::shared_ptr<ondrel::UIGroup> box_;
    std::shared_ptr<ondrel::UIGroup> row_;
    std::shared_ptr<BtnSmall> button_;
    std::shared_ptr<platform::DisplayObject> icon_;
    std::shared_ptr<platform::Tween> buttonCall_;
    std::shared_ptr<platform::Tween> boxCall_;
    std::shared_ptr<platform::Tween> vsTween_;
    std::vector<std::shared_ptr<Dice>> dice_;
    nlohmann::json faces_ = nlohmann::json::array();
    double labelFont_ = 0;
    int throwsLeft_ = 0;
    int stock_ = 0;
    int rolling_ = 0;
    bool lastThrow_ = false;
};

} // namespace app
