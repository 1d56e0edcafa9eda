/*
 * Holds the trophies as a list and as an index by id, both pointing to the same records. fetch
 * answers from the index when it can and otherwise asks the gateway, and keepFetched adds a usable
 * answer to both. handleGatewayResult reads the trophy events in gateway data and turns them into
 * popups or progress updates. The gateway, popup manager and game center are held weakly, so when
 * one is gone its step is skipped.
 */
#include "app/controls/HolderTrophees.h"

#include "app/core/RecordKey.h"
#include "framework/core/LogMgr.h"
#include "framework/i18n/Translator.h"
#include "framework/mobile/ios/IGameCenterManager.h"
#include "framework/net/GatewayAbstract.h"
#include "framework/tools/system/DeviceInfo.h"

namespace app {
namespace {

using json = nlohmann::json;

// A null member counts as missing, so callers test one pointer. It points into record and is valid
// only while that value stays in place.
const json* member(const json& record, const char* name) {
    if (!record.is_object()) {
        return nullptr;
    }
    auto it = record.find(name);
    return it == record.end() || it->is_null() ? nullptr : &*it;
}

} // namespace

const std::shared_ptr<HolderTrophees>& HolderTrophees::gI() {
    // Owned by a shared_ptr because fetch relies on weak_from_this, which is empty for an object
    // not owned that way.
    static const std::shared_ptr<HolderTrophees> holder = std::make_shared<HolderTrophees>();
    return holder;
}

void HolderTrophees::setTrophees(const json& list) {
    std::vector<Record> trophees;
    std::map<std::string, Record> byId;
    for (const auto& entry : RecordKey::entries(list)) {
        if (!entry.value->is_object()) {
            continue;
        }
        auto record = std::make_shared<json>(*entry.value);
        // A trophy without a usable id is listed but cannot be found by id. When two share an id,
        // both are listed and the first is found.
        trophees.push_back(record);
        if (const json* id = member(*record, "id")) {
            if (std::optional<std::string> key = RecordKey::of(*id)) {
                byId.emplace(*key, record);
            }
        }
    }
    _trophees = std::move(trophees);
    _tropheesById = std::move(byId);
}

HolderTrophees::Record HolderTrophees::getTropheeByID(const json& tropheeID) const {
    std::optional<std::string> key = RecordKey::of(tropheeID);
    auto it = key ? _tropheesById.find(*key) : _tropheesById.end();
    return it == _tropheesById.end() ? nullptr : it->second;
}

void HolderTrophees::getTropheeByIDFromServer(const json& tropheeID, TropheeCallback callback) {
    // nullopt means that there is no owner to watch, which fetch tells apart from an owner that
    // has expired.
    fetch(tropheeID, std::move(callback), std::nullopt);
}

void HolderTrophees::getTropheeByIDFromServer(const json& tropheeID, TropheeCallback callback,
                                              std::weak_ptr<const void> owner) {
    fetch(tropheeID, std::move(callback), std::move(owner));
}

void HolderTrophees::fetch(const json& tropheeID, TropheeCallback callback,
                           std::optional<std::weak_ptr<const void>> owner) {
    // A held trophy is answered at once: the callback runs before this call returns.
    if (Record held = getTropheeByID(tropheeID)) {
        if (callback) {
            callback(held);
        }
        return;
    }
    auto gateway = _services.gateway.lock();
    if (!gateway) {
        // Without a gateway the callback is not called.
        framework::LogMgr::logAlert(framework::LogMgr::WARNING, "HolderTrophees :: no gateway to ask for a trophy");
        return;
    }
    std::weak_ptr<HolderTrophees> self = weak_from_this();
    gateway->executeWithCallback(ACTION_GET_TROPHEE,
                                 [self, callback = std::move(callback), owner = std::move(owner)](const json& answer) {
                                     auto holder = self.lock();
                                     if (!holder) {
                                         return;
                                     }
                                     // Stored before the owner is checked, so a trophy whose asker
                                     // has gone is still there for the next request.
                                     Record trophee = holder->keepFetched(answer);
                                     // NOTE: an owner that is gone (a closed popup) never hears of the answer: its
                                     // callback would reach into it.
                                     std::shared_ptr<const void> keepOwner = owner ? owner->lock() : nullptr;
                                     // keepOwner also holds the owner alive until the callback has
                                     // returned.
                                     if (!callback || (owner && !keepOwner)) {
                                         return;
                                     }
                                     // trophee is null when the answer reports no success or holds
                                     // no usable trophy, so the callback has to expect that.
                                     callback(trophee);
                                 },
                                 {tropheeID});
}

HolderTrophees::Record HolderTrophees::keepFetched(const json& answer) {
    const json* success = member(answer, "success");
    const json* trophee = member(answer, "trophee");
    if (!success || !RecordKey::isSet(*success) || !trophee || !trophee->is_object()) {
        return nullptr;
    }
    const json* id = member(*trophee, "id");
    std::optional<std::string> key = id ? RecordKey::of(*id) : std::nullopt;
    if (!key) {
        framework::LogMgr::logAlert(framework::LogMgr::WARNING, "HolderTrophees :: a fetched trophy has no id");
        return nullptr;
    }
    // The trophy may have arrived while this request was on its way. The held record wins, so two
    // requests for trophy 7 end with one shared record and one list entry.
    if (auto held = _tropheesById.find(*key); held != _tropheesById.end()) {
        return held->second;
    }
    auto record = std::make_shared<json>(*trophee);
    _trophees.push_back(record);
    _tropheesById.emplace(*key, record);
    return record;
}

void HolderTrophees::setTropheeProgression(const json& tropheeID, const json& progression) {
    Record trophee = getTropheeByID(tropheeID);
    if (!trophee) {
        return;
    }
    (*trophee)["progression"] = progression;
    // The record is updated on every device; only iOS goes on to report it to the game center.
    if (framework::DeviceInfo::device() != framework::DeviceInfo::IOS_DEVICE) {
        return;
    }
    auto gameCenter = _services.gameCenter.lock();
    const json* target = member(*trophee, "target");
    if (!gameCenter || !progression.is_number()) {
        return;
    }
    // The key is sure to exist, since getTropheeByID found the trophy by it. A missing or
    // non-numeric target is passed as 0.0.
    gameCenter->submitAchievementProgression(*RecordKey::of(tropheeID), progression.get<double>(),
                                             target && target->is_number() ? target->get<double>() : 0.0);
}

void HolderTrophees::handleGatewayResult(const json& data) {
    const json* events = member(data, "tropheesDeclenchement");
    if (!events) {
        return;
    }
    // Events are sorted first and acted on afterwards: successes, then progress, then refreshes.
    // Two successes and three progress events give three popups, one per success and one for all
    // the progress.
    std::vector<const json*> successes;
    json progresses = json::array();
    std::vector<const json*> refreshes;
    for (const auto& entry : RecordKey::entries(*events)) {
        const json* type = member(*entry.value, "type");
        if (!type || !type->is_string()) {
            continue;
        }
        const auto& name = type->get_ref<const std::string&>();
        if (name == "success") {
            successes.push_back(entry.value);
        } else if (name == "progress") {
            progresses.push_back(*entry.value);
        } else if (name == "refresh_progress") {
            refreshes.push_back(entry.value);
        }
    }
    for (const json* success : successes) {
        showPopup(json{{"no_bg", true}, {"data", *success}});
    }
    if (!progresses.empty()) {
        showPopup(json{{"no_bg", true}, {"type", "progress"}, {"trophees", std::move(progresses)}});
    }
    // Refreshes change the stored progress without a popup; an id that is not held is ignored.
    for (const json* refresh : refreshes) {
        const json* id = member(*refresh, "id");
        const json* value = member(*refresh, "value");
        if (id && value) {
            setTropheeProgression(*id, *value);
        }
    }
}

void HolderTrophees::showPopup(const json& options) {
    if (auto popups = _services.popMessageMgr.lock()) {
        popups->showCustomMessage("trophee", "", {}, {{framework::Translator::tr("_CONTINUER", "Continuer"), {}}},
                                  options);
    }
}

} // namespace app
