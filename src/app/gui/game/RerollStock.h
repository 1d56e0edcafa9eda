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
    RerollStock(std::shared_ptr<platform::DisplayObject> holder, std::weak_ptr<GameAnim> anim);

    void set(int value);
    int value() const { return value_; }
    // "+2", "-1".
    static std::string differenceText(int delta);

private:
    std::shared_ptr<platform::DisplayObject> holder_;
    std::weak_ptr<GameAnim> anim_;
    int value_ = 0;
    bool written_ = false;
};

} // namespace app
