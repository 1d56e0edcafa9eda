/*
 * Forwards what the match result asks for to the application's globals, friends model, popups and
 * gateway. It keeps no state of its own. Where the application or the gateway is absent, the
 * operations that need it do nothing, and hasAccess answers false. Ids and times arrive as JSON
 * and are checked here before they go on as integers.
 */
#include "app/gui/game/DuelHandOverHost.h"

#include "app/Globals.h"
#include "app/core/PopMessageMgr.h"
#include "app/core/RecordKey.h"
#include "app/core/ScreenMgr.h"
#include "app/core/VandroGateway.h"
#include "app/gui/amis/Amis.h"
#include "app/gui/amis/Defis.h"
#include "app/mobile/VandroMobile.h"

#include <optional>

namespace app {

namespace {

// A friend's id as the challenge operations take it; none for anything but an integer.
std::optional<std::int64_t> friendId(const nlohmann::json& id) {
    // The JSON number 12 passes; the string "12", 12.0 and null do not, and the challenge
    // operation is then skipped without a message.
    if (id.is_number_integer()) {
        return id.get<std::int64_t>();
    }
    return std::nullopt;
}

} // namespace

bool DuelHandOverHost::hasAccess(const std::string& key) const {
    return Globals::app && Globals::app->hasAccess(key);
}

// Returns copies, so the caller's list stays as it was when the model changes. Empty rows are left
// out, so a position here may differ from the one in Amis::defis.
std::vector<nlohmann::json> DuelHandOverHost::pendingChallenges() const {
    std::vector<nlohmann::json> out;
    for (const auto& row : Amis::defis) {
        if (row) {
            out.push_back(*row);
        }
    }
    return out;
}

// A null JSON value stands for "no invitation".
nlohmann::json DuelHandOverHost::invitationDefi() const {
    return Defis::invitationDefi ? *Defis::invitationDefi : nlohmann::json();
}

void DuelHandOverHost::accepterDefi(const nlohmann::json& id) {
    if (auto friendOf = friendId(id)) {
        Defis::accepterDefi(*friendOf);
    }
}

void DuelHandOverHost::refuserDefi(const nlohmann::json& id) {
    if (auto friendOf = friendId(id)) {
        Defis::refuserDefi(*friendOf);
    }
}

void DuelHandOverHost::refuserAllDefis() {
    Defis::refuserAllDefis();
}

void DuelHandOverHost::chargerDefis() {
    // The duel is over: its client goes before the challenges screen takes the place.
    if (Globals::app) {
        Globals::app->closeGame();
        Globals::app->screenMgr()->chargerDefis();
    }
}

void DuelHandOverHost::showAlert(const std::string& message, const std::vector<std::string>& buttons,
                                 std::function<void(int button)> callback) {
    std::vector<IPopMessageMgr::Button> shown;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        // Each button keeps its own copy of the callback and its position, since both must outlast
        // this call: the second of two buttons answers 1. An empty callback is allowed, and the
        // button then reports nothing.
        shown.push_back({buttons[i], [callback, i] {
                             if (callback) {
                                 callback(static_cast<int>(i));
                             }
                         }});
    }
    PopMessageMgr::gI()->showAlertMessage(message, {}, std::move(shown));
}

void DuelHandOverHost::closeCurrentPopup() {
    PopMessageMgr::gI()->closeCurrentPopup();
}

// Without a gateway the callback is never called, so a caller must not count on an answer.
void DuelHandOverHost::execute(const std::string& action, Answer callback) {
    if (Globals::gateway) {
        Globals::gateway->executeWithCallback(action, std::move(callback));
    }
}

void DuelHandOverHost::chargerMatchMaking(const std::string& mode, const nlohmann::json& serverTime) {
    if (!Globals::app) {
        return;
    }
    // A time that yields no integer goes on as 0.
    Globals::app->screenMgr()->chargerMatchMaking(mode, RecordKey::integerOf(serverTime).value_or(0));
}

void DuelHandOverHost::chargerCoffre() {
    // Leaving for the chest ends the duel first: the client goes and the app is no longer in a duel.
    if (Globals::app) {
        Globals::app->closeGame();
        Globals::app->screenMgr()->chargerCoffre();
    }
}

void DuelHandOverHost::closeGame() {
    // Cleared even when there is no application to close the game.
    VandroMobile::backFunction = nullptr;
    if (Globals::app) {
        Globals::app->closeGame();
    }
}

} // namespace app
