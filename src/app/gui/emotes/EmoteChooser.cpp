/*
 * Holds the emote table shared by all choosers and builds the fan from it. The constructor reads
 * the table once, so setEmotesList() has to come first, and a later list does not reach a chooser
 * that already exists. Each emote gets listeners that turn a click into a CHANGE event and light
 * it up on hover and press. open() only moves the emotes; garbage() takes them down, and
 * onDestroy() goes through it too.
 */
#include "app/gui/emotes/EmoteChooser.h"

#include "app/gui/emotes/Emote.h"
#include "framework/events/CustomEvent.h"
#include "framework/events/ListenerMgr.h"
#include "platform/display/Stage.h"
#include "platform/events/MouseEvent.h"
#include "platform/filters/GlowFilter.h"
#include "platform/tween/Tween.h"

namespace app {

std::map<int, nlohmann::json>& EmoteChooser::table() {
    static std::map<int, nlohmann::json> t;
    return t;
}

const std::map<int, nlohmann::json>& EmoteChooser::emotesById() {
    return table();
}

void EmoteChooser::setEmotesList(const nlohmann::json& list) {
    // Cleared before the check, so a list that is not an array leaves the table empty.
    table().clear();
    if (!list.is_array()) {
        return;
    }
    for (const auto& record : list) {
        // The id must be a JSON integer: 3 is taken, while 3.0 and "3" are skipped. When an id
        // occurs twice, the later record wins.
        if (record.is_object() && record.contains("id") && record["id"].is_number_integer()) {
            table()[record["id"].get<int>()] = record;
        }
    }
}

// The number 0, the string "0" and false mean not owned. A missing or null value, an empty string,
// an array or an object all count as owned.
bool EmoteChooser::owned(const nlohmann::json& record) {
    auto found = record.find("owned");
    if (found == record.end() || found->is_null()) {
        return true;
    }
    if (found->is_number()) {
        return found->get<double>() != 0;
    }
    if (found->is_string()) {
        return found->get<std::string>() != "0";
    }
    return !found->is_boolean() || found->get<bool>();
}

EmoteChooser::EmoteChooser() {
    for (const auto& [id, record] : table()) {
        if (!owned(record)) {
            continue;
        }
        auto emote = std::make_shared<Emote>(id);
        emote->setClickable(true);
        addChild(emote);
        emotes_.push_back(emote);
        // The listeners take a raw pointer because a shared one could keep the emote alive through
        // its own listeners.
        Emote* raw = emote.get();
        framework::ListenerMgr::addListener(emote, platform::MouseEvent::CLICK,
                                            platform::Listener::function([this, id = id](platform::Event&) {
                                                framework::CustomEvent change(CHANGE, id);
                                                dispatchEvent(change);
                                            }),
                                            LISTENER_GROUP);
        framework::ListenerMgr::addListener(
            emote, platform::MouseEvent::ROLL_OVER, platform::Listener::function([raw](platform::Event&) {
                platform::ColorTransform bright;
                // Half as bright again while the pointer is over the emote; rolling out puts the
                // plain transform back.
                bright.redMultiplier = bright.greenMultiplier = bright.blueMultiplier = 1.5;
                raw->setColorTransform(bright);
            }),
            LISTENER_GROUP);
        framework::ListenerMgr::addListener(
            emote, platform::MouseEvent::ROLL_OUT,
            platform::Listener::function([raw](platform::Event&) { raw->setColorTransform({}); }), LISTENER_GROUP);
        framework::ListenerMgr::addListener(
            emote, platform::MouseEvent::MOUSE_DOWN,
            platform::Listener::function([this, raw](platform::Event&) { onPress(*raw); }), LISTENER_GROUP);
    }
}

void EmoteChooser::onPress(Emote& emote) {
    emote.setFilters({std::make_shared<platform::GlowFilter>(0x00FF00, 1, 12, 12, 3)});
    // The release is awaited on the stage, since the pointer may have left the emote by then. The
    // flag keeps repeated presses from adding the listener twice.
    if (auto* stage = this->stage(); stage != nullptr && !listeningRelease_) {
        listeningRelease_ = true;
        framework::ListenerMgr::addListener(stage, platform::MouseEvent::MOUSE_UP, this, &EmoteChooser::onRelease,
                                            LISTENER_GROUP);
    }
}

void EmoteChooser::onRelease(platform::Event& /*event*/) {
    // The release does not say which emote was pressed, so the glow is taken off all of them.
    for (const auto& emote : emotes_) {
        emote->setFilters({});
    }
    if (auto* stage = this->stage()) {
        framework::ListenerMgr::removeListener(stage, platform::MouseEvent::MOUSE_UP, this, &EmoteChooser::onRelease,
                                               LISTENER_GROUP);
    }
    listeningRelease_ = false;
}

void EmoteChooser::open() {
    for (std::size_t i = 0; i < emotes_.size(); ++i) {
        const auto& emote = emotes_[i];
        const double w = emote->width();
        const double h = emote->height();
        // Back to the base first, so that each opening fans out from the same point.
        emote->setX(0);
        emote->setY(0);
        platform::Tween::to(
            emote, 0.2,
            {.properties = {{"x", i % 2 == 0 ? -0.4 * w : 0.05 * w}, {"y", -static_cast<double>(i) * 0.72 * h}}});
    }
}

void EmoteChooser::garbage() {
    framework::ListenerMgr::destroyGroup(LISTENER_GROUP);
    listeningRelease_ = false;
    // Moved to a local list, so emotes_ is already empty while the emotes are destroyed, and a
    // second call, as from onDestroy(), finds none left.
    auto emotes = std::move(emotes_);
    emotes_.clear();
    for (const auto& emote : emotes) {
        // An emote may still be moving from open(), so its tween is stopped before it goes.
        platform::Tween::killTweensOf(emote);
        removeChild(emote);
        emote->destroy();
    }
}

void EmoteChooser::onDestroy() {
    garbage();
    ondrel::UIGroup::onDestroy();
}

} // namespace app
