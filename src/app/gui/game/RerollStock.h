#pragma once

#include <memory>
#include <string>

namespace platform {
class DisplayObject;
}

namespace app {

class GameAnim;

// The reroll stock on the player block ("txt_relance"): "X" and the number; a change shows the signed difference
// floating ("clipTxtRelanceAnim", after 0.5 s) with the sound "_moins_plus_1". The first value is written as is.
class RerollStock {
public:
    explicit RerollStock(std::shared_ptr<platform::DisplayObject> holder);

    // `anim` floats the difference; the duel screen's sequencer exists only once the screen is on a stage, so it is
    // given with each value (null: no floating text).
    void set(int value, GameAnim* anim);
    int value() const { return value_; }
    const std::shared_ptr<platform::DisplayObject>& holder() const { return holder_; }
    // "+2", "-1".
    static std::string differenceText(int delta);

private:
    std::shared_ptr<platform::DisplayObject> holder_;
    int value_ = 0;
    bool written_ = false;
};

} // namespace app
