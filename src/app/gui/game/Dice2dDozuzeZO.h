#pragma once

#include "platform/display/Sprite.h"

#include <array>
#include <memory>

namespace platform {
class MovieClip;
}

namespace app {

// The die graphic of the duel over the art "swfDice": "anim" loops while the die rolls and shows a face on one of
// its frames, "cadre_select" is the lock frame, "zone_click" the tap zone. It starts rolling when made.
class Dice2dDozuzeZO : public platform::Sprite {
public:
    // The frame of "anim" for each face 0 to 4 (red, green, yellow, attack, shield). The art has a frame for every
    // face the server sends, the shield's included.
    static constexpr std::array<int, 5> DICE_CARACT_TO_FRAME{4, 1, 3, 2, 5};
    // The frame of a face; 0 for a face no die has.
    static int frameOf(int face);

    Dice2dDozuzeZO();

    // Stored; shown at once while the die is still.
    void valeurDe(int face);
    int valeur() const { return face_; }
    void startAnim();
    // Stops rolling; a selected die shows its lock frame again; a face other than -1 shows.
    void stopAnim();
    bool animPlaying() const { return rolling_; }
    void setSelected(bool on);
    bool selected() const { return selected_; }
    // The lock frame's frame (1 first row, 2 second row).
    void setLock(int frame);
    // Makes the tap zone take taps and returns it.
    std::shared_ptr<platform::Sprite> getClipClick();

    const std::shared_ptr<platform::MovieClip>& art() const { return art_; }
    const std::shared_ptr<platform::MovieClip>& anim() const { return anim_; }
    const std::shared_ptr<platform::MovieClip>& lockFrame() const { return lock_; }

private:
    void showFace();

    std::shared_ptr<platform::MovieClip> art_;
    std::shared_ptr<platform::MovieClip> anim_;
    std::shared_ptr<platform::MovieClip> lock_;
    int face_ = -1;
    bool rolling_ = false;
    bool selected_ = false;
};

} // namespace app
