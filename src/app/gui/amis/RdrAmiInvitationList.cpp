/*
 * Shows a received friend request as a row whose two buttons send the accept or decline action
 * with the player's id, then polls the friends again when the gateway calls back.
 */
#include "app/gui/amis/RdrAmiInvitationList.h"

#include "app/Globals.h"
#include "app/Vandro.h"
#include "app/core/VandroGateway.h"
#include "app/gui/amis/Amis.h"
#include "app/gui/amis/Invitations.h"
#include "app/gui/common/BtnSmall.h"
#include "platform/display/MovieClip.h"
#include "platform/events/MouseEvent.h"

namespace app {

RdrAmiInvitationList::RdrAmiInvitationList(double width, double height) : RdrAmiList(width, height) {}

void RdrAmiInvitationList::initJoueur() {
    RdrAmiList::initJoueur();
    btnRefuser_ = addAnswerButtons([this] { answer(Invitations::ACTION_REFUSER); });
}

// The base fields hide btnBase when the row has no stats, but here it is the accept button and
// must show regardless.
void RdrAmiInvitationList::afficheResteJoueur() {
    btnBase->setVisible(true);
}

void RdrAmiInvitationList::onClick(platform::Event&) {
    answer(Invitations::ACTION_ACCEPTER);
}

void RdrAmiInvitationList::answer(const char* action) {
    const std::optional<std::int64_t> id = Amis::idOf(*data());
    if (!id || !Globals::gateway) {
        return;
    }
    // The callback captures nothing from the row, so it may run after the row is gone.
    Globals::gateway->executeWithCallback(action,
                                          [](const nlohmann::json&) {
                                              if (Globals::app) {
                                                  Globals::app->tick_amis();
                                              }
                                          },
                                          {*id});
}

} // namespace app
