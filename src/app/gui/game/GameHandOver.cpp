/*
 * Carries out the player's choice on the match result by calling the host. close and chest pass
 * straight through, while replay first settles pending challenges by an alert and then reaches
 * goOn, unless the player accepts or opens them. The alert and server callbacks hold this object
 * weakly, so it must be owned by a shared_ptr.
 */
#include "app/gui/game/GameHandOver.h"

#include "app/gui/game/GameRecord.h"
#include "app/gui/game/IGameHandOverHost.h"
#include "framework/i18n/Translator.h"

namespace app {

void GameHandOver::close() {
    host_->closeGame();
}

void GameHandOver::chest() {
    host_->chargerCoffre();
}

void GameHandOver::replay() {
    // Without access to "amis" the challenges aren't even asked for, and the replay goes on at
    // once.
    const auto challenges = host_->hasAccess("amis") ? host_->pendingChallenges() : std::vector<nlohmann::json>{};
    if (challenges.empty()) {
        goOn();
        return;
    }
    using framework::Translator;
    std::weak_ptr<GameHandOver> weak = weak_from_this();
    if (challenges.size() == 1) {
        const auto invitation = host_->invitationDefi();
        // An invitation that isn't an object, or has no "id", gives a null id, which is then
        // passed on as the answer's target.
        const nlohmann::json id = invitation.is_object() ? invitation.value("id", nlohmann::json()) : nlohmann::json();
        host_->showAlert(Translator::tr("_DEMANDE_DEFI", "_DEMANDE_DEFI", GameRecord::textOf(invitation, "pseudo")),
                         {Translator::tr("_ACCEPT", "_ACCEPT"), Translator::tr("_DECLINE", "_DECLINE")},
                         [weak, id](int button) {
                             auto self = weak.lock();
                             if (!self) {
                                 return;
                             }
                             // The number follows the order of the labels above: 0 accepts, and
                             // whatever else comes back counts as declining.
                             if (button == 0) {
                                 self->host_->accepterDefi(id);
                                 self->host_->closeCurrentPopup();
                             } else {
                                 // The refusal is sent before goOn, which closes the popup itself;
                                 // the accepting branch has to close it on its own.
                                 self->host_->refuserDefi(id);
                                 self->goOn();
                             }
                         });
        return;
    }
    host_->showAlert(Translator::tr("_DEMANDE_DEFIS", "_DEMANDE_DEFIS"),
                     {Translator::tr("_DEFIS", "_DEFIS"), Translator::tr("_DECLINE", "_DECLINE")}, [weak](int button) {
                         auto self = weak.lock();
                         if (!self) {
                             return;
                         }
                         if (button == 0) {
                             self->host_->chargerDefis();
                             self->host_->closeCurrentPopup();
                         } else {
                             self->host_->refuserAllDefis();
                             self->goOn();
                         }
                     });
}

void GameHandOver::goOn() {
    host_->closeCurrentPopup();
    std::weak_ptr<GameHandOver> weak = weak_from_this();
    host_->execute("Game_check", [weak](const nlohmann::json& answer) {
        auto self = weak.lock();
        // Only a JSON true counts as success; 1 or "true" leaves the player without matchmaking.
        if (self && answer.is_object() && answer.contains("success") && answer["success"] == true) {
            self->host_->chargerMatchMaking("pve", answer.value("time", nlohmann::json()));
        }
    });
}

} // namespace app
