/*
 * Shows a panel with two text fields and a button, sends what was typed to the server, then either
 * hands over to the application's next screen or lets the player try again. The constructor fills
 * the fields from the cache or, failing that, from its arguments. choisirPseudo passes the texts
 * to the gateway, whose answer goes to changePseudoCB. Meanwhile armed_ blocks a second request,
 * ticket_ ties the no-answer delay to its own request, and alive_ keeps late callbacks off a
 * screen that has been destroyed.
 */
#include "app/gui/welcome/ChoixPseudo.h"
#include "app/Globals.h"
#include "app/Vandro.h"
#include "app/core/PopMessageMgr.h"
#include "app/core/TolmireVandroCache.h"
#include "app/core/VandroGateway.h"
#include "app/gui/common/BtnAction.h"
#include "app/gui/common/InputTxtCustom.h"
#include "app/gui/common/LabelTxt.h"
#include "app/gui/common/WidgetArt.h"
#include "framework/core/LogMgr.h"
#include "framework/events/ListenerMgr.h"
#include "framework/i18n/Translator.h"
#include "ondrel/containers/UIVGroup.h"
#include "platform/display/MovieClip.h"
#include "platform/events/MouseEvent.h"
#include "platform/reflect/ClassRegistry.h"
#include "platform/tween/Tween.h"

namespace app {
namespace {

// The stored text when it is there and not empty, else the suggestion when it is a text, else "".
std::string suggestion(const std::optional<std::string>& stored, const nlohmann::json& passed) {
    if (stored) {
        return *stored;
    }
    // The type is tested first because get<std::string>() throws on anything but a string, and the
    // constructor's default argument is null.
    return passed.is_string() ? passed.get<std::string>() : std::string();
}

} // namespace

ChoixPseudo::ChoixPseudo(const nlohmann::json& pseudo, const nlohmann::json& parrain) {
    registerClass(platform::ClassRegistry::instance());
    setName("choixPseudo");
    setWidth(kWidth);
    setHeight(kHeight);
    setMouseEnabled(true);

    const TolmireVandroCache cache;
    const std::string pseudoValue = suggestion(cache.tmpPseudo(), pseudo);
    const std::string parrainValue = suggestion(cache.tmpParrain(), parrain);

    if (auto panel = WidgetArt::clip("clipFondMenu")) {
        panel->gotoAndStop("fond_menu_noir");
        panel->setWidth(kWidth);
        panel->setHeight(kHeight);
        panel->setMouseEnabled(false);
        addChild(panel);
    }
    auto column = std::make_shared<ondrel::UIVGroup>(kWidth);
    column->setHorizontalAlign("center");
    column->setVerticalGap(16);
    column->setHorizontalCenter(0);
    column->setVerticalCenter(0);

    auto field = [](const char* name, const std::string& value) {
        auto input = std::make_shared<InputTxtCustom>("", "champInputAccueil", "textInputAccueil", "textInputAccueil");
        input->setName(name);
        input->setWidth(kFieldWidth);
        // The inner text is 20 narrower than the field, 444 inside 464.
        input->modifyTxt("width", kFieldWidth - 20);
        input->setMultiline(false);
        input->setText(value);
        return std::static_pointer_cast<InputTxt>(input);
    };
    column->addChild(std::make_shared<LabelTxt>(
        framework::Translator::tr("_CHOIX_PSEUDO", "Choisissez un pseudonyme : *"), kFieldWidth, 50));
    fieldPseudo_ = field("pseudo", pseudoValue);
    column->addChild(fieldPseudo_);
    column->addChild(std::make_shared<LabelTxt>(
        framework::Translator::tr("_DESC_CODE_PARRAIN", "Code parrain (optionnel) : *"), kFieldWidth, 50));
    fieldParrain_ = field("parrain", parrainValue);
    column->addChild(fieldParrain_);
    btnContinuer_ = std::make_shared<BtnAction>(framework::Translator::tr("_CONTINUER", "CONTINUER"), kButtonWidth);
    btnContinuer_->setName("btnContinuer");
    btnContinuer_->setMouseEnabled(true);
    btnContinuer_->setMouseChildren(false);
    // The callbacks hold a weak pointer to this token. A weak pointer to the screen itself cannot
    // be had yet: no shared pointer owns the object while its constructor runs.
    std::weak_ptr<bool> alive = alive_;
    framework::ListenerMgr::addListener(btnContinuer_, platform::MouseEvent::CLICK,
                                        platform::Listener(platform::ListenerKey::unique(),
                                                           [this, alive](platform::Event&) {
                                                               if (alive.lock()) {
                                                                   choisirPseudo();
                                                               }
                                                           }),
                                        LISTENER_GROUP);
    column->addChild(btnContinuer_);
    addChild(column);
}

ChoixPseudo::~ChoixPseudo() = default;

void ChoixPseudo::registerClass(platform::ClassRegistry& registry) {
    // Safeguards against a second definition, since the constructor calls this for each screen it
    // builds.
    if (registry.find("app.gui.welcome::ChoixPseudo") != nullptr) {
        return;
    }
    registry.define<ChoixPseudo, ondrel::UIGroup>("app.gui.welcome::ChoixPseudo");
}

void ChoixPseudo::onDestroy() {
    *alive_ = false;
    // Replacing the pointer is what silences the callbacks: they test whether the old token still
    // exists, not the value in it. Setting the old one to false would not stop them by itself.
    alive_ = std::make_shared<bool>(false);
    framework::ListenerMgr::destroyGroup(LISTENER_GROUP);
    ondrel::UIGroup::onDestroy();
}

void ChoixPseudo::choisirPseudo() {
    if (!armed_) {
        return;
    }
    // Disarmed before anything else, then armed again on each path that sends nothing.
    armed_ = false;
    const std::string pseudo = fieldPseudo_ ? fieldPseudo_->text() : std::string();
    if (pseudo.empty()) {
        armed_ = true;
        PopMessageMgr::gI()->showAlertMessage(
            framework::Translator::tr("_INSCRIPTION_REMPLIR_IDENTIFIANT", "Vous devez choisir un pseudo."));
        return;
    }
    if (!Globals::gateway) {
        armed_ = true;
        return;
    }
    framework::LogMgr::log("ChoixPseudo - choisirPseudo");
    std::weak_ptr<bool> alive = alive_;
    // The count is shared by the screens of a run and starts at 1, so a ticket is never 0, the
    // value that stands for no request.
    static std::uint64_t tickets = 0;
    const std::uint64_t ticket = ++tickets;
    ticket_ = ticket;
    Globals::gateway->executeWithCallback(ACTION_CHANGE_PSEUDO,
                                          [this, alive, ticket](const nlohmann::json& answer) {
                                              if (alive.lock()) {
                                                  // After a timeout a second request may be waiting
                                                  // when the first answer comes. With ticket_ at 2,
                                                  // the answer to request 1 leaves it at 2, so the
                                                  // delay of request 2 still works. The late answer
                                                  // itself is handled all the same.
                                                  if (ticket_ == ticket) {
                                                      ticket_ = 0;
                                                  }
                                                  changePseudoCB(answer);
                                              }
                                          },
                                          {pseudo, fieldParrain_ ? fieldParrain_->text() : std::string()});
    // The gateway calls back nothing after a network failure: the player may try again once the time is over.
    platform::Tween::delayedCall(VandroGateway::kNoAnswerSeconds, [this, alive, ticket] {
        // Does nothing once the answer has come, because ticket_ is then 0 or belongs to a later
        // request. After a success the button therefore stays disarmed.
        if (alive.lock() && ticket_ == ticket) {
            ticket_ = 0;
            armed_ = true;
        }
    });
}

void ChoixPseudo::changePseudoCB(const nlohmann::json& answer) {
    // The comparison is strict: the number 1 or the text "true" counts as a refusal. contains
    // comes first because operator[] on a const object must not be given an absent key.
    if (answer.is_object() && answer.contains("success") && answer["success"] == true) {
        // The button stays disarmed: the intake replaces the screen.
        platform::Tween::to(sharedFromThis(), kFadeSeconds, {.properties = {{"alpha", 0.0}}});
        if (Globals::app) {
            Globals::app->initNext();
        }
        return;
    }
    // A refusal gives the button back at once, with the typed texts still in the fields.
    armed_ = true;
    const nlohmann::json message = answer.is_object() ? answer.value("message", nlohmann::json()) : nlohmann::json();
    const std::string key = message.is_string() ? message.get<std::string>() : std::string();
    // A key without a translation shows itself.
    PopMessageMgr::gI()->showAlertMessage(framework::Translator::tr(key, key));
}

} // namespace app
