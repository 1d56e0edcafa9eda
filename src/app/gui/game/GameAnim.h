#pragma once

#include <nlohmann/json.hpp>

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <string>

namespace platform {
class DisplayObject;
class DisplayObjectContainer;
class Event;
} // namespace platform

namespace app {

class IGameAnimHost;

// The duel's animation sequencer: plays the server's anim lists, sequence after sequence. The anims of one sequence
// start together; the next sequence starts once the longest anim of the current one has had its time, counted in
// frames at 24 per second, with the frames of lag that GameAnimMcMgr counts on late frames.
class GameAnim : public std::enable_shared_from_this<GameAnim> {
public:
    using Handler = std::function<void(const nlohmann::json& anim)>;

    static constexpr int FRAMES_PER_SECOND = 24;
    static constexpr int ANIM_COUNT = 27;

    static constexpr int ANIM_RESULT_ROUND = 0;
    static constexpr int ANIM_RESULT_MATCH = 1;
    static constexpr int ANIM_SCORE = 2;
    static constexpr int ANIM_CARD_DAMAGE = 3;
    static constexpr int ANIM_CARD_EFFECT_ACTIVATE = 4;
    static constexpr int ANIM_CARD_FORCE_BONUS = 5;
    static constexpr int ANIM_CARD_FORCE_CHANGE = 6;
    static constexpr int ANIM_CARD_HEAL = 7;
    static constexpr int ANIM_DICE_SWITCH = 8;
    static constexpr int ANIM_CARD_REMOVE = 9;
    static constexpr int ANIM_CARD_DAMAGE_BLOCK = 10;
    static constexpr int ANIM_DICE_ADD = 11;
    static constexpr int ANIM_DICE_REMOVE = 12;
    static constexpr int ANIM_CARD_BLOCK = 13;
    static constexpr int ANIM_CARD_IN_BENCH = 14;
    static constexpr int ANIM_CARD_EFFECT_BUFF = 15;
    static constexpr int ANIM_FIGHT_BEGIN = 16;
    static constexpr int ANIM_ALTERATION_ICON_ADD = 17;
    static constexpr int ANIM_ALTERATION_ICON_SET = 18;
    static constexpr int ANIM_CARD_ESQUIVE = 19;
    static constexpr int ANIM_CARD_EFFECT_ACTIVATE_RESET = 20;
    static constexpr int ANIM_CARD_EFFECT_ACTIVATE_END = 21;
    static constexpr int ANIM_CARD_DMG_GRIFFE = 22;
    static constexpr int ANIM_CARD_EFFECT_MISS = 23;
    static constexpr int ANIM_USER_ACTIVE_GRIFFE = 24;
    static constexpr int ANIM_USER_DICE_PLAYING = 25;
    static constexpr int ANIM_USER_SET_DICE_STACK = 26;

    // Listens to the screen's frames under the listener group (the screen destroys that group with its own
    // listeners) and starts the effect registry on the screen. The host must outlive the sequencer's frames.
    static std::shared_ptr<GameAnim> create(const std::shared_ptr<platform::DisplayObjectContainer>& screen,
                                            IGameAnimHost& host, const std::string& listenerGroup = "gameinterface");
    GameAnim(const std::shared_ptr<platform::DisplayObjectContainer>& screen, IGameAnimHost& host);
    GameAnim(const GameAnim&) = delete;
    GameAnim& operator=(const GameAnim&) = delete;

    // The name of the handler that plays an anim id (ids 3 and 22 play each other's namesake); empty out of range.
    static std::string handlerName(int id);
    // Replaces what plays an anim id; ids out of range are ignored.
    void setHandler(int id, Handler handler);
    // Told of every anim, with its id and the name of the handler that plays it, just before it plays (the duel's
    // tests record what ran); an empty observer removes it.
    using PlayObserver = std::function<void(int id, const std::string& handler)>;
    static void setPlayObserver(PlayObserver observer);

    // Each sequence of the list in order; a list that is not an array adds nothing.
    void addAnims(const nlohmann::json& animList);
    void addAnim(const nlohmann::json& sequence) { addSequence(sequence); }
    // Queues the sequence and, when none is running, starts the head of the queue at once.
    void addSequence(const nlohmann::json& sequence);
    // Empties the queue and cancels the wait; effects already playing run on.
    void stopSequence();

    // The frame step: effect registry, the wait, then the host's timer.
    void onFrame();

    // Floating text of the anim handlers: a pooled clip with the text in "txt", opaque, centred on the target, that
    // shrinks to nothing at its own centre while rising 200 px over 1.5 s, then goes back to the pool. No target:
    // nothing. `time` is not used.
    void launchTxtClipValueAnim(const std::shared_ptr<platform::DisplayObject>& target, int time,
                                const std::string& text, const std::string& clipName);
    // Floating text for score and reroll-stock changes: a pooled clip with the text in "txt", its text centred on
    // the top-left corner of the target's bounds on the screen, transparent; after `delay` seconds it rises 100 px
    // to full opacity over 1.5 s, then goes back to the pool. No target: nothing. `time` is not used.
    void launchTxtClipValueAnimPlus(const std::shared_ptr<platform::DisplayObject>& target, int time,
                                    const std::string& text, std::string clipName = "clipTxtScoreAnim",
                                    double delay = 0);

    bool idle() const { return running_ == 0 && queue_.empty(); }
    int running() const { return running_; }
    std::size_t queued() const { return queue_.size(); }
    bool waiting() const { return waiting_; }
    int framesLeft() const { return framesLeft_; }
    // Frames a sequence whose largest time is `ms` waits: ms / 1000 x 24, truncated.
    static int framesFor(int ms);

private:
    static PlayObserver& playObserver();
    void buildHandlers();
    // A pooled text clip with the text, or null.
    static std::shared_ptr<platform::DisplayObject> textClip(const std::string& clipName, const std::string& text);
    static void removeAnimElement(const std::weak_ptr<platform::DisplayObject>& clip);
    void startSequence();
    void endSequence();

    std::weak_ptr<platform::DisplayObjectContainer> screen_;
    IGameAnimHost* host_;
    std::array<Handler, ANIM_COUNT> handlers_;
    std::deque<nlohmann::json> queue_;
    int running_ = 0;
    int framesLeft_ = 0;
    bool waiting_ = false;
};

} // namespace app
