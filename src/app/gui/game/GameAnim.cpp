/*
 * Plays queued lists of anims through a table of handlers indexed by anim id. addSequence starts
 * the head of the queue when nothing runs; startSequence plays its anims together and sets a wait
 * in frames; onFrame counts that down and endSequence moves on to the next. running_, waiting_ and
 * framesLeft_ carry this state between frames. The floating texts are separate: pooled clips moved
 * by tweens that hand them back when done, whatever the queue does.
 */
#include "app/gui/game/GameAnim.h"

#include "app/core/ClipPoolMgr.h"
#include "app/gui/cards/CardBaseMc.h"
#include "app/gui/game/GameAnimHandlers.h"
#include "app/gui/game/GameAnimMcMgr.h"
#include "app/gui/game/GameRecord.h"
#include "app/gui/game/IGameAnimHost.h"
#include "framework/events/ListenerMgr.h"
#include "ondrel/core/UIElement.h"
#include "ondrel/core/UIElementRenderer.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/events/Event.h"
#include "platform/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace app {

namespace {

// In id order, as the table is built; ids 3 and 22 are exchanged afterwards.
constexpr std::array<const char*, GameAnim::ANIM_COUNT> kNamesInIdOrder{
    "resultRound",        "resultMatch", "score",           "cardDamage",     "cardEffectActivate", "cardForceBonus",
    "cardForceChange",    "cardHeal",    "diceSwitch",      "removeCard",     "cardShield",         "diceAdd",
    "diceRemove",         "cardBlock",   "cardInBench",     "cardEffectBuff", "beginFight",         "cardAlterationAdd",
    "cardAlterationSet",  "cardEsquive", "cardEffectReset", "cardEffectEnd",  "cardDmgGriffe",      "cardEffectMiss",
    "cardGriffeActivate", "doNothing",   "setRelance"};

// Mirrors for the names the swap that buildHandlers makes in the table: id 3 reads entry 22,
// "cardDmgGriffe", and id 22 reads entry 3, "cardDamage". The two must change together, or the
// observer would be told the wrong name.
int exchanged(int id) {
    if (id == GameAnim::ANIM_CARD_DAMAGE) {
        return GameAnim::ANIM_CARD_DMG_GRIFFE;
    }
    if (id == GameAnim::ANIM_CARD_DMG_GRIFFE) {
        return GameAnim::ANIM_CARD_DAMAGE;
    }
    return id;
}

} // namespace

std::shared_ptr<GameAnim> GameAnim::create(const std::shared_ptr<platform::DisplayObjectContainer>& screen,
                                           IGameAnimHost& host, const std::string& listenerGroup) {
    auto anim = std::make_shared<GameAnim>(screen, host);
    // The listener holds the sequencer weakly, so it does not keep it alive; once the last owner
    // lets go, the frames do nothing.
    std::weak_ptr<GameAnim> weak = anim;
    framework::ListenerMgr::addListener(screen, platform::Event::ENTER_FRAME,
                                        platform::Listener::function([weak](platform::Event&) {
                                            if (auto self = weak.lock()) {
                                                self->onFrame();
                                            }
                                        }),
                                        listenerGroup);
    return anim;
}

GameAnim::GameAnim(const std::shared_ptr<platform::DisplayObjectContainer>& screen, IGameAnimHost& host)
    : screen_(screen), host_(&host) {
    buildHandlers();
    GameAnimMcMgr::start(screen);
}

std::string GameAnim::handlerName(int id) {
    if (id < 0 || id >= ANIM_COUNT) {
        return {};
    }
    return kNamesInIdOrder[static_cast<std::size_t>(exchanged(id))];
}

void GameAnim::buildHandlers() {
    // What the sequencer plays through its host's duel-screen operations, then the card and dice handlers.
    handlers_[ANIM_RESULT_ROUND] = [this](const nlohmann::json& anim) { host_->displayRoundResult(anim); };
    handlers_[ANIM_RESULT_MATCH] = [this](const nlohmann::json& anim) { host_->displayMatchResult(anim); };
    // Both numbers are needed; an anim that lacks one leaves the score as it is.
    handlers_[ANIM_SCORE] = [this](const nlohmann::json& anim) {
        auto user = GameRecord::intOf(anim, "user_id");
        auto value = GameRecord::intOf(anim, "value");
        if (user && value) {
            host_->setScore(*user, *value);
        }
    };
    handlers_[ANIM_FIGHT_BEGIN] = [this](const nlohmann::json& anim) {
        // value() throws on anything but an object; startSequence passes only objects to the
        // handlers.
        host_->displayRoundSequence(anim.value("args", nlohmann::json::object()));
    };
    handlers_[ANIM_USER_SET_DICE_STACK] = [this](const nlohmann::json& anim) {
        if (auto value = GameRecord::intOf(anim, "value")) {
            host_->setRelance(*value);
        }
    };
    GameAnimHandlers::install(*this, *host_);
    // Must stay last, once the table is filled. A later setHandler is not swapped: it replaces
    // what plays exactly the id it is given, while handlerName keeps giving the built-in name.
    std::swap(handlers_[ANIM_CARD_DAMAGE], handlers_[ANIM_CARD_DMG_GRIFFE]);
}

GameAnim::PlayObserver& GameAnim::playObserver() {
    // One observer shared by every sequencer, made on first use.
    static PlayObserver observer;
    return observer;
}

void GameAnim::setPlayObserver(PlayObserver observer) {
    playObserver() = std::move(observer);
}

void GameAnim::setHandler(int id, Handler handler) {
    if (id >= 0 && id < ANIM_COUNT) {
        handlers_[static_cast<std::size_t>(id)] = std::move(handler);
    }
}

int GameAnim::framesFor(int ms) {
    // 1500 ms gives 36 frames and 100 ms gives 2, from 2.4. The product is taken in 64 bits
    // because an int would overflow above about 89 million ms.
    return static_cast<int>(static_cast<long long>(ms) * FRAMES_PER_SECOND / 1000);
}

void GameAnim::addAnims(const nlohmann::json& animList) {
    if (!animList.is_array()) {
        return;
    }
    for (const auto& sequence : animList) {
        addSequence(sequence);
    }
}

void GameAnim::addSequence(const nlohmann::json& sequence) {
    queue_.push_back(sequence);
    if (running_ == 0) {
        startSequence();
    }
}

// With running_ back at 0, the next addSequence starts at once instead of waiting behind the
// cancelled one.
void GameAnim::stopSequence() {
    queue_.clear();
    running_ = 0;
    waiting_ = false;
    framesLeft_ = 0;
}

void GameAnim::startSequence() {
    if (queue_.empty()) {
        return;
    }
    // Taken out of the queue before any handler runs, so a handler that clears the queue does not
    // pull the data from under the loop.
    const nlohmann::json sequence = std::move(queue_.front());
    queue_.pop_front();
    int longest = 0;
    if (sequence.is_array()) {
        for (const auto& anim : sequence) {
            if (!anim.is_object()) {
                continue;
            }
            auto id = GameRecord::intOf(anim, "id");
            // An anim with a missing or unknown id is skipped whole, so its time does not count
            // either.
            if (!id || *id < 0 || *id >= ANIM_COUNT) {
                continue;
            }
            if (const auto& handler = handlers_[static_cast<std::size_t>(*id)]) {
                if (const auto& observer = playObserver()) {
                    observer(*id, handlerName(*id));
                }
                handler(anim);
            }
            // Counts even when the id has no handler. Times of 500, 1200 and none give 1200.
            longest = std::max(longest, GameRecord::intOf(anim, "time").value_or(0));
        }
    }
    ++running_;
    // With no time to wait, the next sequence starts within this same call, so several such
    // sequences in a row all play in one frame.
    if (longest <= 0) {
        endSequence();
        return;
    }
    framesLeft_ = framesFor(longest);
    waiting_ = true;
}

void GameAnim::endSequence() {
    --running_;
    if (running_ > 0 || queue_.empty()) {
        // Keeps the count from falling below 0, since addSequence and idle() test for exactly 0.
        running_ = std::max(running_, 0);
        return;
    }
    startSequence();
}

void GameAnim::onFrame() {
    const int lag = GameAnimMcMgr::manageCurrentAnim();
    if (waiting_) {
        // A late frame costs its lag as well: with 36 frames left and a lag of 2, 33 remain. A
        // wait that framesFor rounded down to 0 ends on the next frame.
        framesLeft_ -= 1 + lag;
        if (framesLeft_ <= 0) {
            // Reset before endSequence, which may start the next sequence and set it again; the
            // other way round would cancel that new wait.
            waiting_ = false;
            endSequence();
        }
    }
    host_->manageTimer();
}

// The scale is put back to 1 because a clip returned by launchTxtClipValueAnim was shrunk to 0.
// The alpha is left to the callers, which each set their own.
std::shared_ptr<platform::DisplayObject> GameAnim::textClip(const std::string& clipName, const std::string& text) {
    auto clip = ClipPoolMgr::getClips(clipName, true);
    if (clip) {
        CardBaseMc::setFieldText(CardBaseMc::child(clip.get(), "txt").get(), text);
        clip->setScaleX(1);
        clip->setScaleY(1);
    }
    return clip;
}

// Does nothing if the clip is already gone. It leaves its parent before going back to the pool, so
// a free clip is not still on the screen.
void GameAnim::removeAnimElement(const std::weak_ptr<platform::DisplayObject>& clip) {
    if (auto done = clip.lock()) {
        if (auto* parent = done->parent()) {
            parent->removeChild(done);
        }
        ClipPoolMgr::releaseClips(done);
    }
}

void GameAnim::launchTxtClipValueAnim(const std::shared_ptr<platform::DisplayObject>& target, int /*time*/,
                                      const std::string& text, const std::string& clipName) {
    auto screen = screen_.lock();
    if (!target || !screen) {
        return;
    }
    auto clip = textClip(clipName, text);
    if (!clip) {
        return;
    }
    clip->setAlpha(1);
    // A label measures its text when drawn: drawn now, the clip's size is the text's.
    if (auto* label = dynamic_cast<ondrel::UIElement*>(CardBaseMc::child(clip.get(), "txt").get())) {
        ondrel::UIElementRenderer::renderElement(*label);
    }
    const auto bounds = target->getBounds(screen.get());
    const auto own = clip->getBounds(clip.get());
    const double centreX = bounds.x + bounds.width / 2;
    const double centreY = bounds.y + bounds.height / 2;
    // With the target's centre at 200 and the clip's own centre at 40, x starts at 160. As x moves
    // to 200 the scale falls to 0 on the same easing, so the text's centre stays at 200
    // throughout.
    clip->setX(centreX - (own.x + own.width / 2));
    clip->setY(centreY - (own.y + own.height / 2));
    screen->addChild(clip);
    // Scale 0 at its own centre, 200 px higher.
    platform::Tween::to(
        clip, 1.5,
        {.properties = {{"scaleX", 0}, {"scaleY", 0}, {"x", centreX}, {"y", centreY - 200}},
         .ease = platform::Easing::quintInOut(),
         .onComplete = [weak = std::weak_ptr<platform::DisplayObject>(clip)] { removeAnimElement(weak); }});
}

void GameAnim::launchTxtClipValueAnimPlus(const std::shared_ptr<platform::DisplayObject>& target, int /*time*/,
                                          const std::string& text, std::string clipName, double delay) {
    auto screen = screen_.lock();
    if (!target || !screen) {
        return;
    }
    if (clipName.empty()) {
        clipName = "clipTxtScoreAnim";
    }
    auto clip = textClip(clipName, text);
    if (!clip) {
        return;
    }
    // Stays transparent through the delay, as the tween raises the alpha only once it starts.
    clip->setAlpha(0);
    auto field = CardBaseMc::child(clip.get(), "txt");
    const auto bounds = target->getBounds(screen.get());
    // Measured on the text field, so other art in the clip does not shift the text; the whole clip
    // serves when there is no field.
    const auto own = field ? field->getBounds(clip.get()) : clip->getBounds(clip.get());
    // A target corner at (100, 50) and a 40 x 20 field at the clip's origin put the clip at (80,
    // 40), and the tween ends at y -60.
    clip->setX(bounds.x - (own.x + own.width / 2));
    clip->setY(bounds.y - (own.y + own.height / 2));
    screen->addChild(clip);
    platform::Tween::to(
        clip, 1.5,
        {.properties = {{"y", clip->y() - 100}, {"alpha", 1}},
         .delay = delay,
         .ease = platform::Easing::bounceOut(),
         .onComplete = [weak = std::weak_ptr<platform::DisplayObject>(clip)] { removeAnimElement(weak); }});
}

} // namespace app
