#pragma once

#include <nlohmann/json.hpp>

namespace app {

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
};

} // namespace app
