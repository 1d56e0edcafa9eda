#pragma once

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace platform {
class DisplayObject;
class MovieClip;
} // namespace platform

namespace app {

class CardGame;
class GameAnim;
class IGameAnimHost;

// The sequencer's card and dice handlers: each turns one anim the server decided into a change on the duel screen
// (damage, heals, strength, badges, ability bars, dice lit, rolled, added or removed) with its clip, floating text and
// sound. They keep no state: what they change lives in the cards, the dice and the screen.
class GameAnimHandlers final {
public:
    GameAnimHandlers() = delete;

    // Installs every card and dice handler into the sequencer's table (ids 3 to 15 and 17 to 25), each under the id
    // of its name before the sequencer exchanges ids 3 and 22.
    static void install(GameAnim& sequencer, IGameAnimHost& host);

    // The floating text of a damage: the value, then one line per detail present and non-zero, each a line break, a
    // blank and the detail in parentheses (bonus, critical hit, explosion, dodge, absorbed amount).
    static std::string damageText(int value, const nlohmann::json& details);
    // The floating text of a heal: "+ 5", or the value alone when it is not positive.
    static std::string healText(int value);
    // The hit index of a strike (at most 5); an odd one strikes from the mirrored side.
    static int strikeIndex(const nlohmann::json& details);
    // The alteration's text: the ability's name with every "[VALUE]" replaced (empty for an unknown ability).
    static std::string alterationText(const nlohmann::json& ability, int value);
    // Whether an alteration of `value` for that ability is a bonus (else a malus).
    static bool alterationIsBonus(const nlohmann::json* ability, int value);

private:
    static void damage(GameAnim& sequencer, IGameAnimHost& host, const nlohmann::json& anim, bool strike);
    static void activate(GameAnim& sequencer, IGameAnimHost& host, const nlohmann::json& anim);
    static void alterationAdd(GameAnim& sequencer, IGameAnimHost& host, const nlohmann::json& anim);
    static void resetOwnerDice(IGameAnimHost& host, const CardGame& card, bool clearUsed);
    // A pooled effect clip placed on the screen at (x, y), played by the effect registry.
    static std::shared_ptr<platform::MovieClip> playClip(const std::string& name, double x, double y, double scaleX = 1,
                                                         double scaleY = 1);
    // The card's clip moves 5 px down and 5 px to one side in 0.1 s, then back.
    static void shake(const CardGame& card, bool left);
};

} // namespace app
