#pragma once

#include "ondrel/containers/UIGroup.h"

#include <memory>

namespace platform {
class DisplayObject;
}

namespace app {

// One half of the duel screen: darkened while its side is not expected to act. The opponent's half is the
// mirror of the player's (scale -1).
class GameMidScreen : public ondrel::UIGroup {
public:
    static constexpr int STATE_ACTIVE = 0;
    static constexpr int STATE_DESACTIVE = 1;
    static constexpr const char* CLIP_DESACTIVE = "clipMidScreenDesactive";

    explicit GameMidScreen(int pScale = 1);

    void setState(int state);
    // Takes away the overlay shown, if any.
    void remove();

    int scale() const { return scale_; }
    const std::shared_ptr<platform::DisplayObject>& shownClip() const { return shown_; }

private:
    int scale_;
    std::shared_ptr<platform::DisplayObject> shown_;
};

} // namespace app
