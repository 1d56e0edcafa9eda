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
#include "app/gui/common/WidgetArt.h"
#include "framework/events/ListenerMgr.h"
#include "ondrel/containers/UIListRenderer.h"
#include "ondrel/utils/DataProvider.h"
#include "platform/core/Error.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Stage.h"
#include "platform/events/MouseEvent.h"
#include "platform/text/TextField.h"

#include <algorithm>

namespace app {

namespace {

bool hasFriendsAccess() {
    return Globals::app == nullptr || Globals::app->hasAccess("amis");
}

} // namespace

std::vector<IAmisDelegate*>& Amis::delegates() {
    static std::vector<IAmisDelegate*> all;
    return all;
}

bool Amis::flag(const nlohmann::json& row, const char* key) {
    if (!row.is_object()) {
        return false;
    }
    auto it = row.find(key);
    return it != row.end() && it->is_number() && it->get<double>() == 1;
}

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
    std::vector<Row> newAmis;
    std::vector<Row> newDefis;
    std::vector<Row> newReceptions;
    std::vector<Row> newConnectes;
    std::map<std::int64_t, Row> newById;
    nlohmann::json nouveauxDefis = nlohmann::json::array();

    Row& demande = Defis::demandeDefi;
    auto idDefi = answer.find("idDefi");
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
            if (!flag(*row, "connecte")) {
                continue;
            }
            newConnectes.push_back(row);
            if (flag(*row, "defi")) {
                newDefis.push_back(row);
                Defis::invitationDefi = row;
                if (id && defisByAmiID.find(*id) == defisByAmiID.end()) {
                    defisByAmiID[*id] = row;
                    nouveauxDefis.push_back(*row);
                }
            } else if (id) {
                defisByAmiID.erase(*id);
            }
            if (demande && id && idOf(*demande) == id) {
                (*demande)["sfsID"] = row->value("sfsID", nlohmann::json());
            }
        }
    }
    amis = std::move(newAmis);
    defis = std::move(newDefis);
    receptions = std::move(newReceptions);
    connectes = std::move(newConnectes);
    amisByID = std::move(newById);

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
    if (delegate != nullptr && std::find(all.begin(), all.end(), delegate) == all.end()) {
        all.push_back(delegate);
    }
}

void Amis::removeDelegate(IAmisDelegate* delegate) {
    auto& all = delegates();
    all.erase(std::remove(all.begin(), all.end(), delegate), all.end());
}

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

Amis::Amis(double width, double height) : ondrel::UIGroup(width, height) {
    if (instance_ != nullptr) {
        throw platform::Error("Erreur Amis");
    }
    instance_ = this;
    setMouseEnabled(true);

    auto fond = WidgetArt::clip("clipFondMenu");
    fond->gotoAndStop("fond_menu_noir");
    fond->setWidth(width);
    fond->setHeight(height);
    addChild(fond);

    auto cadre = WidgetArt::clip("clipCadreAmis");
    if (auto inner = cadre->getChildByName("fond")) {
        inner->setWidth(width - 15);
        inner->setHeight(635);
    }
    AmisText::set(cadre.get(), "txt_ami", AmisText::key("_MY_FRIENDS"));
    cadre->setX(7.5);
    cadre->setY(10);
    addChild(cadre);

    centerText_ = AmisText::field(width, 36, true);
    centerText_->setText(AmisText::key("_CHARGEMENT"));
    centerText_->setY(330);
    addChild(centerText_);

    btnFermer_ = WidgetArt::clip("clipBtnFermer");
    btnFermer_->setX(width - btnFermer_->width() - 5);
    btnFermer_->setY(5);
    btnFermer_->setMouseEnabled(true);
    btnFermer_->setButtonMode(true);
    btnFermer_->addEventListener(platform::MouseEvent::CLICK, [](platform::Event&) {
        BtnAction::playSoundById("_clic");
        if (Globals::app) {
            Globals::app->screenMgr()->chargerWelcome();
        }
    });
    addChild(btnFermer_);

    btnAddFriend_ = std::make_shared<BtnAction>(AmisText::key("_ADD_FRIEND"), 480);
    btnAddFriend_->setX((width - 480) / 2);
    btnAddFriend_->setY(85);
    btnAddFriend_->addEventListener(platform::MouseEvent::CLICK, [](platform::Event&) {
        if (Globals::app) {
            Globals::app->screenMgr()->chargerInvitations();
        }
    });
    addChild(btnAddFriend_);
    listTop_ = 85 + btnAddFriend_->height() + 10;

    btnRecruter_ = std::make_shared<BtnAction>(AmisText::key("_RECRUTER_FRIEND"), 480);
    btnRecruter_->setX((width - 480) / 2);
    btnRecruter_->setY(height - btnRecruter_->height() - 15);
    btnRecruter_->addEventListener(platform::MouseEvent::CLICK, [](platform::Event&) {
        if (Globals::app) {
            Globals::app->screenMgr()->chargerBoutiqueSocial();
        }
    });
    addChild(btnRecruter_);
}

Amis::~Amis() {
    if (instance_ == this) {
        instance_ = nullptr;
    }
}

void Amis::addedToStageHandler(platform::Event& event) {
    UIGroup::addedToStageHandler(event);
    if (platform::Stage* stage = this->stage()) {
        framework::ListenerMgr::addListener(
            std::static_pointer_cast<platform::EventDispatcher>(stage->sharedFromThis()),
            platform::MouseEvent::MOUSE_UP, this, &Amis::onStageUp, LISTENER_GROUP);
    }
}

void Amis::onDestroy() {
    removeList();
    framework::ListenerMgr::destroyGroup(LISTENER_GROUP);
    if (instance_ == this) {
        instance_ = nullptr;
    }
    UIGroup::onDestroy();
}

void Amis::onListDown(platform::Event&) {
    listPressed_ = true;
}

void Amis::onStageUp(platform::Event&) {
    listPressed_ = false;
}

void Amis::removeList() {
    if (!list_) {
        return;
    }
    RdrAmiList::forgetDetail();
    removeChild(list_.get());
    list_.reset();
}

void Amis::updateAmis() {
    if (listPressed_) {
        return;
    }
    if (amis.empty()) {
        removeList();
        centerText_->setText(AmisText::key("_NO_FRIENDS"));
        centerText_->setVisible(true);
        return;
    }
    centerText_->setVisible(false);
    if (!list_ || list_->numItems() != static_cast<int>(amis.size())) {
        const int offset = list_ ? list_->scrollY() : 0;
        removeList();
        auto provider = std::make_shared<ondrel::DataProvider>(ondrel::DataProvider::Items(amis.begin(), amis.end()));
        list_ = std::make_shared<ondrel::UIListRenderer>(ondrel::UIListRenderer::rendererClass<RdrAmiList>(), provider,
                                                         width() - 50, 400, 0, kRowHeight, 0, width() - 50,
                                                         ondrel::UIScrollGroup::VERTICAL, 30);
        list_->setBackgroundAlpha(0);
        list_->setX(25);
        list_->setY(listTop_);
        list_->addEventListener(platform::MouseEvent::MOUSE_DOWN, [this](platform::Event& e) { onListDown(e); });
        addChild(list_);
        if (offset != 0 && amis.size() > 6) {
            list_->setScrollY(offset);
        }
        return;
    }
    for (int i = 0; i < list_->numItems(); ++i) {
        if (auto row = list_->getItemAt(i)) {
            row->setData(amis[static_cast<std::size_t>(i)]);
        }
    }
}

} // namespace app
