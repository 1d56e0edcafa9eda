/*
 * Puts the emotes on the game screen: a button, a dark backdrop and a chooser for sending, and
 * bubbles for what arrives. A tap on the button or backdrop runs toggle(). A choice comes back to
 * onChoose(), which closes the chooser, sends the id, darkens the button and starts a cool-down
 * that endCoolDown() ends. receiveEmote() does not depend on any of that and also works in a layer
 * without a chooser.
 */
#include "app/gui/emotes/EmoteLayer.h"

#include "app/assets/Assets.h"
#include "app/gui/emotes/Emote.h"
#include "app/gui/emotes/EmoteChooser.h"
#include "app/gui/game/GameRecord.h"
#include "app/gui/game/GameSound.h"
#include "framework/events/CustomEvent.h"
#include "framework/events/ListenerMgr.h"
#include "platform/display/Sprite.h"
#include "platform/events/MouseEvent.h"
#include "platform/time/Loop.h"
#include "platform/tween/Tween.h"

#include <any>

namespace app {

namespace {
double nowMs() {
    // Without a running loop the time is 0.
    auto* loop = platform::Loop::currentOrNull();
    return loop != nullptr ? loop->now() : 0;
}

} // namespace

// The base reads the width and height before setup is moved into setup_; bases are initialised
// before members.
EmoteLayer::EmoteLayer(Setup setup) : ondrel::UIGroup(setup.width, setup.height), setup_(std::move(setup)) {
    // The layer itself takes no taps, only its children do.
    setMouseEnabled(false);
    setMouseChildren(true);
    setCleanOnRemove(false);
    chooser_ = std::make_shared<EmoteChooser>();
    // The controls exist only when the user is the first player and owns an emote. Otherwise
    // chooser_, button_ and backdrop_ stay null, which the other methods have to allow for.
    if (setup_.ownUserId != setup_.firstPlayerId || chooser_->emotes().empty()) {
        chooser_->garbage();
        chooser_.reset();
        return;
    }
    backdrop_ = std::make_shared<platform::Sprite>();
    backdrop_->graphics().beginFill(0x000000, 0.8);
    backdrop_->graphics().drawRect(0, 0, setup_.width, setup_.height);
    backdrop_->graphics().endFill();
    backdrop_->setVisible(false);
    // The order of adding is the stacking order: the backdrop lies under the button and the
    // chooser, so a tap beside them lands on it and closes the chooser. Bubbles are added later
    // and appear above all three.
    addChild(backdrop_);

    button_ = std::make_shared<platform::Sprite>();
    if (auto art = Assets::get("uiEmoteClass")) {
        button_->addChild(art);
    }
    button_->setButtonMode(true);
    button_->setUseHandCursor(true);
    button_->setX(setup_.width / 2 - 135);
    button_->setY(setup_.playerBlockTop + 35);
    addChild(button_);

    chooser_->setX(button_->x() + 15);
    chooser_->setY(button_->y() + 50);
    chooser_->setVisible(false);
    addChild(chooser_);

    auto toggleListener = platform::Listener::function([this](platform::Event&) { toggle(); });
    framework::ListenerMgr::addListener(backdrop_, platform::MouseEvent::CLICK, toggleListener, LISTENER_GROUP);
    framework::ListenerMgr::addListener(button_, platform::MouseEvent::CLICK, toggleListener, LISTENER_GROUP);
}

bool EmoteLayer::chooserOpen() const {
    return chooser_ && chooser_->visible();
}

double EmoteLayer::coolDownOf(int emoteId) {
    const auto& table = EmoteChooser::emotesById();
    auto record = table.find(emoteId);
    if (record == table.end()) {
        return kCoolDownMs;
    }
    auto delai = record->second.find("delai");
    // Zero, a negative or a non-numeric value falls back to the default. Written as a negation,
    // the test also turns NaN away.
    if (delai == record->second.end() || !delai->is_number() || !(delai->get<double>() > 0)) {
        return kCoolDownMs;
    }
    return delai->get<double>();
}

bool EmoteLayer::coolingDown() const {
    // A negative sentAt_ counts as nothing sent, so no cool-down applies.
    return sentAt_ >= 0 && nowMs() - sentAt_ < coolDownMs_;
}

void EmoteLayer::toggle() {
    GameSound::play("_clic");
    if (!chooser_) {
        return;
    }
    if (chooserOpen()) {
        closeChooser();
        return;
    }
    // During the cool-down a tap still clicks audibly but opens nothing.
    if (coolingDown()) {
        return;
    }
    // The chooser is listened to only while it is open; the flag pairs each adding with one
    // removal in closeChooser().
    if (!listening_) {
        listening_ = true;
        framework::ListenerMgr::addListener(chooser_, EmoteChooser::CHANGE, this, &EmoteLayer::onChoose,
                                            LISTENER_GROUP);
    }
    backdrop_->setVisible(true);
    chooser_->setVisible(true);
    chooser_->open();
}

void EmoteLayer::closeChooser() {
    if (listening_) {
        framework::ListenerMgr::removeListener(chooser_, EmoteChooser::CHANGE, this, &EmoteLayer::onChoose,
                                               LISTENER_GROUP);
        listening_ = false;
    }
    chooser_->setVisible(false);
    backdrop_->setVisible(false);
}

void EmoteLayer::onChoose(platform::Event& event) {
    auto* change = dynamic_cast<framework::CustomEvent*>(&event);
    // The pointer form of any_cast gives null instead of throwing when the data is not an int, and
    // such an event is ignored.
    const int* id = change != nullptr ? std::any_cast<int>(&change->data) : nullptr;
    if (id == nullptr) {
        return;
    }
    // Copied out, so that the steps below do not depend on the event's data.
    const int chosen = *id;
    button_->setUseHandCursor(false);
    button_->setButtonMode(false);
    platform::ColorTransform dark;
    dark.redMultiplier = dark.greenMultiplier = dark.blueMultiplier = 0.2;
    button_->setColorTransform(dark);
    closeChooser();
    if (setup_.send) {
        // The message is an array with the one id: choosing emote 7 sends [7].
        setup_.send(nlohmann::json::array({chosen}));
    }
    sentAt_ = nowMs();
    coolDownMs_ = coolDownOf(chosen);
    // An earlier call still pending would light the button up before the new cool-down is over.
    if (coolDownCall_) {
        coolDownCall_->kill();
    }
    // delayedCall takes seconds: a cool-down of 4000 ms becomes 4. This call restores the look of
    // the button, while coolingDown() compares times on its own.
    coolDownCall_ = platform::Tween::delayedCall(coolDownMs_ / 1000, [this, life = std::weak_ptr<bool>(life_)] {
        if (!life.expired()) {
            endCoolDown();
        }
    });
}

void EmoteLayer::endCoolDown() {
    coolDownCall_.reset();
    // The button is null in a layer without a chooser and after clear().
    if (button_) {
        button_->setButtonMode(true);
        button_->setUseHandCursor(true);
        button_->setColorTransform({});
    }
}

void EmoteLayer::receiveEmote(const nlohmann::json& data) {
    auto id = GameRecord::intOf(data, "id_emote");
    // An emote that is not in the table shows no bubble.
    if (!id || EmoteChooser::emotesById().count(*id) == 0) {
        return;
    }
    const bool first = GameRecord::intOf(data, "id_sender") == setup_.firstPlayerId;
    // The first player's bubble opens after 0.5 s and the other's after 2.5 s, unless the record
    // has its own delay: 1500 gives 1.5 s.
    double delay = first ? 0.5 : 2.5;
    if (auto ms = GameRecord::intOf(data, "delay")) {
        delay = *ms / 1000.0;
    }
    auto bubble = std::make_shared<Emote>(*id);
    // The layer becomes the bubble's parent and keeps it once this local pointer is gone. At a
    // width of 800 it stands at x 200 for the first player and at 600 for the other.
    bubble->start(std::static_pointer_cast<platform::DisplayObjectContainer>(sharedFromThis()),
                  setup_.width * (first ? 0.25 : 0.75), setup_.playerBlockTop + 30, delay);
}

void EmoteLayer::clear() {
    framework::ListenerMgr::destroyGroup(LISTENER_GROUP);
    listening_ = false;
    if (chooser_) {
        chooser_->garbage();
    }
    // Backwards, so that removing a child does not shift the ones still to visit.
    for (int i = numChildren() - 1; i >= 0; --i) {
        auto child = getChildAt(i);
        removeChildAt(i);
        // The emotes among the direct children are bubbles, pending or open; the chooser's own
        // were destroyed by garbage() above. Destroying a bubble also kills its delayed calls.
        if (auto* emote = dynamic_cast<Emote*>(child.get())) {
            emote->destroy();
        }
    }
    chooser_.reset();
    button_.reset();
    backdrop_.reset();
}

void EmoteLayer::onDestroy() {
    // Dropped first, so that a cool-down call arriving from here on does not touch the layer.
    life_.reset();
    if (coolDownCall_) {
        coolDownCall_->kill();
    }
    clear();
    ondrel::UIGroup::onDestroy();
}

} // namespace app
