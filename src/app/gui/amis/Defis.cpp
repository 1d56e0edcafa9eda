#include "app/gui/amis/Defis.h"

#include "app/Globals.h"
#include "app/Vandro.h"
#include "app/core/PopMessageMgr.h"
#include "app/core/ScreenMgr.h"
#include "app/core/VandroGateway.h"
#include "app/gui/amis/Amis.h"
#include "app/gui/amis/AmisText.h"
#include "app/gui/amis/RdrAmiDefiList.h"
#include "app/gui/common/BtnAction.h"
#include "app/gui/common/WidgetArt.h"
#include "app/gui/player/IPlayerInfos.h"
#include "framework/events/ListenerMgr.h"
#include "ondrel/containers/UIListRenderer.h"
#include "ondrel/utils/DataProvider.h"
#include "platform/core/Error.h"
#include "platform/core/JsonText.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Stage.h"
#include "platform/events/MouseEvent.h"
#include "platform/text/TextField.h"

namespace app {

namespace {

bool succeeded(const nlohmann::json& answer) {
    return answer.is_object() && answer.value("success", false) == true;
}

void showFailure(const nlohmann::json& answer) {
    std::string text = AmisText::key("_NO_DEFY");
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
            if (completion) {
                completion(answer);
            }
            if (!succeeded(answer)) {
                showFailure(answer);
                return;
            }
            if (Globals::app) {
                const nlohmann::json time = answer.value("time", nlohmann::json());
                const auto serverTime = time.is_number() ? static_cast<std::int32_t>(time.get<double>()) : 0;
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
    if (Amis::defis.empty()) {
        invitationDefi.reset();
    }
    if (instance_ != nullptr && instance_->stage() != nullptr) {
        instance_->refresh();
    }
}

Defis::Defis(double width, double height) : ondrel::UIGroup(width, height) {
    if (instance_ != nullptr) {
        throw platform::Error("Erreur Defis");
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
        inner->setHeight(715);
    }
    AmisText::set(cadre.get(), "txt_ami", AmisText::key("_DEFIS"));
    cadre->setX(7.5);
    cadre->setY(10);
    addChild(cadre);
    listTop_ = 85;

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

    btnRecruter_ = std::make_shared<BtnAction>(AmisText::key("_RECRUTER_FRIEND"), 480);
    btnRecruter_->setX((width - 480) / 2);
    btnRecruter_->setY(height - btnRecruter_->height() - 15);
    btnRecruter_->addEventListener(platform::MouseEvent::CLICK, [](platform::Event&) {
        if (Globals::app) {
            Globals::app->screenMgr()->chargerBoutiqueSocial();
        }
    });
    addChild(btnRecruter_);
    pollFriends();
}

Defis::~Defis() {
    if (instance_ == this) {
        instance_ = nullptr;
    }
}

void Defis::addedToStageHandler(platform::Event& event) {
    UIGroup::addedToStageHandler(event);
    if (platform::Stage* stage = this->stage()) {
        framework::ListenerMgr::addListener(
            std::static_pointer_cast<platform::EventDispatcher>(stage->sharedFromThis()),
            platform::MouseEvent::MOUSE_UP,
            platform::Listener(platform::ListenerKey::of(this, 1), [this](platform::Event&) { listPressed_ = false; }),
            LISTENER_GROUP);
    }
}

void Defis::onDestroy() {
    removeList();
    framework::ListenerMgr::destroyGroup(LISTENER_GROUP);
    if (instance_ == this) {
        instance_ = nullptr;
    }
    UIGroup::onDestroy();
}

void Defis::removeList() {
    if (!list_) {
        return;
    }
    removeChild(list_.get());
    list_.reset();
    // Rows waiting for an answer are gone with the list: their wait no longer holds the others.
    RdrAmiDefiList::releaseRequest();
}

void Defis::refresh() {
    if (listPressed_) {
        return;
    }
    const auto& connectes = Amis::connectes;
    if (connectes.empty()) {
        removeList();
        centerText_->setText(AmisText::key("_NO_FRIENDS_CONNECTED"));
        centerText_->setVisible(true);
        return;
    }
    centerText_->setVisible(false);
    if (!list_ || list_->numItems() != static_cast<int>(connectes.size())) {
        const int offset = list_ ? list_->scrollY() : 0;
        removeList();
        auto provider =
            std::make_shared<ondrel::DataProvider>(ondrel::DataProvider::Items(connectes.begin(), connectes.end()));
        list_ = std::make_shared<ondrel::UIListRenderer>(ondrel::UIListRenderer::rendererClass<RdrAmiDefiList>(),
                                                         provider, width() - 50, 600, 0, kRowHeight, 0, width() - 50,
                                                         ondrel::UIScrollGroup::VERTICAL, 30);
        list_->setBackgroundAlpha(0);
        list_->setX(25);
        list_->setY(listTop_);
        list_->addEventListener(platform::MouseEvent::MOUSE_DOWN, [this](platform::Event&) { listPressed_ = true; });
        addChild(list_);
        if (offset != 0 && connectes.size() > 6) {
            list_->setScrollY(offset);
        }
        return;
    }
    for (int i = 0; i < list_->numItems(); ++i) {
        if (auto row = list_->getItemAt(i)) {
            row->setData(connectes[static_cast<std::size_t>(i)]);
        }
    }
}

} // namespace app
