#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <vector>

namespace platform {
class DisplayObjectContainer;
}

namespace app {

class CardGame;
class Dice;

// What the duel sequencer asks of the duel screen it serves. The anims act on cards, dice and scores only
// through these operations; the duel screen implements them.
class IGameAnimHost {
public:
    virtual ~IGameAnimHost() = default;

    // Anim 16: both fighting cards side by side and both rows of fight dice ({"user_dice_res", "opp_dice_res"}).
    virtual void displayRoundSequence(const nlohmann::json& args) = 0;
    // Anim 0: the scores and the round result clip.
    virtual void displayRoundResult(const nlohmann::json& anim) = 0;
    // Anim 1: the duel is cleared and the match result shown, with this anim object as the result.
    virtual void displayMatchResult(const nlohmann::json& anim) = 0;
    // Anim 2: the score of the side of `userId`.
    virtual void setScore(int userId, int value) = 0;
    // Anim 26: the reroll stock, when the screen shows one.
    virtual void setRelance(int value) = 0;
    // Every frame, after the sequencer's own step: the turn timer's update.
    virtual void manageTimer() {}

    // The card and dice handlers find what they act on through these; a host without cards or dice finds none.
    // 0 for the player's own real-time user id, else 1.
    virtual int getUserIndex(int /*userId*/) const { return 0; }
    virtual std::shared_ptr<CardGame> getUiCard(const nlohmann::json& /*cardId*/) const { return nullptr; }
    // The fight dice of the side of `userId`, or null outside the fight.
    virtual const std::vector<std::shared_ptr<Dice>>* getUiDiceList(int /*userId*/) const { return nullptr; }
    virtual std::shared_ptr<Dice> getUiDice(int /*userId*/, int /*index*/) const { return nullptr; }
    // A fight die showing `face`, appended to the side's row (null outside the fight).
    virtual std::shared_ptr<Dice> createDice(int /*side*/, int /*index*/, int /*face*/) { return nullptr; }
    // Takes the die out of its row; the side's later dice move down one index.
    virtual void removeDice(int /*side*/, int /*index*/) {}
    // Turns the view to a player's side: the product shows both sides at once, so nothing moves.
    virtual void switchUserSide(std::int32_t /*userId*/) {}
};

} // namespace app
