/*
 * Builds one emote picture and, for a bubble, runs its short life. start() places it flat and
 * schedules open(), which plays the sound and schedules close(), which removes and destroys it.
 * Both delayed calls watch life_ through a weak pointer, and onDestroy() drops life_ first, so a
 * call that comes late does nothing. In the chooser the same object is made tappable with
 * setClickable() instead of being started.
 */
#include "app/gui/emotes/Emote.h"

#include "app/Globals.h"
#include "app/gui/emotes/EmoteChooser.h"
#include "app/gui/game/GameRecord.h"
#include "app/gui/game/GameSound.h"
#include "ondrel/controls/UIBitmap.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Sprite.h"
#include "platform/tween/Tween.h"

#include <cstdio>

namespace app {

namespace {
// Each segment of the name percent-encoded, and "." and ".." segments too, so the name stays below the folder.
std::string escapedName(const std::string& name) {
    std::string out;
    std::size_t start = 0;
    for (;;) {
        // Slashes separate the segments and are copied as they are; an empty name comes back
        // empty.
        const std::size_t slash = name.find('/', start);
        const std::string segment = name.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        std::string encoded;
        // Unsigned, so that a byte above 0x7F prints as two hex digits: the UTF-8 bytes C3 A9
        // become "%C3%A9". The buffer holds exactly the percent sign, two digits and the closing
        // zero.
        for (unsigned char c : segment) {
            if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
                c == '.' || c == '~') {
                encoded += static_cast<char>(c);
            } else {
                char hex[4];
                std::snprintf(hex, sizeof hex, "%%%02X", c);
                encoded += hex;
            }
        }
        if (encoded == "." || encoded == "..") {
            encoded.replace(0, 1, "%2E");
        }
        out += encoded;
        if (slash == std::string::npos) {
            return out;
        }
        out += '/';
        start = slash + 1;
    }
}

} // namespace

std::string Emote::pictureUrl(const nlohmann::json& record) {
    return Globals::urlrootStatic + "emotes/" + escapedName(GameRecord::textOf(record, "url")) +
           "?v=" + GameRecord::textOf(record, "version");
}

Emote::Emote(int id) : ondrel::UIGroup(kSize, kSize), id_(id) {
    const auto& table = EmoteChooser::emotesById();
    auto found = table.find(id);
    // An id that is not in the table is treated as an empty record, so the emote is still built.
    const nlohmann::json record = found != table.end() ? found->second : nlohmann::json::object();
    sound_ = GameRecord::textOf(record, "sound");
    picture_ = std::make_shared<ondrel::UIBitmap>(pictureUrl(record));
    // The picture spans x from -100 to 100 and y from -200 to 0. The origin is thus at its bottom
    // centre, and the scaleY tween makes it grow upwards from there.
    picture_->setLeft(-kSize / 2);
    picture_->setTop(-kSize);
    addChild(picture_);
    // Taps pass through an emote until setClickable(true).
    setMouseEnabled(false);
    setMouseChildren(false);
    // The chooser hides and shows its emotes; a bubble is destroyed on purpose when it closes.
    setCleanOnRemove(false);
}

void Emote::setClickable(bool on) {
    // Asking for the present state again does nothing, so a second zone is never stacked on the
    // first.
    if (on == clickable()) {
        return;
    }
    if (!on) {
        removeChild(hitZone_);
        hitZone_.reset();
        setMouseEnabled(false);
        return;
    }
    hitZone_ = std::make_shared<platform::Sprite>();
    hitZone_->graphics().beginFill(0x000000, 0.01);
    hitZone_->graphics().drawEllipse(-95, -195, 190, 150);
    hitZone_->graphics().endFill();
    hitZone_->setButtonMode(true);
    hitZone_->setUseHandCursor(true);
    addChild(hitZone_);
    setMouseEnabled(true);
    setMouseChildren(true);
}

void Emote::start(const std::shared_ptr<platform::DisplayObjectContainer>& parent, double x, double y, double delay) {
    if (!parent) {
        return;
    }
    setX(x);
    setY(y);
    // This is the value the tween in open() starts from.
    setScaleY(0);
    // sharedFromThis() needs the emote to be owned by a shared_ptr already.
    parent->addChild(sharedFromThis());
    // The raw this is used only after the check, because the emote may be destroyed during the
    // delay.
    openCall_ = platform::Tween::delayedCall(delay, [this, life = std::weak_ptr<bool>(life_)] {
        if (!life.expired()) {
            open();
        }
    });
}

void Emote::open() {
    opened_ = true;
    // The time counts from the opening: with a delay of 0.5 s the bubble leaves 3 s after start().
    timer_ = platform::Tween::delayedCall(kShownSeconds, [this, life = std::weak_ptr<bool>(life_)] {
        if (!life.expired()) {
            close();
        }
    });
    platform::Tween::to(*this, 0.3, {.properties = {{"scaleY", 1}}, .ease = platform::Easing::elasticOut()});
    if (!sound_.empty()) {
        GameSound::play(sound_);
    }
}

void Emote::close() {
    // This call has just fired, so it is dropped here and onDestroy() has no running timer to
    // kill.
    timer_.reset();
    // Held while it leaves, so that destroying it does not free it under this call.
    auto self = sharedFromThis();
    if (auto* parent = this->parent()) {
        parent->removeChild(self);
    }
    destroy();
}

void Emote::onDestroy() {
    life_.reset();
    for (auto* call : {&openCall_, &timer_}) {
        if (*call) {
            (*call)->kill();
            call->reset();
        }
    }
    // The opening tween targets this object and may still be running.
    platform::Tween::killTweensOf(*this);
    if (picture_) {
        picture_->setSource(ondrel::UIBitmap::Source{});
        picture_->destroy();
        picture_.reset();
    }
    ondrel::UIGroup::onDestroy();
}

} // namespace app
