/*
 * Carries out the card and dice animations of a duel from JSON records. install() fills the
 * sequencer's table with one lambda per animation id; a lambda finds its card or die through the
 * host, drops the record quietly when a needed field or object is absent, then changes the object
 * and adds a clip, a sound or a floating text. Effect clips come from ClipPoolMgr and run under
 * GameAnimMcMgr, whose screen also serves as the coordinate space for placing them. Dice carry the
 * link between records: activate() marks them used and lights them, and the later reset and end
 * records undo this through resetOwnerDice().
 */
#include "app/gui/game/GameAnimHandlers.h"

#include "app/core/AggregatsMgr.h"
#include "app/core/ClipPoolMgr.h"
#include "app/core/TxtMgr.h"
#include "app/defines/CardDef.h"
#include "app/gui/cards/CardGame.h"
#include "app/gui/game/Dice.h"
#include "app/gui/game/GameAnim.h"
#include "app/gui/game/GameAnimMcMgr.h"
#include "app/gui/game/GameRecord.h"
#include "app/gui/game/GameSound.h"
#include "app/gui/game/IGameAnimHost.h"
#include "framework/i18n/Translator.h"
#include "platform/core/JsonText.h"
#include "platform/core/Log.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/MovieClip.h"
#include "platform/tween/Tween.h"

#include <algorithm>
#include <optional>
#include <random>

namespace app {

namespace {

// The face lit by the ANIM_USER_ACTIVE_GRIFFE handler on dice that are still unused.
constexpr int kAttackFace = 3;
// Extra distance to the right of the card's right edge for the flipped strike clip, which extends
// leftwards from its x.
constexpr double kMirroredShift = 140;
constexpr double kShake = 5;
constexpr double kShakeSeconds = 0.1;
// A count of frames, unlike the other delays and durations here: activate() passes true as the
// last argument of delayedCall for it.
constexpr int kGlowDelayFrames = 10;

// The record's "time" is in milliseconds while tweens take seconds: 250 gives 0.25. A missing or
// negative time gives 0.
double seconds(const nlohmann::json& anim) {
    return std::max(GameRecord::intOr(anim, "time", 0), 0) / 1000.0;
}

// The card an anim names with its `value`, or null when a field is missing or no card has that id.
std::shared_ptr<CardGame> cardOf(IGameAnimHost& host, const nlohmann::json& anim, bool needsValue = true) {
    // With needsValue left true, a non-null card also proves that "value" reads as an integer, so
    // callers dereference intOf(anim, "value") without a test. A handler that passes false has to
    // test the value itself.
    if (!anim.contains("card_id") || (needsValue && !GameRecord::intOf(anim, "value"))) {
        return nullptr;
    }
    return host.getUiCard(anim["card_id"]);
}

// Both the user id and the die's index are required; without either the result is null and the
// host is not asked.
std::shared_ptr<Dice> dieOf(IGameAnimHost& host, const nlohmann::json& anim) {
    auto user = GameRecord::intOf(anim, "user_id");
    auto index = GameRecord::intOf(anim, "dice_index");
    if (!user || !index) {
        return nullptr;
    }
    return host.getUiDice(*user, *index);
}

// Accepts an integer, another JSON number, or a string that starts with one: 12, "12" and "12a"
// all give 12, because stoi stops at the first character it cannot use. Text without a leading
// number or out of int range throws inside and gives nullopt, as do booleans, null, arrays and
// objects.
std::optional<int> intValue(const nlohmann::json& value) {
    if (value.is_number_integer()) {
        return value.get<int>();
    }
    if (value.is_number()) {
        return platform::JsonText::whole<int>(value);
    }
    if (value.is_string()) {
        try {
            return std::stoi(value.get<std::string>());
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

// Measures in the screen's own coordinates, the space in which playClip() places its clips.
// Without a screen the target is measured against a null reference.
platform::Rectangle boundsOnScreen(const platform::DisplayObject& target) {
    auto screen = GameAnimMcMgr::screen();
    return target.getBounds(screen ? screen.get() : nullptr);
}

// Shrinks to nothing (or grows from nothing to its scale) horizontally around its centre over `duration`.
void squeeze(const std::shared_ptr<platform::DisplayObject>& target, double duration, bool grow,
             std::function<void()> done = {}) {
    // Scale, width and x are read before anything changes, since the width collapses as soon as
    // the scale is set to 0.
    const double scale = target->scaleX();
    const double width = target->width();
    const double left = target->x();
    if (grow) {
        // Moving x by half the width keeps the centre still while the scale changes. A target at x
        // 100 and 60 wide starts at x 130 with no width, then spreads back to x 100.
        target->setScaleX(0);
        target->setX(left + width / 2);
        platform::Tween::to(target, duration,
                            {.properties = {{"scaleX", scale}, {"x", left}}, .onComplete = std::move(done)});
    } else {
        // The target is left at scale 0 on its centre line and stays in its parent; taking it away
        // is up to `done`.
        platform::Tween::to(target, duration,
                            {.properties = {{"scaleX", 0}, {"x", left + width / 2}}, .onComplete = std::move(done)});
    }
}

// One engine, seeded on first use and kept for the life of the program. It only picks the side of
// a shake, so a small generator is enough.
std::minstd_rand& randomSide() {
    static std::minstd_rand engine(std::random_device{}());
    return engine;
}

} // namespace

std::string GameAnimHandlers::damageText(int value, const nlohmann::json& details) {
    std::string text = std::to_string(value);
    // A record without "args" arrives here as null JSON and gives the bare number.
    if (!details.is_object()) {
        return text;
    }
    const auto line = [&text](const std::string& detail) { text += "\n (" + detail + ")"; };
    // to_string already writes the minus sign, so just the plus is added by hand: a bonus of 3
    // becomes "(+3)", one of -2 becomes "(-2)".
    if (const int bonus = GameRecord::intOr(details, "bonus", 0); bonus != 0) {
        line((bonus > 0 ? "+" : "") + std::to_string(bonus));
    }
    if (GameRecord::truthy(details, "critic")) {
        line(framework::Translator::tr("_DMG_CRITIC", "Critique !"));
    }
    if (GameRecord::truthy(details, "explosion")) {
        line(framework::Translator::tr("_DMG_EXPLOSION", "Explosion !"));
    }
    if (GameRecord::truthy(details, "esquive")) {
        line(framework::Translator::tr("_ESQUIVE", "Esquive !"));
    }
    if (const int absorb = GameRecord::intOr(details, "absorb", 0); absorb != 0) {
        std::string absorbed = framework::Translator::tr("_ABSORB", "Absorbe {X}");
        const std::string amount = std::to_string(absorb);
        // The search goes on behind the inserted number, so replaced text is not scanned again.
        // The 3 is the length of "{X}": with 7 absorbed, "Absorbe {X}" becomes "Absorbe 7".
        for (auto at = absorbed.find("{X}"); at != std::string::npos; at = absorbed.find("{X}", at + amount.size())) {
            absorbed.replace(at, 3, amount);
        }
        line(absorbed);
    }
    return text;
}

std::string GameAnimHandlers::healText(int value) {
    return value > 0 ? "+ " + std::to_string(value) : std::to_string(value);
}

int GameAnimHandlers::strikeIndex(const nlohmann::json& details) {
    // A missing "nb" counts as 0, an unmirrored hit. The cap is itself odd, so an nb of 5, 6 or 9
    // gives 5 and a mirrored hit. There is no lower bound: a negative nb comes back unchanged.
    return std::min(details.is_object() ? GameRecord::intOr(details, "nb", 0) : 0, 5);
}

std::string GameAnimHandlers::alterationText(const nlohmann::json& ability, int value) {
    if (!ability.is_object() || !ability.contains("id_nom")) {
        return {};
    }
    std::string text = TxtMgr::getText(ability["id_nom"]);
    const std::string amount = std::to_string(value);
    // Same scheme as for the absorbed amount, with 7 as the length of "[VALUE]". Several markers
    // in one name are all filled with the same number.
    for (auto at = text.find("[VALUE]"); at != std::string::npos; at = text.find("[VALUE]", at + amount.size())) {
        text.replace(at, 7, amount);
    }
    return text;
}

bool GameAnimHandlers::alterationIsBonus(const nlohmann::json* ability, int value) {
    // A true result therefore proves that the ability pointer is not null, which alterationAdd()
    // relies on when it reads the slug.
    if (value <= 0 || ability == nullptr || !ability->is_object()) {
        return false;
    }
    const auto color = GameRecord::intOf(*ability, "force_color");
    // An ability without an integer "force_color" counts as a malus even when the value is
    // positive.
    return color && (*color == 0 || *color == 1);
}

std::shared_ptr<platform::MovieClip> GameAnimHandlers::playClip(const std::string& name, double x, double y,
                                                                double scaleX, double scaleY) {
    // The cast gives null both when the pool returns nothing and when the object is not a
    // MovieClip; the effect is then skipped and the caller carries on.
    auto clip = std::dynamic_pointer_cast<platform::MovieClip>(ClipPoolMgr::getClips(name, true));
    if (!clip) {
        return nullptr;
    }
    // A pooled clip still has the scale, alpha and position of its last use, so each of them is
    // set again before it plays.
    clip->setScaleX(scaleX);
    clip->setScaleY(scaleY);
    clip->setAlpha(1);
    clip->setX(x);
    clip->setY(y);
    // The clip is passed both as the animation and as the object on display, so GameAnimMcMgr
    // removes it from the screen and releases it when it ends. Callers may ignore the returned
    // pointer.
    GameAnimMcMgr::startAnim(clip, clip, true);
    return clip;
}

void GameAnimHandlers::shake(const CardGame& card, bool left) {
    auto mc = card.getMc();
    if (!mc) {
        return;
    }
    // The resting position is copied into the callback, so the second tween returns to exact
    // coordinates instead of reversing an offset.
    const double x = mc->x();
    const double y = mc->y();
    std::weak_ptr<platform::DisplayObject> weak = mc;
    platform::Tween::to(
        mc, kShakeSeconds,
        {.properties = {{"x", x + (left ? -kShake : kShake)}, {"y", y + kShake}}, .onComplete = [weak, x, y] {
             // The return move is skipped if the clip was destroyed during the first one.
             if (auto back = weak.lock()) {
                 platform::Tween::to(back, kShakeSeconds, {.properties = {{"x", x}, {"y", y}}});
             }
         }});
}

// Shared by both damage ids; `strike` selects the clip, the sound and how the side is chosen. The
// card's damage is set first, then the effect is placed on the card's bounds, the text is
// launched, and the shake ends the sequence.
void GameAnimHandlers::damage(GameAnim& sequencer, IGameAnimHost& host, const nlohmann::json& anim, bool strike) {
    auto card = cardOf(host, anim);
    if (!card) {
        return;
    }
    const int value = *GameRecord::intOf(anim, "value");
    // Null JSON stands in for missing "args"; strikeIndex() and damageText() both read it as
    // having no details.
    const nlohmann::json details = anim.contains("args") ? anim["args"] : nlohmann::json();
    card->setDamage(value, seconds(anim));
    const auto bounds = boundsOnScreen(*card);
    bool left = false;
    if (strike) {
        // Consecutive hits come from alternating sides.
        const bool mirrored = strikeIndex(details) % 2 != 0;
        if (mirrored) {
            // A horizontal scale of -1 flips the clip around its x, so the anchor lies beyond the
            // right edge: a card at x 200 and 100 wide puts it at 440.
            playClip("fxDegatCoup1", bounds.x + bounds.width + kMirroredShift, bounds.y, -1);
        } else {
            playClip("fxDegatCoup1", bounds.x, bounds.y);
        }
        GameSound::play("_epee_arena");
        // The card gives way from the blow: a mirrored hit comes from the right and pushes it
        // left, a plain one pushes it right.
        left = mirrored;
    } else {
        playClip("fxDegat", bounds.x + bounds.width / 2, bounds.y + bounds.height / 2);
        GameSound::play("_punch_arena");
        // This hit has no side of its own, so the shake's direction is drawn at random with equal
        // chances.
        left = std::bernoulli_distribution(0.5)(randomSide());
    }
    // Absorption adds its clip and sound to those of the hit and does not replace them.
    if (details.is_object() && GameRecord::intOr(details, "absorb", 0) != 0) {
        playClip("fxAbsorb", bounds.x + bounds.width / 2, bounds.y + bounds.height / 2);
        GameSound::play("_bouclier_absorb_arena");
    }
    // The time goes in here as the record's raw number, whereas setDamage() above received it
    // converted to seconds.
    sequencer.launchTxtClipValueAnim(card, GameRecord::intOr(anim, "time", 0), damageText(value, details),
                                     "clipTxtDegats");
    if (!strike) {
        GameSound::play("_punch_arena");
    }
    shake(*card, left);
}

// Covers the whole row of the card's owner, not just the dice this card lit. With clearUsed the
// dice can be matched by activate() again; without it they lose their light but stay spent.
void GameAnimHandlers::resetOwnerDice(IGameAnimHost& host, const CardGame& card, bool clearUsed) {
    if (const auto* dice = host.getUiDiceList(card.getOwnerID())) {
        for (const auto& die : *dice) {
            if (clearUsed) {
                die->used = false;
            }
            die->setState(Dice::STATE_NORMAL);
        }
    }
}

// Switches to the owner's side, lights the dice that pay for the ability and starts the ability's
// glow a few frames later. The record's "value" is the index of the ability on the card.
void GameAnimHandlers::activate(GameAnim& /*sequencer*/, IGameAnimHost& host, const nlohmann::json& anim) {
    auto card = cardOf(host, anim);
    if (!card) {
        return;
    }
    const int index = *GameRecord::intOf(anim, "value");
    const int owner = card->getOwnerID();
    // Index -1 names no ability: the side is switched and neither dice nor glow change.
    if (index == -1) {
        host.switchUserSide(owner);
        return;
    }
    auto args = card->getActivationArgs(index);
    host.switchUserSide(owner);
    // An ability without activation faces ends here, so it gets no glow either.
    if (!args.activation.is_array() || args.activation.empty()) {
        return;
    }
    std::size_t found = 0;
    if (const auto* dice = host.getUiDiceList(owner)) {
        // Each wanted face takes the first unused die showing it and marks it used at once, so a
        // repeated face needs a second die. Wanted faces 2, 2, 5 on dice 2, 5, 2, 2 take the
        // first, the third and then the second die; the fourth stays free.
        for (const auto& face : args.activation) {
            const auto wanted = intValue(face);
            if (!wanted) {
                // An unreadable face is passed over but still counts in activation.size(), so it
                // shows up as a shortfall below.
                continue;
            }
            for (const auto& die : *dice) {
                if (!die->used && die->caract() == *wanted) {
                    die->used = true;
                    die->setState(Dice::STATE_BRIGHTNESS);
                    ++found;
                    break;
                }
            }
        }
    }
    // Too few dice is reported and nothing more: those already found stay lit and used, and the
    // glow still starts.
    if (found < args.activation.size()) {
        platform::Log::error("GameAnimHandlers: ability {} of card {} found {} of its {} dice", index,
                             anim["card_id"].dump(), found, args.activation.size());
    }
    std::weak_ptr<CardGame> weak = card;
    platform::Tween::delayedCall(
        card, kGlowDelayFrames,
        [weak, slot = args.slot, nb = args.nb] {
            if (auto glowing = weak.lock()) {
                glowing->setActivationGlow(slot, nb);
            }
        },
        true);
}

// Puts the badge on the card first, then plays the bonus or malus effect over the card, and half a
// second later shows the ability's text beside the badge.
void GameAnimHandlers::alterationAdd(GameAnim& /*sequencer*/, IGameAnimHost& host, const nlohmann::json& anim) {
    auto card = cardOf(host, anim);
    if (!card || !anim.contains("args")) {
        return;
    }
    const int value = *GameRecord::intOf(anim, "value");
    // "args" may be a number or a numeric string; anything unreadable becomes ability id 0 and the
    // animation goes on with it.
    const int abilityId = intValue(anim["args"]).value_or(0);
    auto badge = card->addAlteration(value, abilityId);
    const auto ability = AggregatsMgr::getCapaById(abilityId);
    const bool bonus = alterationIsBonus(ability.get(), value);
    std::string clipName = "fxMalus";
    const char* label = "txt_alteration_malus";
    if (bonus) {
        GameSound::play("_bonus_arena");
        label = "txt_alteration_bonus";
        // Reading through `ability` is allowed here because `bonus` is true only for a non-null
        // ability object.
        clipName = ability->value("slug", "") == "bouclier" ? "fxBouclierMagic" : "fxBonus";
    } else {
        GameSound::play("_malus_arena");
    }
    // On a tiny card the effect shrinks by the ratio of the tiny width to the base width, so that
    // it keeps its proportion to the card.
    const bool token = card->size() == CardDef::CARD_SIZE_TINY;
    const double scale = token ? CardDef::CARD_SIZE_INFOS[CardDef::CARD_SIZE_TINY].width /
                                     CardDef::CARD_SIZE_INFOS[CardDef::CARD_SIZE_BASE].width
                               : 1;
    const auto bounds = boundsOnScreen(*card);
    playClip(clipName, bounds.x + bounds.width / 2, bounds.y + bounds.height / 2, scale, scale);
    // The text is placed against the badge, so without one there is nowhere to put it; tiny cards
    // go without text as well.
    if (!badge || token) {
        return;
    }
    // This clip is not handed to GameAnimMcMgr, so the fade's callback below has to take it off
    // the screen and release it.
    auto text = std::dynamic_pointer_cast<platform::MovieClip>(ClipPoolMgr::getClips("clipTxtAlteration", true));
    if (!text) {
        return;
    }
    text->gotoAndStop(std::string_view(label));
    CardBaseMc::setFieldText(CardBaseMc::child(text.get(), "txt").get(),
                             alterationText(ability ? *ability : nlohmann::json(), value));
    std::weak_ptr<platform::MovieClip> weakText = text;
    std::weak_ptr<platform::MovieClip> weakBadge = badge;
    // The badge is measured when the text appears, not when the record is handled, so a card that
    // moved in between still has its text beside it.
    platform::Tween::delayedCall(card, 0.5, [weakText, weakBadge] {
        auto shown = weakText.lock();
        auto at = weakBadge.lock();
        auto screen = GameAnimMcMgr::screen();
        if (!shown || !at || !screen) {
            return;
        }
        const auto badgeBounds = at->getBounds(screen.get());
        // The clip's bounds in its own space show how far its drawing lies from its origin.
        // Subtracting them puts the text's right edge on the badge's left edge, centred
        // vertically. With the badge at x 300 and own bounds from -10, 80 wide, x becomes 230 and
        // the text spans 220 to 300.
        const auto own = shown->getBounds(shown.get());
        shown->setX(badgeBounds.x - (own.x + own.width));
        shown->setY(badgeBounds.y + badgeBounds.height / 2 - (own.y + own.height / 2));
        // An earlier use of this pooled clip ended with its alpha faded to 0.
        shown->setAlpha(1);
        screen->addChild(shown);
        platform::Tween::to(shown, 1.0, {.properties = {{"alpha", 0}}, .onComplete = [weakText] {
                                             if (auto done = weakText.lock()) {
                                                 if (auto* parent = done->parent()) {
                                                     // Detached before the release, so that the pool gets
                                                     // back a clip with no parent.
                                                     parent->removeChild(done);
                                                 }
                                                 ClipPoolMgr::releaseClips(done);
                                             }
                                         }});
    });
}

void GameAnimHandlers::install(GameAnim& sequencer, IGameAnimHost& host) {
    // The lambdas keep these raw pointers, so the sequencer and the host must both outlive the
    // installed handlers, and the host also the tweens that call back into it.
    GameAnim* seq = &sequencer;
    IGameAnimHost* h = &host;
    // In id order under the names of the ids (punch at 3, strike at 22); the sequencer then exchanges the two, so
    // that 3 strikes and 22 punches.
    sequencer.setHandler(GameAnim::ANIM_CARD_DAMAGE, [seq, h](const nlohmann::json& a) { damage(*seq, *h, a, false); });
    sequencer.setHandler(GameAnim::ANIM_CARD_DMG_GRIFFE,
                         [seq, h](const nlohmann::json& a) { damage(*seq, *h, a, true); });
    sequencer.setHandler(GameAnim::ANIM_CARD_EFFECT_ACTIVATE,
                         [seq, h](const nlohmann::json& a) { activate(*seq, *h, a); });
    sequencer.setHandler(GameAnim::ANIM_CARD_FORCE_BONUS, [h](const nlohmann::json& a) {
        auto card = cardOf(*h, a);
        if (!card) {
            return;
        }
        const int value = *GameRecord::intOf(a, "value");
        // Adds to the strength bonus, whereas ANIM_CARD_FORCE_CHANGE sets it outright and plays
        // neither clip nor sound.
        card->addBonusForce(value);
        auto mc = card->getMc();
        auto icon = mc ? CardBaseMc::child(mc.get(), "icon_force") : nullptr;
        // The effect is centred on the strength icon when the card's clip has one, otherwise on
        // the whole card. A value of 0 uses the malus clip.
        const auto bounds = boundsOnScreen(icon ? *icon : *card);
        playClip(value > 0 ? "fxBonusForce" : "fxMalusForce", bounds.x + bounds.width / 2,
                 bounds.y + bounds.height / 2);
        GameSound::play("_force");
    });
    sequencer.setHandler(GameAnim::ANIM_CARD_FORCE_CHANGE, [h](const nlohmann::json& a) {
        if (auto card = cardOf(*h, a)) {
            card->setBonusForce(*GameRecord::intOf(a, "value"));
        }
    });
    sequencer.setHandler(GameAnim::ANIM_CARD_HEAL, [seq, h](const nlohmann::json& a) {
        auto card = cardOf(*h, a);
        if (!card) {
            return;
        }
        const int value = *GameRecord::intOf(a, "value");
        // A heal is damage with its sign reversed: a value of 5 calls setDamage(-5) while the text
        // reads "+ 5".
        card->setDamage(-value, seconds(a));
        const auto bounds = boundsOnScreen(*card);
        playClip("fxAmelioBleu", bounds.x, bounds.y);
        seq->launchTxtClipValueAnim(card, GameRecord::intOr(a, "time", 0), healText(value), "clipTxtBonus");
    });
    sequencer.setHandler(GameAnim::ANIM_DICE_SWITCH, [h](const nlohmann::json& a) {
        auto die = dieOf(*h, a);
        if (!die) {
            return;
        }
        // Rolls again and settles on the new face after its stop delay.
        die->isAnimed = true;
        die->startAnim();
        // A record without "value" rolls the die and gives it the face it already had.
        die->setCaract(GameRecord::intOr(a, "value", die->caract()));
    });
    sequencer.setHandler(GameAnim::ANIM_CARD_REMOVE, [h](const nlohmann::json& a) {
        if (auto card = cardOf(*h, a, false)) {
            // The card is narrowed to nothing but stays in its container. This record needs no
            // "value".
            squeeze(card, seconds(a), false);
        }
    });
    sequencer.setHandler(GameAnim::ANIM_CARD_DAMAGE_BLOCK, [seq, h](const nlohmann::json& a) {
        // Shows a text and leaves the card's damage alone. The value is not displayed, yet a
        // record without one is dropped by cardOf().
        if (auto card = cardOf(*h, a)) {
            seq->launchTxtClipValueAnim(card, GameRecord::intOr(a, "time", 0),
                                        framework::Translator::tr("_BLOCK", "Bloqué !"), "clipTxtAbsorb");
        }
    });
    sequencer.setHandler(GameAnim::ANIM_DICE_ADD, [h](const nlohmann::json& a) {
        auto user = GameRecord::intOf(a, "user_id");
        auto index = GameRecord::intOf(a, "dice_index");
        if (!user || !index) {
            return;
        }
        // createDice() takes the player's index rather than the user id that getUiDice() takes,
        // hence the conversion. A missing value creates the die with face 0.
        if (auto die = h->createDice(h->getUserIndex(*user), *index, GameRecord::intOr(a, "value", 0))) {
            squeeze(die, seconds(a), true);
        }
    });
    sequencer.setHandler(GameAnim::ANIM_DICE_REMOVE, [h](const nlohmann::json& a) {
        auto die = dieOf(*h, a);
        if (!die) {
            return;
        }
        const int user = *GameRecord::intOf(a, "user_id");
        std::weak_ptr<Dice> weak = die;
        // The die leaves the host's list only once it has shrunk, so it still occupies its place
        // in the row during the tween.
        squeeze(die, seconds(a), false, [h, user, weak] {
            auto gone = weak.lock();
            if (!gone) {
                return;
            }
            const auto* dice = h->getUiDiceList(user);
            if (dice == nullptr) {
                return;
            }
            // Found again by place: another removal of the row may have moved it down meanwhile.
            const auto at = std::find(dice->begin(), dice->end(), gone);
            // A die at index 2 is found at 1 if the one at index 0 went first. If it is no longer
            // in the list, there is nothing left to remove.
            if (at != dice->end()) {
                h->removeDice(h->getUserIndex(user), static_cast<int>(at - dice->begin()));
            }
        });
    });
    sequencer.setHandler(GameAnim::ANIM_CARD_BLOCK, [h](const nlohmann::json& a) {
        if (auto card = cardOf(*h, a, false)) {
            card->setBlock(true);
            // The card stays on screen, dimmed to 30% alpha.
            platform::Tween::to(card, seconds(a), {.properties = {{"alpha", 0.3}}});
        }
    });
    // An empty handler gives the id an entry in the table while changing nothing on screen.
    sequencer.setHandler(GameAnim::ANIM_CARD_IN_BENCH, [](const nlohmann::json&) {});
    sequencer.setHandler(GameAnim::ANIM_CARD_EFFECT_BUFF, [h](const nlohmann::json& a) {
        if (auto card = cardOf(*h, a)) {
            // A missing or unreadable "args" passes 0 as the second number.
            card->setActivationBuff(*GameRecord::intOf(a, "value"),
                                    a.contains("args") ? intValue(a["args"]).value_or(0) : 0);
        }
    });
    sequencer.setHandler(GameAnim::ANIM_ALTERATION_ICON_ADD,
                         [seq, h](const nlohmann::json& a) { alterationAdd(*seq, *h, a); });
    sequencer.setHandler(GameAnim::ANIM_ALTERATION_ICON_SET, [h](const nlohmann::json& a) {
        auto card = cardOf(*h, a);
        // Changes the alteration without the clip, sound or text of alterationAdd(). Missing
        // "args" drops the record, while unreadable "args" count as ability id 0.
        if (card && a.contains("args")) {
            card->setAlteration(*GameRecord::intOf(a, "value"), intValue(a["args"]).value_or(0));
        }
    });
    sequencer.setHandler(GameAnim::ANIM_CARD_ESQUIVE, [seq, h](const nlohmann::json& a) {
        if (auto card = cardOf(*h, a)) {
            // Uses the same text clip as a blocked hit, with a different wording.
            seq->launchTxtClipValueAnim(card, GameRecord::intOr(a, "time", 0),
                                        framework::Translator::tr("_ESQUIVE", "Esquive !"), "clipTxtAbsorb");
        }
    });
    sequencer.setHandler(GameAnim::ANIM_CARD_EFFECT_ACTIVATE_RESET, [h](const nlohmann::json& a) {
        if (auto card = cardOf(*h, a, false)) {
            // Frees the dice as well, so that a following activation can match them again.
            resetOwnerDice(*h, *card, true);
        }
    });
    sequencer.setHandler(GameAnim::ANIM_CARD_EFFECT_ACTIVATE_END, [h](const nlohmann::json& a) {
        auto card = cardOf(*h, a, false);
        if (!card) {
            return;
        }
        // The value is optional: without it no glow is stopped, but the owner's dice still return
        // to their normal state.
        if (auto value = GameRecord::intOf(a, "value")) {
            card->stopActivationGlow(*value);
        }
        resetOwnerDice(*h, *card, false);
    });
    sequencer.setHandler(GameAnim::ANIM_CARD_EFFECT_MISS, [h](const nlohmann::json& a) {
        if (auto card = cardOf(*h, a)) {
            card->setActivationMiss(*GameRecord::intOf(a, "value"));
        }
    });
    sequencer.setHandler(GameAnim::ANIM_USER_ACTIVE_GRIFFE, [h](const nlohmann::json& a) {
        auto user = GameRecord::intOf(a, "user_id");
        if (!user) {
            return;
        }
        h->switchUserSide(*user);
        if (const auto* dice = h->getUiDiceList(*user)) {
            for (const auto& die : *dice) {
                // These dice are lit without being marked used, so activate() can still take them
                // afterwards.
                if (!die->used && die->caract() == kAttackFace) {
                    die->setState(Dice::STATE_BRIGHTNESS);
                }
            }
        }
    });
    sequencer.setHandler(GameAnim::ANIM_USER_DICE_PLAYING, [](const nlohmann::json&) {});
}

} // namespace app
