#pragma once

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace app {

class CardGame;

// What the fight display asks of the duel screen: its cards, sides, scores, background and the hand-over to the
// match result screen and the next screens.
class IGameFightHost {
public:
    virtual ~IGameFightHost() = default;

    // 0 for the player's own real-time user id, else 1.
    virtual int getUserIndex(int userId) const = 0;
    // The fighting card of a side (0 own, 1 opponent), or null.
    virtual std::shared_ptr<CardGame> fightingCard(int side) const = 0;
    // `setScore` of the duel screen by side, with its sound and floating text when the value changes.
    virtual void setSideScore(int side, int value) = 0;
    virtual void changeFond(const std::string& frame) = 0;
    // The start of the fight: the waiting text, the VS text, the throw button and the dice box go, the emote layer
    // hides until the next round, and a tap on the own fighting card opens its preview again.
    virtual void onFightBegin() = 0;
    // An open card preview closes.
    virtual void closeCardPreview() = 0;
    // The match result: emotes, bench cards and their listeners, the music, the real-time delegate go; the screen
    // is emptied. Then `showMatchResult` puts the result screen in its place.
    virtual void clearForMatchResult() = 0;
    virtual void showMatchResult(const nlohmann::json& result) = 0;
};

} // namespace app
