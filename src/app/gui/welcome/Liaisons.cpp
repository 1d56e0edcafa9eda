/*
 * Builds a page that ties the current account to a Facebook identity or to a password and mail
 * pair, and sends the chosen link to the server. lierFB and lierWWW both set clickOnce_ and go
 * through send, whose answer comes back to onResultLier; that method shows the server's message
 * and, on success, updates the player record. A Facebook link first needs an open session, so
 * lierFB may start a login and run again after it. Callbacks reach the page through the weak form
 * of alive_, and the tap listeners live in the page's own group_.
 */
#include "app/gui/welcome/Liaisons.h"

#include "app/Globals.h"
#include "app/Vandro.h"
#include "app/assets/Assets.h"
#include "app/core/PopMessageMgr.h"
#include "app/core/RecordKey.h"
#include "app/core/VandroGateway.h"
#include "app/gui/common/BtnAction.h"
#include "app/gui/common/BtnSmall.h"
#include "app/gui/common/InputTxt.h"
#include "app/gui/common/WidgetArt.h"
#include "app/gui/player/PlayerInfos.h"
#include "app/gui/welcome/LoginPage.h"
#include "framework/core/LogMgr.h"
#include "framework/events/ListenerMgr.h"
#include "framework/i18n/Translator.h"
#include "framework/social/AFacebookConnect.h"
#include "ondrel/containers/UIVGroup.h"
#include "platform/display/MovieClip.h"

namespace app {
namespace {

constexpr double kColumnWidth = 580;
constexpr double kFieldWidth = LoginPage::kFieldWidth;

std::shared_ptr<platform::DisplayObject> textArt(const char* art, const std::string& text, double width,
                                                 const char* name) {
    auto clip = WidgetArt::clip(art);
    clip->setName(name);
    clip->setMouseEnabled(false);
    clip->setMouseChildren(false);
    // The text is set before the width, so the width given here is the last word on the clip's
    // size.
    MenuPageParts::setArtText(*clip, "txt", text);
    clip->setWidth(width);
    return clip;
}

std::string textOf(const nlohmann::json& answer, const char* name) {
    // The tests run in this order because contains and operator[] are of use only on an object,
    // and get<std::string>() throws on another type.
    if (!answer.is_object() || !answer.contains(name) || !answer[name].is_string()) {
        return {};
    }
    return answer[name].get<std::string>();
}

} // namespace

Liaisons::Liaisons() {
    setName("liaisons");
    const double width = MenuPageParts::panelWidth() - 30;
    const double height = MenuPageParts::screenHeight() - MenuPageParts::panelHeight();
    setWidth(width);
    setHeight(height);
    // The close button and the back key lead home.
    MenuPageParts::addHomeFrame(*this, group_, alive_);

    auto column = std::make_shared<ondrel::UIVGroup>(kColumnWidth);
    column->setName("colonne");
    column->setHorizontalAlign("center");
    column->setVerticalAlign("middle");
    column->setVerticalGap(12);
    column->setHeight(height);
    // Centres the fixed column: a page 700 wide puts it at (700 - 580) / 2 = 60.
    column->setX((width - kColumnWidth) / 2);
    column->addChild(textArt("clipTxtMenuActive",
                             framework::Translator::tr("_LIAISON_EXPLICATION", "_LIAISON_EXPLICATION*"), width * 0.9,
                             "explication"));

    std::string platformName;
    if (auto player = Globals::app ? Globals::app->playerInfo() : nullptr) {
        const nlohmann::json value = player->get("platform");
        platformName = value.is_string() ? value.get<std::string>() : std::string();
    }
    // An account already on Facebook gets no Facebook row. Without a player record, or with a
    // platform that is not a text, the name stays empty and the row is shown.
    if (platformName != "facebook") {
        column->addChild(LoginPage::separatorBar());
        auto fb = std::make_shared<BtnAction>(framework::Translator::tr("_LIER_FB", "Se connecter avec Facebook*"),
                                              LoginPage::kWideButtonWidth, 120, BtnAction::COLOR_BOOSTER_NORMAL);
        fb->setName("btnLierFB");
        if (auto icon = Assets::get("icoFB")) {
            icon->setWidth(100);
            icon->setHeight(100);
            fb->setIcon(icon);
        }
        MenuPageParts::onTap(fb, group_, alive_, [this] { lierFB(); });
        column->addChild(fb);
    }
    column->addChild(LoginPage::separatorBar());
    column->addChild(textArt("clipTxtMenuActive",
                             framework::Translator::tr("_LIAISON_WEB_TITRE", "Compte tolmire-derav.test*"), kFieldWidth,
                             "titreWeb"));
    column->addChild(textArt("clipTxtMenuActive",
                             framework::Translator::tr("_LIAISON_WEB_EXPLICATION", "_LIAISON_WEB_EXPLICATION*"),
                             kFieldWidth, "explicationWeb"));
    txtPassword_ = LoginPage::inputField(framework::Translator::tr("_PASSWORD_MAJ", "PASSWORD"), "password");
    txtPassword_->setDisplayAsPassword(true);
    txtMail_ = LoginPage::inputField(framework::Translator::tr("_MAIL", "MAIL*"), "mail");
    column->addChild(txtPassword_);
    column->addChild(txtMail_);
    auto link = std::make_shared<BtnSmall>(framework::Translator::tr("_LIER_WWW", "Lier*"));
    link->setName("btnLierWWW");
    MenuPageParts::onTap(link, group_, alive_, [this] { lierWWW(); });
    column->addChild(link);
    addChild(column);
}

Liaisons::~Liaisons() {
    // Dropped first, so that an answer still on its way finds no page. onDestroy leaves the token
    // alone: until the destructor runs, an answer can still update the player record.
    alive_.reset();
    framework::ListenerMgr::destroyGroup(group_);
}

void Liaisons::onDestroy() {
    framework::ListenerMgr::destroyGroup(group_);
    UIGroup::onDestroy();
}

// args must be a JSON array. Its elements become the action's arguments in the same order, so
// {password, mail} gives two arguments.
void Liaisons::send(const std::string& action, nlohmann::json args) {
    if (!Globals::gateway) {
        return;
    }
    std::weak_ptr<Liaisons*> alive = alive_;
    Globals::gateway->executeWithCallback(
        action,
        [alive](const nlohmann::json& answer) {
            // The token holds the page's address; while the lock succeeds, that address is valid.
            if (auto page = alive.lock()) {
                (*page)->onResultLier(answer);
            }
        },
        std::vector<nlohmann::json>(args.begin(), args.end()));
}

void Liaisons::lierWWW() {
    clickOnce_ = true;
    const std::string password = txtPassword_ ? txtPassword_->text() : std::string();
    const std::string mail = txtMail_ ? txtMail_->text() : std::string();
    // Both texts are needed; with either one empty nothing is sent and no message appears.
    if (password.empty() || mail.empty()) {
        return;
    }
    send(ACTION_LIER_WWW, {password, mail});
}

void Liaisons::lierFB() {
    // Tested before gI(), because the connector is created elsewhere, by the login page, and may
    // not exist in this run.
    if (!framework::AFacebookConnect::exists()) {
        framework::LogMgr::log("Liaisons - no Facebook session in this run");
        return;
    }
    auto& facebook = framework::AFacebookConnect::gI();
    if (!facebook.checkLoggedInFacebook()) {
        // This step again once the login succeeds; a failed one sends nothing.
        std::weak_ptr<Liaisons*> alive = alive_;
        facebook.login(
            [alive](const nlohmann::json&) {
                // The second pass asks for the login state afresh and, finding a session, goes on
                // to the link below.
                if (auto page = alive.lock()) {
                    (*page)->lierFB();
                }
            },
            [](const nlohmann::json&) { framework::LogMgr::log("Liaisons - the Facebook login failed"); });
        return;
    }
    clickOnce_ = true;
    // The id with the token that proves it: the server links only an identity the player holds.
    send(ACTION_LIER_FB, {framework::AFacebookConnect::getFBID(), facebook.getAccessToken()});
}

void Liaisons::onResultLier(const nlohmann::json& answer) {
    // One click accounts for one answer: the first clears the flag, and a further one is dropped
    // without a message.
    if (!clickOnce_) {
        return;
    }
    clickOnce_ = false;
    const std::string message = textOf(answer, "message");
    if (!message.empty()) {
        PopMessageMgr::gI()->showAlertMessage(framework::Translator::tr(message, ""));
    }
    // success can be true only for an object. The value call below relies on that, since value()
    // throws on other types.
    const bool success = answer.is_object() && RecordKey::truthy(answer.value("success", nlohmann::json()));
    if (success) {
        if (auto player = Globals::app ? Globals::app->playerInfo() : nullptr) {
            // An answer without "portail" stores null, which the constructor reads as no platform
            // name.
            player->set("platform", answer.value("portail", nlohmann::json()));
        }
    }
}

} // namespace app
