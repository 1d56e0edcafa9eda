/*
 * Sends the challenge operations to the gateway and shows the online friends they apply to.
 * Launching and accepting share openChallenge, where a successful answer leads to matchmaking;
 * both ways of declining end in a friends poll, which brings the lists up to date. The static
 * updateAmis passes the model's new state to the screen through instance_. The gateway callbacks
 * capture the completion but not the screen, so an answer may arrive after the screen has gone.
 */
#include "app/gui/amis/Defis.h"

#include "app/Globals.h"
#include "app/Vandro.h"
#include "app/core/PopMessageMgr.h"
#include "app/core/ScreenMgr.h"
#include "app/core/VandroGateway.h"
#include "app/gui/amis/Amis.h"
#include "app/gui/amis/AmisText.h"
#include "app/gui/amis/RdrAmiDefiList.h"
#include "app/gui/player/IPlayerInfos.h"
#include "platform/core/Error.h"
#include "platform/core/JsonText.h"

namespace app {

namespace {

bool succeeded(const nlohmann::json& answer) {
    return answer.is_object() && answer.value("success", false) == true;
}

void showFailure(const nlohmann::json& answer) {
    std::string text = AmisText::key("_NO_DEFY");
    // Players get the general text. An administrator sees the answer's "error", as it is when it
    // is a string and encoded as JSON otherwise, or the whole answer when it has no such entry.
    if (Globals::app && Globals::app->playerInfos() && Globals::app->playerInfos()->isAdmin()) {
        auto error = answer.is_object() ? answer.find("error") : answer.end();
        if (answer.is_object() && error != answer.end()) {
            text = error->is_string() ? error->get<std::string>() : platform::JsonText::encode(*error);
        } else {
            text = platform::JsonText::encode(answer);
        }
    }
    PopMessageMgr::gI()->showAlertMessage(text);
}

void pollFriends() {
    if (Globals::app) {
        Globals::app->tick_amis();
    }
}

} // namespace

void Defis::openChallenge(const std::string& action, std::int64_t amiId, Completion completion) {
    if (!Globals::gateway) {
        return;
    }
    Globals::gateway->executeWithCallback(
        action,
        [completion](const nlohmann::json& answer) {
            // The completion is called for a failed answer too, and before the screen changes or
            // the alert shows.
            if (completion) {
                completion(answer);
            }
            if (!succeeded(answer)) {
                showFailure(answer);
                return;
            }
            if (Globals::app) {
                // A missing "time" or "idDefi" is passed on as JSON null rather than raising. The
                // challenge travels as a list of one, so an "idDefi" of 42 becomes [42].
                const nlohmann::json time = answer.value("time", nlohmann::json());
                const auto serverTime = platform::JsonText::whole<std::int32_t>(time);
                Globals::app->screenMgr()->chargerMatchMaking(
                    "defi", serverTime, nlohmann::json::array({answer.value("idDefi", nlohmann::json())}));
            }
        },
        {amiId});
}

void Defis::lancerDefi(std::int64_t amiId, Completion completion) {
    openChallenge(ACTION_LANCER, amiId, std::move(completion));
}

void Defis::accepterDefi(std::int64_t amiId, Completion completion) {
    openChallenge(ACTION_ACCEPTER, amiId, std::move(completion));
}

void Defis::refuserDefi(std::int64_t amiId, Completion completion) {
    if (!Globals::gateway) {
        return;
    }
    Globals::gateway->executeWithCallback(ACTION_REFUSER,
                                          [completion](const nlohmann::json& answer) {
                                              if (completion) {
                                                  completion(answer);
                                              }
                                              // The poll follows a failed answer as well, so the
                                              // lists show what the server holds in either case.
                                              pollFriends();
                                          },
                                          {amiId});
}

void Defis::refuserAllDefis(Completion completion) {
    if (!Globals::gateway) {
        return;
    }
    Globals::gateway->executeWithCallback(ACTION_REFUSER_ALL, [completion](const nlohmann::json& answer) {
        if (completion) {
            completion(answer);
        }
        pollFriends();
    });
}

void Defis::updateAmis() {
    // This comes before the screen check, because the invitation is kept even while no challenges
    // screen exists.
    if (Amis::defis.empty()) {
        invitationDefi.reset();
    }
    if (instance_ != nullptr && instance_->stage() != nullptr) {
        instance_->refresh();
    }
}

Defis::Defis(double width, double height) : AmisFrame(width, height, LISTENER_GROUP) {
    if (instance_ != nullptr) {
        // Thrown before instance_ is touched. The destructor does not run for an object whose
        // constructor threw, so the existing screen stays registered.
        throw platform::Error("Erreur Defis");
    }
    instance_ = this;
    addCadre("_DEFIS", 715, 10);
    addCenterText(330);
    addCloseButton([] {
        if (Globals::app) {
            Globals::app->screenMgr()->chargerWelcome();
        }
    });
    addRecruitButton();
    // Comes last, when the children that a refresh works on exist.
    pollFriends();
}

Defis::~Defis() {
    // onDestroy has usually cleared this already. The object may live on in a shared pointer while
    // a new screen is created, and the comparison keeps the old one from clearing the new one's
    // entry.
    if (instance_ == this) {
        instance_ = nullptr;
    }
}

void Defis::onDestroy() {
    AmisFrame::onDestroy();
    if (instance_ == this) {
        instance_ = nullptr;
    }
}

void Defis::onListRemoved() {
    // Rows waiting for an answer are gone with the list: their wait no longer holds the others.
    RdrAmiDefiList::releaseRequest();
}

void Defis::refresh() {
    // At a width of 550 the list is 500 wide with 25 on either side, and its height of 600 shows
    // four rows of 150.
    showRows(Amis::connectes, "_NO_FRIENDS_CONNECTED",
             {ondrel::UIListRenderer::rendererClass<RdrAmiDefiList>(), 25, 85, width() - 50, 600, kRowHeight});
}

} // namespace app
