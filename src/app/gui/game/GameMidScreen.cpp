/*
 * Keeps at most one overlay on screen: setState first drops the one shown, then adds a fresh copy
 * only for STATE_DESACTIVE, so repeated calls never stack them.
 */
#include "app/gui/game/GameMidScreen.h"

#include "app/assets/Assets.h"
#include "platform/display/DisplayObject.h"

namespace app {

namespace {

// The size of the overlay art, read once from a copy of it.
std::pair<double, double> overlaySize() {
    static const std::pair<double, double> size = [] {
        auto clip = Assets::get(GameMidScreen::CLIP_DESACTIVE, true);
        return clip ? std::pair{clip->width(), clip->height()} : std::pair{0.0, 0.0};
    }();
    return size;
}

} // namespace

GameMidScreen::GameMidScreen(int pScale)
    : ondrel::UIGroup(overlaySize().first, overlaySize().second), scale_(pScale < 0 ? -1 : 1) {}

void GameMidScreen::setState(int state) {
    remove();
    if (state != STATE_DESACTIVE) {
        return;
    }
    shown_ = Assets::get(CLIP_DESACTIVE, true);
    if (!shown_) {
        return;
    }
    // Flipping mirrors the art about its own x = 0, which leaves it to the left of the group;
    // shifting it by its width, say 400, brings it back over 0 to 400.
    if (scale_ < 0) {
        shown_->setScaleX(-1);
        shown_->setX(shown_->width());
    }
    addChild(shown_);
}

void GameMidScreen::remove() {
    if (shown_) {
        removeChild(shown_.get());
        shown_.reset();
    }
}

} // namespace app
