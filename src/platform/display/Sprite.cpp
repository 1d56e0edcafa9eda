/*
 * Keeps the link between a sprite and its hit area in step on both sides, and hands dragging over
 * to the stage.
 */
#include "platform/display/Sprite.h"

#include "platform/display/Stage.h"

namespace platform {

Sprite::~Sprite() {
    if (hitArea_) {
        if (auto* area = dynamic_cast<Sprite*>(hitArea_.get())) {
            area->hitAreaOwner_ = nullptr;
        }
    }
    stopDrag();
}

void Sprite::setHitArea(std::shared_ptr<DisplayObject> area) {
    // Unlinking the old area first means that setting the same area again still leaves it marked
    // as owned.
    if (auto* old = dynamic_cast<Sprite*>(hitArea_.get())) {
        old->hitAreaOwner_ = nullptr;
    }
    hitArea_ = std::move(area);
    if (auto* sprite = dynamic_cast<Sprite*>(hitArea_.get())) {
        sprite->hitAreaOwner_ = this;
    }
}

void Sprite::startDrag(bool lockCenter, std::optional<Rectangle> bounds) {
    // A sprite outside any stage drags on the current one.
    Stage* s = stage() != nullptr ? stage() : Stage::instance();
    if (s != nullptr) {
        s->beginDrag(this, lockCenter, bounds);
    }
}

void Sprite::stopDrag() {
    if (Stage* s = Stage::instance()) {
        s->endDrag(this);
    }
}

} // namespace platform
