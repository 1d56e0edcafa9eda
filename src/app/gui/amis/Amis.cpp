/*
 * Keeps the friends lists shared by the social screens and shows the friends screen itself. The
 * static updateAmis sorts a server answer into new lists, replaces the old ones, then tells
 * Invitations, Defis, the registered delegates and finally the open screen, if there is one. The
 * lists are static and outlive the screen, which only displays them. At most one screen is
 * registered in instance_ at a time.
 */
#include "app/gui/amis/Amis.h"

#include "app/Globals.h"
#include "app/Vandro.h"
#include "app/core/ScreenMgr.h"
#include "app/gui/amis/AmisText.h"
#include "app/gui/amis/Defis.h"
#include "app/gui/amis/IAmisDelegate.h"
#include "app/gui/amis/Invitations.h"
#include "app/gui/amis/RdrAmiDefiList.h"
#include "app/gui/amis/RdrAmiList.h"
#include "app/gui/common/BtnAction.h"
#include "ondrel/containers/UIListRenderer.h"
#include "platform/core/Error.h"
#include "platform/events/MouseEvent.h"

#include <algorithm>

namespace app {

namespace {

bool hasFriendsAccess() {
    // Without an application object access counts as granted, so the lists can be updated before
    // or without one.
    return Globals::app == nullptr || Globals::app->hasAccess("amis");
}

} // namespace

std::vector<IAmisDelegate*>& Amis::delegates() {
    static std::vector<IAmisDelegate*> all;
    return all;
}

// Only a number equal to 1 sets a flag: 1 and 1.0 do, while true, "1" and a missing key do not.
bool Amis::flag(const nlohmann::json& row, const char* key) {
    if (!row.is_object()) {
        return false;
    }
    auto it = row.find(key);
    return it != row.end() && it->is_number() && it->get<double>() == 1;
}

// Only integers count as ids; "12" or 12.0 gives no id, and such a friend is listed but not
// indexed.
std::optional<std::int64_t> Amis::idOf(const nlohmann::json& row) {
    if (!row.is_object()) {
        return std::nullopt;
    }
    auto it = row.find("id");
    if (it == row.end() || !it->is_number_integer()) {
        return std::nullopt;
    }
    return it->get<std::int64_t>();
}

void Amis::updateAmis(const nlohmann::json& answer) {
    if (!hasFriendsAccess() || !answer.is_object()) {
        return;
    }
    // Everything is collected in local lists first, so the shared ones change together once the
    // whole answer has been read.
    std::vector<Row> newAmis;
    std::vector<Row> newDefis;
    std::vector<Row> newReceptions;
    std::vector<Row> newConnectes;
    std::map<std::int64_t, Row> newById;
    nlohmann::json nouveauxDefis = nlohmann::json::array();

    Row& demande = Defis::demandeDefi;
    auto idDefi = answer.find("idDefi");
    // An idDefi of zero or less marks the pending challenge request, if there is one, as refused.
    if (idDefi != answer.end() && idDefi->is_number() && idDefi->get<double>() <= 0 && demande) {
        (*demande)["refus"] = 1;
    }

    auto rows = answer.find("amis");
    if (rows != answer.end() && rows->is_array()) {
        for (const auto& value : *rows) {
            if (!value.is_object()) {
                continue;
            }
            auto row = std::make_shared<nlohmann::json>(value);
            // Rows flagged "demande" go into no list, and rows flagged "reception" only into
            // receptions, so neither kind is counted among the friends below.
            if (flag(*row, "demande")) {
                continue;
            }
            if (flag(*row, "reception")) {
                newReceptions.push_back(row);
                continue;
            }
            newAmis.push_back(row);
            const std::optional<std::int64_t> id = idOf(*row);
            if (id) {
                newById[*id] = row;
            }
            // An offline friend stays in amis but goes no further, and an entry in defisByAmiID is
            // left as it was.
            if (!flag(*row, "connecte")) {
                continue;
            }
            newConnectes.push_back(row);
            if (flag(*row, "defi")) {
                newDefis.push_back(row);
                Defis::invitationDefi = row;
                // defisByAmiID remembers which challenges were announced. If friend 7 has "defi"
                // at 1 in two answers running, only the first announces it; an answer with 7
                // connected and "defi" at 0 erases the entry, so a later challenge is announced
                // again.
                if (id && defisByAmiID.find(*id) == defisByAmiID.end()) {
                    defisByAmiID[*id] = row;
                    nouveauxDefis.push_back(*row);
                }
            } else if (id) {
                defisByAmiID.erase(*id);
            }
            // The test on id is needed because two missing ids would compare equal. The pending
            // request then follows the friend's current sfsID.
            if (demande && id && idOf(*demande) == id) {
                (*demande)["sfsID"] = row->value("sfsID", nlohmann::json());
            }
        }
    }
    // An answer without an "amis" array empties these lists as well, while defisByAmiID keeps its
    // entries.
    amis = std::move(newAmis);
    defis = std::move(newDefis);
    receptions = std::move(newReceptions);
    connectes = std::move(newConnectes);
    amisByID = std::move(newById);

    // Delegates get a copy of the answer, with "nouveauxDefis" added only when this update found
    // challenges not yet announced.
    nlohmann::json handed = answer;
    if (!nouveauxDefis.empty()) {
        handed["nouveauxDefis"] = nouveauxDefis;
        BtnAction::playSoundById("_defis");
    }
    Invitations::updateAmis();
    Defis::updateAmis();
    // A copy: a delegate may register or unregister another while it is told.
    const std::vector<IAmisDelegate*> told = delegates();
    for (IAmisDelegate* delegate : told) {
        const auto& now = delegates();
        // A delegate told earlier in the loop may have unregistered this one, perhaps while
        // destroying it, so the pointer is looked up again before it is used.
        if (std::find(now.begin(), now.end(), delegate) != now.end()) {
            delegate->updateAmis(handed);
        }
    }
    if (instance_ != nullptr) {
        instance_->updateAmis();
    }
}

void Amis::addDelegate(IAmisDelegate* delegate) {
    auto& all = delegates();
    // Registering twice has no effect, so a delegate is told once per update. The list holds bare
    // pointers, so a delegate must unregister before it dies.
    if (delegate != nullptr && std::find(all.begin(), all.end(), delegate) == all.end()) {
        all.push_back(delegate);
    }
}

void Amis::removeDelegate(IAmisDelegate* delegate) {
    auto& all = delegates();
    all.erase(std::remove(all.begin(), all.end(), delegate), all.end());
}

// Clears the lists and the delegates as well as the pending challenges and the state kept by the
// row renderers. An open screen stays registered.
void Amis::resetForTesting() {
    amis.clear();
    connectes.clear();
    receptions.clear();
    defis.clear();
    amisByID.clear();
    defisByAmiID.clear();
    delegates().clear();
    Defis::demandeDefi.reset();
    Defis::invitationDefi.reset();
    RdrAmiList::forgetDetail();
    RdrAmiDefiList::releaseRequest();
}

Amis::Amis(double width, double height) : AmisFrame(width, height, LISTENER_GROUP) {
    // Thrown before instance_ is set, so a failed second construction leaves the first screen
    // registered.
    if (instance_ != nullptr) {
        throw platform::Error("Erreur Amis");
    }
    instance_ = this;
    addCadre("_MY_FRIENDS", 635, 10);
    addCenterText(330);
    addCloseButton([] {
        if (Globals::app) {
            Globals::app->screenMgr()->chargerWelcome();
        }
    });
    btnAddFriend_ = std::make_shared<BtnAction>(AmisText::key("_ADD_FRIEND"), 480);
    btnAddFriend_->setX((width - 480) / 2);
    btnAddFriend_->setY(85);
    btnAddFriend_->addEventListener(platform::MouseEvent::CLICK, [](platform::Event&) {
        if (Globals::app) {
            Globals::app->screenMgr()->chargerInvitations();
        }
    });
    addChild(btnAddFriend_);
    // The list starts 10 below the button: with a button 60 high, at 85 + 60 + 10 = 155.
    listTop_ = 85 + btnAddFriend_->height() + 10;
    addRecruitButton();
}

Amis::~Amis() {
    // The comparison matters because onDestroy may have released the slot already and a newer
    // screen may hold it now.
    if (instance_ == this) {
        instance_ = nullptr;
    }
}

void Amis::onDestroy() {
    AmisFrame::onDestroy();
    // Releasing the slot here allows a new friends screen to be built even while something still
    // holds this object.
    if (instance_ == this) {
        instance_ = nullptr;
    }
}

void Amis::onListRemoved() {
    RdrAmiList::forgetDetail();
}

// Reads the shared list, so the static update must have replaced it before this runs.
void Amis::updateAmis() {
    showRows(amis, "_NO_FRIENDS",
             {ondrel::UIListRenderer::rendererClass<RdrAmiList>(), 25, listTop_, width() - 50, 400, kRowHeight});
}

} // namespace app
