/*
 * Draws a friend row that can send a challenge or answer the one received, passing each choice to
 * Defis. The rows share one waiting slot: a row sends only while it is zero, and the answer or the
 * time limit empties it by ticket number. The row greys its own buttons during its wait, and the
 * challenge button also follows the fight maintenance state.
 */
#include "app/gui/amis/RdrAmiDefiList.h"

#include "app/core/VandroGateway.h"
#include "app/gui/amis/Amis.h"
#include "app/gui/amis/AmisText.h"
#include "app/gui/amis/Defis.h"
#include "app/gui/common/BtnSmall.h"
#include "app/tools/Maintenance.h"
#include "ondrel/controls/UISymbolicText.h"
#include "platform/display/MovieClip.h"
#include "platform/events/MouseEvent.h"
#include "platform/tween/Tween.h"

namespace app {

namespace {

// The request waiting, by a number of its own, so that a late answer or time limit frees only its own wait.
std::uint64_t& currentRequest() {
    static std::uint64_t id = 0;
    return id;
}
// Incremented before each use, so the first ticket is 1 and zero is left to mean that nothing
// waits.
std::uint64_t& lastRequest() {
    static std::uint64_t id = 0;
    return id;
}

void enable(BtnSmall& button, bool on) {
    button.setAlpha(on ? 1 : 0.5);
    button.setMouseEnabled(on);
}

} // namespace

RdrAmiDefiList::RdrAmiDefiList(double width, double height) : RdrAmiList(width, height) {}

RdrAmiDefiList::~RdrAmiDefiList() {
    *alive_ = false;
}

bool RdrAmiDefiList::inRequest() {
    return currentRequest() != 0;
}

void RdrAmiDefiList::releaseRequest() {
    currentRequest() = 0;
}

void RdrAmiDefiList::initJoueur() {
    RdrAmiList::initJoueur();
    btnDefi_ = std::make_shared<BtnSmall>(AmisText::key("_DEFY_MAJ"), NaN, NaN, BtnAction::COLOR_VERT);
    btnDefi_->setName("btnDefi");
    btnDefi_->setBtnWidth(AmisText::labelWidth(
        btnDefi_->getTxt(), btnDefi_->getTextField() ? btnDefi_->getTextField()->fontSize() : 40, 50));
    if (auto icon = clip()->getChildByName("img_ami")) {
        clip()->removeChild(icon.get());
        btnDefi_->setIcon(icon);
    }
    btnDefi_->setX(width() - btnDefi_->btnWidth() - 10);
    btnDefi_->setY((height() - btnDefi_->height()) / 2);
    btnDefi_->addEventListener(platform::MouseEvent::CLICK, [this](platform::Event&) { send(Request::Launch); });
    addChild(btnDefi_);

    // The base build must come first, since addAnswerButtons removes the btnBase made there and
    // puts the accept button in its place.
    btnRefuser_ = addAnswerButtons([this] { send(Request::Refuse); });
    applyMaintenance();
}

// Runs after the base fields, which show btnBase only for a row with stats; here the "defi" flag
// decides instead, so either the answer pair or the challenge button shows.
void RdrAmiDefiList::afficheResteJoueur() {
    const bool challenged = Amis::flag(*data(), "defi");
    btnBase->setVisible(challenged);
    btnRefuser_->setVisible(challenged);
    btnDefi_->setVisible(!challenged);
}

void RdrAmiDefiList::onClick(platform::Event&) {
    send(Request::Accept);
}

void RdrAmiDefiList::send(Request request) {
    const std::optional<std::int64_t> id = Amis::idOf(*data());
    if (inRequest() || !id) {
        return;
    }
    // Row A sends with ticket 1 and its time runs out, then row B sends with ticket 2: a late
    // answer to 1 finds 2 in the slot and leaves B's wait alone.
    const std::uint64_t ticket = ++lastRequest();
    currentRequest() = ticket;
    setWaiting(true);
    // A request without an answer must not hold every row for ever.
    platform::Tween::delayedCall(VandroGateway::kNoAnswerSeconds, [ticket] {
        if (currentRequest() == ticket) {
            releaseRequest();
        }
    });
    std::weak_ptr<bool> alive = alive_;
    UIRenderer::Item friendRow = data();
    // The answer may arrive after the row is destroyed. The slot and the remembered friend need no
    // row, so they are handled first; the row itself is touched only while the weak pointer holds.
    auto completion = [this, alive, ticket, request, friendRow](const nlohmann::json& answer) {
        if (currentRequest() == ticket) {
            releaseRequest();
        }
        if (request == Request::Launch && answer.is_object() && answer.value("success", false) == true) {
            Defis::demandeDefi = friendRow;
        }
        if (!alive.expired()) {
            setWaiting(false);
        }
    };
    switch (request) {
    case Request::Launch:
        Defis::lancerDefi(*id, completion);
        break;
    case Request::Accept:
        Defis::accepterDefi(*id, completion);
        break;
    case Request::Refuse:
        Defis::refuserDefi(*id, completion);
        break;
    }
}

void RdrAmiDefiList::setWaiting(bool on) {
    waiting_ = on;
    for (auto* button : {btnDefi_.get(), btnRefuser_.get(), btnBase.get()}) {
        if (button != nullptr) {
            enable(*button, !on);
        }
    }
    // The loop has just enabled the challenge button whatever the maintenance state, so that state
    // is applied again.
    if (!on) {
        applyMaintenance();
    }
}

void RdrAmiDefiList::applyMaintenance() {
    // A maintenance change during a wait must not light the button up again; setWaiting(false)
    // applies the state later.
    if (!btnDefi_ || waiting_) {
        return;
    }
    enable(*btnDefi_, !Maintenance::gI()->isActiveCombat());
}

void RdrAmiDefiList::onMaintenanceChange() {
    applyMaintenance();
}

void RdrAmiDefiList::addedToStageHandler(platform::Event& event) {
    RdrAmiList::addedToStageHandler(event);
    // The row can be put on the stage more than once, and the flag keeps it to one registration,
    // which onDestroy undoes.
    if (!maintenanceRegistered_) {
        if (auto self = std::dynamic_pointer_cast<IMaintenanceDelegate>(sharedFromThis())) {
            Maintenance::gI()->addDelegate(self);
            maintenanceRegistered_ = true;
        }
    }
}

void RdrAmiDefiList::onDestroy() {
    if (maintenanceRegistered_) {
        Maintenance::gI()->removeDelegate(this);
        maintenanceRegistered_ = false;
    }
    RdrAmiList::onDestroy();
}

} // namespace app
