#pragma once

#include "ondrel/containers/UIGroup.h"

#include <functional>
#include <memory>

namespace platform {
class Event;
class Tween;
} // namespace platform

namespace app {

class Dice2dDozuzeZO;

// A die of the duel around its graphic: the dice of the dice phase roll, stop on the server's faces one after
// another and are locked by a tap; the fight dice show their face at once and are lit by the sequencer. Sends
// "change" when a tap toggles its lock.
class Dice : public ondrel::UIGroup {
public:
    static constexpr int STATE_NORMAL = 0;
    static constexpr int STATE_BRIGHTNESS = 1;
    static constexpr int STATE_SHADOW = 2;
    static constexpr const char* CHANGE = "change";

    using StopCallback = std::function<void()>;

    // With `showDelay` the die is hidden and shows (index + 1) / 4 s later. The graphic rolls from the start.
    Dice(int index, double scale, bool showDelay, StopCallback onStop = {});

    int caract() const { return caract_; }
    // The face: the roll ends (delayIndex + 2) / 4 s later when animed, at once otherwise.
    void setCaract(int face);
    bool keep() const { return keep_; }
    // The lock frame follows; locking plays "_des_block" unless the die locks itself on stop.
    void setKeep(bool value);
    bool active() const { return active_; }
    void setActive(bool value);
    int state() const { return state_; }
    // STATE_BRIGHTNESS lights the die: sound and the pooled "fxDesActivation" clip on it, played by the registry.
    void setState(int value);
    void startAnim();

    bool used = false;
    bool keepOnStop = false;
    int delayIndex = 0;
    bool isAnimed = true;

    const std::shared_ptr<Dice2dDozuzeZO>& getClip() const { return graphic_; }
    // Seconds from a face being set to the end of the roll.
    double stopDelay() const;

protected:
    void onDestroy() override;

private:
    void onTap(platform::Event& event);
    void endRoll();

    std::shared_ptr<Dice2dDozuzeZO> graphic_;
    std::shared_ptr<platform::DisplayObject> zone_;
    std::shared_ptr<platform::Tween> stopCall_;
    std::shared_ptr<platform::Tween> showCall_;
    StopCallback onStop_;
    // Delayed calls reach the die only while this lives.
    std::shared_ptr<bool> life_ = std::make_shared<bool>(true);
    int index_ = 0;
    int caract_ = -1;
    bool keep_ = false;
    bool active_ = false;
    int state_ = STATE_NORMAL;
};

} // namespace app
