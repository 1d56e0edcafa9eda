/*
 * Lets the player pick a mode and asks the server before leaving the screen. A tap runs choose,
 * which locks both buttons, remembers the mode and sends "Game_check"; onCheck then either opens
 * the matchmaking with that mode or unlocks the buttons and shows the server's reason. Callbacks
 * reach the screen only through a weak handle on life_, so one that comes after onDestroy does
 * nothing.
 */
#include "app/gui/game/GameSelect.h"

#include "app/Globals.h"
#include "app/Vandro.h"
#include "app/core/PopMessageMgr.h"
#include "app/core/RecordKey.h"
#include "app/core/ScreenMgr.h"
#include "app/core/ServerDefMgr.h"
#include "app/core/VandroGateway.h"
#include "app/gui/common/BtnActionDegrad.h"
#include "app/mobile/VandroMobile.h"
#include "framework/events/ListenerMgr.h"
#include "framework/i18n/Translator.h"
#include "ondrel/containers/UIVGroup.h"
#include "platform/events/MouseEvent.h"

namespace app {

GameSelect::GameSelect(double pWidth, double pHeight)
    : ondrel::UIGroup(pWidth, pHeight), life_(std::make_shared<GameSelect*>(this)) {
    setMouseChildren(true);
    auto stack = std::make_shared<ondrel::UIVGroup>();
    stack->setVerticalGap(20);
    stack->setHorizontalAlign(std::string("center"));
    stack->centerThis();
    stack->setMouseChildren(true);
    btnPve_ = std::make_shared<BtnActionDegrad>("Pve");
    btnPvp_ = std::make_shared<BtnActionDegrad>("Pvp");
    std::weak_ptr<GameSelect*> life = life_;
    for (const auto& [button, mode] : {std::pair{btnPve_, "pve"}, std::pair{btnPvp_, "pvp"}}) {
        stack->addChild(button);
        // The handler owns a copy of its mode as a string and holds the screen weakly, so the
        // listener does not keep life_ alive.
        framework::ListenerMgr::addListener(
            button, platform::MouseEvent::CLICK,
            platform::Listener::function([life, m = std::string(mode)](platform::Event&) {
                if (auto self = life.lock()) {
                    (*self)->choose(m);
                }
            }),
            LISTENER_GROUP);
    }
    addChild(stack);
    // No close button: the back key goes back to the choice of decks that opened it.
    VandroMobile::backFunction = [] {
        if (Globals::app) {
            Globals::app->screenMgr()->chargerSponsorSelect();
        }
    };
}

void GameSelect::setButtonsEnabled(bool on) {
    enabled_ = on;
    for (const auto& button : {btnPve_, btnPvp_}) {
        button->setMouseEnabled(on);
        button->setAlpha(on ? 1 : 0.5);
    }
}

void GameSelect::choose(const std::string& mode) {
    // A second tap while a check is pending stops here, so one request runs at a time. Without a
    // gateway the buttons stay usable, as nothing has been locked yet.
    if (!enabled_ || !Globals::gateway) {
        return;
    }
    setButtonsEnabled(false);
    // Kept for onCheck, because the request does not carry the mode.
    playMode_ = mode;
    std::weak_ptr<GameSelect*> life = life_;
    // Without an answer the buttons come back.
    Globals::gateway->executeOrGiveUp(
        "Game_check",
        [life](const nlohmann::json& answer) {
            if (auto self = life.lock()) {
                (*self)->onCheck(answer);
            }
        },
        [life] {
            if (auto self = life.lock()) {
                (*self)->setButtonsEnabled(true);
            }
        });
}

void GameSelect::onCheck(const nlohmann::json& answer) {
    if (answer.is_object() && answer.contains("success") && RecordKey::truthy(answer["success"])) {
        if (Globals::app) {
            Globals::app->screenMgr()->chargerMatchMaking(
                playMode_, RecordKey::integerOf(answer.value("time", nlohmann::json())).value_or(0));
        }
        // The buttons stay locked on success, so no second matchmaking can be started from here.
        return;
    }
    setButtonsEnabled(true);
    // A refusal gives its message key as text under "1"; without one the buttons are back but no
    // alert shows.
    if (!answer.is_object() || !answer.contains("1") || !answer["1"].is_string()) {
        return;
    }
    // Untranslated, the key itself: an empty alert would tell nothing.
    const std::string key = answer["1"].get<std::string>();
    std::string text = framework::Translator::tr(key, key);
    const nlohmann::json minCards = ServerDefMgr::getDefine("NB_MIN_CARD_DECK");
    // A string is taken as it is because dump would put quotes around it; a number such as 30
    // becomes "30". "Need {X} cards" then reads "Need 30 cards", and only the first {X} is
    // replaced.
    const std::string count = minCards.is_string() ? minCards.get<std::string>() : minCards.dump();
    if (const auto at = text.find("{X}"); at != std::string::npos) {
        text.replace(at, 3, count);
    }
    PopMessageMgr::gI()->showAlertMessage(text);
}

void GameSelect::onDestroy() {
    framework::ListenerMgr::destroyGroup(LISTENER_GROUP);
    // From here each weak handle fails to lock, so a late answer or give-up cannot touch the
    // destroyed screen.
    life_.reset();
    UIGroup::onDestroy();
}

} // namespace app
