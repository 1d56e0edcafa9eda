/*
 * Switches the app between full screens and puts loading, version and maintenance notices above
 * them. A charger method usually tests and takes its key, then passes a chrome description and a
 * builder to load(), which prepares the surroundings, builds the screen and hands it to
 * showModule(). currentKey_ and tmp_ are the shared state: the key is taken before the screen
 * exists, so a repeated request is refused, while tmp_ tells delayed callbacks which screen is
 * still current. The maintenance key also works as a lock, because the gateway overlay ignores
 * requests while it is set. That makes the order in which the key and the overlay change matter.
 */
#include "app/core/ScreenMgr.h"

#include "app/Globals.h"
#include "app/Vandro.h"
#include "app/core/PopMessageMgr.h"
#include "app/core/VandroGateway.h"
#include "app/defines/LayerDef.h"
#include "app/gui/amis/Amis.h"
#include "app/gui/amis/Defis.h"
#include "app/gui/amis/Invitations.h"
#include "app/gui/amis/StatsAmi.h"
#include "app/gui/boutique/BoutiqueCristaux.h"
#include "app/gui/boutique/BoutiqueSocial.h"
#include "app/gui/boutique/Coffre.h"
#include "app/gui/classement/Classement.h"
#include "app/gui/classement/ClassementLigue.h"
#include "app/gui/com/DailyBonus.h"
#include "app/gui/common/BtnAction.h"
#include "app/gui/common/TxtAttente.h"
#include "app/gui/common/WidgetArt.h"
#include "app/gui/game/GameSelect.h"
#include "app/gui/game/Spectate.h"
#include "app/gui/history/History.h"
#include "app/gui/options/Community.h"
#include "app/gui/options/MenuPageParts.h"
#include "app/gui/options/Options.h"
#include "app/gui/options/WebView.h"
#include "app/gui/sponsors/SponsorInfos.h"
#include "app/gui/sponsors/SponsorList.h"
#include "app/gui/sponsors/SponsorSelect.h"
#include "app/gui/trophees/Trophees.h"
#include "app/gui/tutorial/Tutoriel.h"
#include "app/gui/welcome/ChoixPseudo.h"
#include "app/gui/welcome/Liaisons.h"
#include "app/gui/welcome/LoginPage.h"
#include "app/mobile/PushNotification.h"
#include "app/mobile/VandroMobile.h"
#include "app/tools/Maintenance.h"
#include "framework/analytics/Analytic.h"
#include "framework/core/LogMgr.h"
#include "framework/i18n/Translator.h"
#include "framework/mobile/ConfigXMLManager.h"
#include "framework/tools/system/DeviceInfo.h"
#include "ondrel/containers/UIGroup.h"
#include "ondrel/core/Application.h"
#include "ondrel/core/managers/LayerManager.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Sprite.h"
#include "platform/events/MouseEvent.h"
#include "platform/services/Opener.h"
#include "platform/text/TextField.h"
#include "platform/tween/Tween.h"

#include <typeinfo>

namespace app {

namespace {

// Background indexes passed to changeFond. They must not be negative, because applyChrome reads a
// negative fond as "leave the background alone".
constexpr int kFondMenu = 0;
constexpr int kFondCombat = 1;

} // namespace

std::optional<std::string> ScreenMgr::getCurrentScreen() const {
    // An empty key means that no screen is set, as before the first load and after reset().
    if (currentKey_.empty()) {
        return std::nullopt;
    }
    return currentKey_;
}

bool ScreenMgr::isDisplayed(const std::string& className) const {
    if (!tmp_) {
        return false;
    }
    // typeid gives the type of the actual screen, not of the base pointer, because it is applied
    // to a dereferenced polymorphic object.
    const auto& shown = *tmp_;
    return std::string(typeid(shown).name()).find(className) != std::string::npos ||
           tmp_->name().find(className) != std::string::npos;
}

// Dropping tmp_ also disarms the delayed call of a screen added less than two frames ago: it no
// longer finds itself current and stays invisible.
void ScreenMgr::reset() {
    currentKey_.clear();
    tmp_.reset();
}

// Not a pure test: on success the key is already taken when this returns, before anything is
// built. Callers must therefore make their other checks first and go on to show the screen when it
// returns true.
bool ScreenMgr::checkLoadModule(const std::string& key) {
    if (key == currentKey_) {
        return false;
    }
    currentKey_ = key;
    return true;
}

// With a stage height of 1024 and a panel 120 high this gives 894; without a panel it gives 1014.
// The panel is measured at the moment of the call, so the chrome has to be applied before.
double ScreenMgr::friendsScreenHeight() const {
    const double panel = app_.playerPanel() ? app_.playerPanel()->height() : 0;
    return StatsAmi::stageHeight() - panel - 10;
}

bool ScreenMgr::allowedFriends() const {
    return app_.hasAccess("amis");
}

// Works only in the directions asked for: Keep leaves the panel as it is, and a false hideButton
// does not bring a hidden button back. The placement is not used here; load() passes it to place()
// once the screen exists.
void ScreenMgr::applyChrome(const Chrome& chrome) {
    if (chrome.panel == Panel::Show) {
        app_.showPlayerInfo();
    } else if (chrome.panel == Panel::Hide) {
        app_.hidePlayerInfo();
    }
    if (chrome.hideButton) {
        app_.hideBtnAction(true);
    }
    if (chrome.fond >= 0) {
        app_.changeFond(chrome.fond);
    }
}

// Placement needs the layout properties of a UIElement. Any other display object keeps the
// position it was built with.
void ScreenMgr::place(platform::DisplayObject& module, Placement placement) const {
    auto* element = dynamic_cast<ondrel::UIElement*>(&module);
    if (!element) {
        return;
    }
    switch (placement) {
    case Placement::AsBuilt:
        break;
    case Placement::Centred:
        element->setHorizontalCenter(0);
        element->setVerticalCenter(0);
        break;
    case Placement::BelowPanel:
        element->setHorizontalCenter(0);
        // The offset is a fixed number taken now, not a binding, so a panel that changes height
        // later does not move the screen. Without a panel the screen starts at 0.
        element->setY(app_.playerPanel() ? app_.playerPanel()->height() : 0);
        break;
    case Placement::HorizontalCentre:
        element->setHorizontalCenter(0);
        break;
    }
}

// The order is fixed: the chrome comes first because builders and place() read the panel's height,
// and the back key is cleared before build() because a screen may claim it while it is
// constructed. With keyed false, showModule gets no key and the one taken by checkLoadModule stays
// in force.
void ScreenMgr::load(const char* key, const Chrome& chrome, const Builder& build, bool keyed) {
    applyChrome(chrome);
    // The back key leads from the screen shown; the new one sets its own as it is built.
    VandroMobile::backFunction = nullptr;
    // The builder runs here, within this call, and never later.
    auto module = build();
    if (module) {
        place(*module, chrome.placement);
    }
    showModule(std::move(module), keyed ? std::optional<std::string>(key) : std::nullopt);
}

void ScreenMgr::showModule(std::shared_ptr<platform::DisplayObject> module, const std::optional<std::string>& key) {
    // A chest screen that handed a reward to the shop is kept for its return.
    const auto* chest = dynamic_cast<Coffre*>(tmp_.get());
    // The mark has to be set before the layer is emptied below, since it takes effect on removal.
    // A chest that awaits its return is left unmarked so that it can be shown again.
    if (auto* element = dynamic_cast<ondrel::UIElement*>(tmp_.get()); element && !(chest && chest->awaitsReturn())) {
        element->enableCleanOnRemove();
    }
    // Without a key the current one is kept, which suits callers that have already taken theirs
    // through checkLoadModule.
    if (key) {
        currentKey_ = *key;
    }
    // The shop returns to its chest under this key; the chest never shows the panel.
    if (key && *key == KEY_COFFRE) {
        app_.hidePlayerInfo();
    }
    // A null module ends the change here: the layer and tmp_ keep the previous screen and no page
    // is reported.
    if (!module) {
        return;
    }
    // Hidden before it joins the layer, so that it is not seen before the delayed call below. The
    // layer is emptied before the new screen is added, or the new one would be removed too.
    module->setVisible(false);
    ondrel::LayerManager::removeAllFromLayer(LayerDef::LAYER_CONTENT);
    ondrel::LayerManager::addToLayer(module, LayerDef::LAYER_CONTENT);
    tmp_ = module;
    // Whatever screen is current two frames on is the one made visible (a newer one has its own call).
    std::weak_ptr<platform::DisplayObject> weak = module;
    // If screen A is followed by screen B one frame later, A's call finds B in tmp_ and does
    // nothing, and B's own call shows B. The weak pointer keeps this lambda from prolonging the
    // life of a replaced screen.
    platform::Tween::delayedCall(
        module, 2,
        [this, weak] {
            auto shown = weak.lock();
            if (shown && shown == tmp_) {
                shown->setVisible(true);
            }
        },
        true);
    // Reports currentKey_ and not the argument, so screens shown without a key are still logged
    // under the key they took beforehand.
    framework::Analytic::gI()->trackPageView(currentKey_);
    if (Globals::gateway) {
        Globals::gateway->executeWithCallback(ACTION_LOG_PAGE, {}, {currentKey_});
    }
}

// Opens the home screen, preceded by a daily bonus query when one is due. Every path through the
// query ends in showWelcome() unless the manager is gone or, on the paths through home, another
// screen has taken the key.
void ScreenMgr::chargerWelcome() {
    if (!checkLoadModule(KEY_WELCOME)) {
        return;
    }
    // Applied here because this path does not go through load(). It also settles the panel and
    // background before the server answers.
    applyChrome({Panel::Show, false, kFondMenu, Placement::AsBuilt});
    // With next at 2000, a server time of 1500 goes straight home and so does 2000 itself; only a
    // later time such as 2001 sends the query.
    const double next = DailyBonus::nextCheckTimestamp;
    // NaN (no check asked for yet) is never due.
    if (!(Globals::estimatedServerTime() > next) || !Globals::gateway) {
        showWelcome();
        return;
    }
    std::weak_ptr<ScreenMgr> weak = weak_from_this();
    // The key is taken already: the home screen comes without an answer too, or every later chargerWelcome would be
    // refused under the old screen; and a player who went on to another screen meanwhile stays there.
    const auto home = [weak] {
        auto self = weak.lock();
        if (self && self->currentKey_ == KEY_WELCOME) {
            self->showWelcome();
        }
    };
    // home is passed twice: inside the answer handler for answers without a bonus, and as the last
    // argument for a request that is given up.
    Globals::gateway->executeOrGiveUp(
        ACTION_DAILY_QUERY,
        [weak, home](const nlohmann::json& answer) {
            auto self = weak.lock();
            if (!self) {
                return;
            }
            // Null or an empty object carries no next check time, so the stored one is left
            // untouched.
            if (answer.is_null() || (answer.is_object() && answer.empty())) {
                home();
                return;
            }
            // Read before success is looked at, because an answer without a bonus can also move
            // the next check.
            DailyBonus::takeNextCheck(answer);
            // Only the boolean true counts. A number 1 or a text is not equal to it in this JSON
            // comparison and leads home without the bonus.
            if (answer.is_object() && answer.contains("success") && answer["success"] == true) {
                self->app_.loadDaily(answer, [weak](const nlohmann::json&) {
                    if (auto shown = weak.lock()) {
                        shown->showWelcome();
                    }
                });
            } else {
                home();
            }
        },
        home);
}

// Called only from the paths of chargerWelcome, which has already taken the key and applied the
// chrome. That is why it calls showModule directly and has to clear the back key itself.
void ScreenMgr::showWelcome() {
    // The home screen leaves the back key to the quit prompt.
    VandroMobile::backFunction = nullptr;
    showModule(app_.createWelcome(), std::string(KEY_WELCOME));
    // The notifications that came on other screens are handled once the home screen is there.
    if (auto push = PushNotification::current()) {
        push->handleDelayedNotifications();
    }
}

void ScreenMgr::chargerBoutique(const nlohmann::json& pBoosterEnCours,
                                std::shared_ptr<platform::DisplayObject> coffreModule) {
    // While the shop is current the call ends here, whatever booster or chest it was given.
    if (!checkLoadModule(KEY_BOUTIQUE)) {
        return;
    }
    load(KEY_BOUTIQUE, {Panel::Show, true, -1, Placement::BelowPanel},
         [this, pBoosterEnCours, coffreModule] { return app_.createBoutique(pBoosterEnCours, coffreModule); });
}

void ScreenMgr::chargerHistory() {
    // The size leaves a margin of 30 in width and 5 in height: with a screen height of 1024 and a
    // panel height of 120, the list is 899 high.
    if (checkLoadModule(KEY_HISTORY)) {
        load(KEY_HISTORY, {Panel::Show, true, kFondMenu, Placement::BelowPanel}, [] {
            return std::make_shared<History>(MenuPageParts::panelWidth() - 30,
                                             MenuPageParts::screenHeight() - MenuPageParts::panelHeight() - 5);
        });
    }
}

void ScreenMgr::chargerClassement() {
    if (checkLoadModule(KEY_CLASSEMENT)) {
        // The access right is read once, before loading, and decides which of the two rankings is
        // built. Both share one key, so a change of the right shows only at the next load from
        // another screen.
        const bool ligues = app_.hasAccess("ligues");
        load(KEY_CLASSEMENT, {Panel::Show, true, kFondMenu, Placement::BelowPanel},
             [ligues]() -> std::shared_ptr<platform::DisplayObject> {
                 const double width = MenuPageParts::panelWidth() - 30;
                 const double height = MenuPageParts::screenHeight() - MenuPageParts::panelHeight() - 5;
                 // The two branches return pointers to different classes, which is why the lambda
                 // states its return type.
                 if (ligues) {
                     return std::make_shared<ClassementLigue>(width, height);
                 }
                 return std::make_shared<Classement>(width, height);
             });
    }
}

void ScreenMgr::chargerScreenWebView(const std::string& url, const std::optional<std::string>& titre) {
    if (checkLoadModule(KEY_WEBVIEW)) {
        load(KEY_WEBVIEW, {Panel::Hide, true, kFondMenu, Placement::AsBuilt}, [url, titre] {
            return std::static_pointer_cast<platform::DisplayObject>(std::make_shared<WebView>(url, titre));
        });
    }
}

void ScreenMgr::chargerAide() {
    // Uses the web view's key, so the help does not open while any web view page is the current
    // screen.
    chargerScreenWebView(Globals::url("aide"), framework::Translator::tr("_AIDE", "AIDE"));
}

void ScreenMgr::chargerCoffre() {
    // Loaded without a key, so the chest branch in showModule does not run on this path;
    // Panel::Hide in the chrome hides the panel instead. The shop's return, which passes the key,
    // relies on that branch.
    if (checkLoadModule(KEY_COFFRE)) {
        load(
            KEY_COFFRE, {Panel::Hide, false, -1, Placement::HorizontalCentre},
            [] { return std::static_pointer_cast<platform::DisplayObject>(std::make_shared<Coffre>()); }, false);
    }
}

void ScreenMgr::chargerSponsorList() {
    if (checkLoadModule(KEY_SPONSORLIST)) {
        // The key was taken by the test above, so the page is still reported as "sponsorlist"
        // although load() is told not to pass it.
        load(
            KEY_SPONSORLIST, {Panel::Keep, false, -1, Placement::Centred},
            [] { return std::make_shared<SponsorList>(); }, false);
    }
}

void ScreenMgr::chargerSponsorSelect() {
    if (checkLoadModule(KEY_SPONSORSELECT)) {
        load(
            KEY_SPONSORSELECT, {Panel::Keep, false, -1, Placement::Centred},
            [] { return std::make_shared<SponsorSelect>(); }, false);
    }
}

void ScreenMgr::chargerSponsorInfos(const nlohmann::json& data) {
    if (checkLoadModule(KEY_SPONSORINFOS)) {
        load(KEY_SPONSORINFOS, {Panel::Keep, false, -1, Placement::Centred},
             [data] { return std::make_shared<SponsorInfos>(data); });
    }
}

void ScreenMgr::chargerGameSelect() {
    if (checkLoadModule(KEY_GAMESELECT)) {
        load(KEY_GAMESELECT, {Panel::Keep, true, -1, Placement::Centred}, [] {
            // Falls back to 768 by 1024 when there is no application or it has no bounds yet.
            auto* application = ondrel::Application::instance();
            const auto bounds = application ? application->boundsScaled() : std::nullopt;
            return std::make_shared<GameSelect>(bounds ? bounds->width : 768, bounds ? bounds->height : 1024);
        });
    }
}

void ScreenMgr::chargerMatchMaking(const std::string& playMode, std::int64_t serverTime, const nlohmann::json& params) {
    // The test looks at the key alone: a call with another play mode or other parameters is
    // refused while matchmaking is showing.
    if (checkLoadModule(KEY_MATCHMAKING)) {
        load(KEY_MATCHMAKING, {Panel::Hide, true, -1, Placement::AsBuilt},
             [this, playMode, serverTime, params] { return app_.createMatchMaking(playMode, serverTime, params); });
    }
}

void ScreenMgr::chargerSpectate() {
    if (checkLoadModule(KEY_SPECTATE)) {
        load(KEY_SPECTATE, {Panel::Hide, true, kFondCombat, Placement::Centred},
             [] { return std::static_pointer_cast<platform::DisplayObject>(std::make_shared<Spectate>()); });
    }
}

void ScreenMgr::chargerTrophees() {
    if (checkLoadModule(KEY_TROPHEES)) {
        load(KEY_TROPHEES, {Panel::Show, true, -1, Placement::BelowPanel}, [] {
            // Fills the whole height under the panel, without the margin of 5 that the history and
            // ranking screens keep.
            return std::make_shared<Trophees>(MenuPageParts::panelWidth() - 20,
                                              MenuPageParts::screenHeight() - MenuPageParts::panelHeight());
        });
    }
}

void ScreenMgr::chargerAmis() {
    // The access right has to be tested first. The other way round, a refused player would have
    // the key taken with no screen behind it, and later requests would be judged against the wrong
    // key.
    if (allowedFriends() && checkLoadModule(KEY_AMIS)) {
        load(KEY_AMIS, {Panel::Show, true, -1, Placement::BelowPanel},
             [this] { return std::make_shared<Amis>(Amis::kWidth, friendsScreenHeight()); });
    }
}

void ScreenMgr::chargerDefis() {
    if (allowedFriends() && checkLoadModule(KEY_DEFIS)) {
        load(KEY_DEFIS, {Panel::Show, true, -1, Placement::BelowPanel},
             [this] { return std::make_shared<Defis>(Defis::kWidth, friendsScreenHeight()); });
    }
}

void ScreenMgr::chargerInvitations() {
    if (allowedFriends() && checkLoadModule(KEY_INVITATIONS)) {
        // Takes its width from Amis, unlike Defis, which has a width of its own.
        load(KEY_INVITATIONS, {Panel::Show, true, -1, Placement::BelowPanel},
             [this] { return std::make_shared<Invitations>(Amis::kWidth, friendsScreenHeight()); });
    }
}

void ScreenMgr::chargerGameInterface(const nlohmann::json& params) {
    // The key keeps a second request from replacing a duel that is already on screen.
    if (checkLoadModule(KEY_GAMEINTERFACE)) {
        load(KEY_GAMEINTERFACE, {Panel::Hide, false, kFondCombat, Placement::Centred},
             [this, params] { return app_.createGameInterface(params); });
    }
}

void ScreenMgr::chargerSocial() {
    if (checkLoadModule(KEY_SOCIAL)) {
        load(
            KEY_SOCIAL, {Panel::Show, false, kFondMenu, Placement::Centred},
            [] { return standInScreen("Social", toWelcome()); }, false);
    }
}

void ScreenMgr::chargerOptions() {
    // The key is set without the reload test, so asking again while the options are showing builds
    // them anew. The account linking, crystal shop, social shop and community screens work the
    // same way.
    currentKey_ = KEY_OPTIONS;
    load(KEY_OPTIONS, {Panel::Keep, true, -1, Placement::BelowPanel},
         [] { return std::static_pointer_cast<platform::DisplayObject>(std::make_shared<Options>()); });
}

void ScreenMgr::chargerLiaisons() {
    currentKey_ = KEY_LIAISONS;
    load(KEY_LIAISONS, {Panel::Keep, true, -1, Placement::BelowPanel},
         [] { return std::static_pointer_cast<platform::DisplayObject>(std::make_shared<Liaisons>()); });
}

void ScreenMgr::chargerChoixPseudo(const nlohmann::json& tmpPseudo, const nlohmann::json& tmpparrain) {
    if (checkLoadModule(KEY_CHOIXPSEUDO)) {
        load(KEY_CHOIXPSEUDO, {Panel::Keep, false, -1, Placement::Centred}, [tmpPseudo, tmpparrain] {
            return std::static_pointer_cast<platform::DisplayObject>(
                std::make_shared<ChoixPseudo>(tmpPseudo, tmpparrain));
        });
    }
}

void ScreenMgr::chargerTutoriel(std::int32_t etape, bool preload) {
    if (checkLoadModule(KEY_TUTORIEL)) {
        // The builder asks the application for its bounds when it runs, with 768 by 1024 as the
        // fallback for a screen not measured yet.
        load(KEY_TUTORIEL, {Panel::Hide, true, -1, Placement::HorizontalCentre}, [this, etape, preload] {
            const auto screen = app_.boundsScaled();
            const double w = screen ? screen->width : 768;
            const double h = screen ? screen->height : 1024;
            return std::static_pointer_cast<platform::DisplayObject>(std::make_shared<Tutoriel>(etape, w, h, preload));
        });
    }
}

void ScreenMgr::chargerLoginPage() {
    if (checkLoadModule(KEY_LOGIN)) {
        load(KEY_LOGIN, {Panel::Keep, false, -1, Placement::AsBuilt}, [this] {
            // The whole scaled screen.
            const auto screen = app_.boundsScaled();
            const double w = screen ? screen->width : 768;
            const double h = screen ? screen->height : 1024;
            return std::static_pointer_cast<platform::DisplayObject>(std::make_shared<LoginPage>(w, h));
        });
    }
}

void ScreenMgr::chargerBoutiqueCristaux() {
    currentKey_ = KEY_BOUTIQUE_CRISTAUX;
    load(KEY_BOUTIQUE_CRISTAUX, {Panel::Keep, true, -1, Placement::BelowPanel},
         [] { return std::static_pointer_cast<platform::DisplayObject>(std::make_shared<BoutiqueCristaux>()); });
}

void ScreenMgr::chargerBoutiqueSocial(bool popup) {
    // As a popup it lies over the current screen: the key, the back key and the content layer are
    // not touched here, and no page is reported.
    if (popup) {
        PopMessageMgr::gI()->showCustomMessage("social", "", {}, {}, {{"no_bg", true}, {"alpha", 1}});
        return;
    }
    currentKey_ = KEY_BOUTIQUE_SOCIAL;
    load(KEY_BOUTIQUE_SOCIAL, {Panel::Keep, true, -1, Placement::BelowPanel},
         [] { return std::static_pointer_cast<platform::DisplayObject>(std::make_shared<BoutiqueSocial>()); });
}

void ScreenMgr::chargerCommunaute() {
    currentKey_ = KEY_COMMUNITY;
    load(KEY_COMMUNITY, {Panel::Keep, true, -1, Placement::BelowPanel},
         [] { return std::static_pointer_cast<platform::DisplayObject>(std::make_shared<Community>()); });
}

void ScreenMgr::chargerBanque(const std::string& message) {
    app_.showBanque(message);
}

void ScreenMgr::chargerBoutiquePlix(const std::string& message) {
    PopMessageMgr::gI()->showCustomMessage("banque", message, {}, {}, {{"no_bg", true}, {"alpha", 1}});
}

// Only hides the panel and builds the view. The caller has to place it and keep it, while
// currentKey_ and tmp_ go on naming the screen that surrounds it.
std::shared_ptr<platform::DisplayObject> ScreenMgr::chargerSpectateInterface(const nlohmann::json& params) {
    app_.hidePlayerInfo();
    return app_.createGameInterface(params);
}

// Captures nothing and looks the manager up when it is run, so the action can be stored in a
// button or the back key without depending on any object's lifetime.
std::function<void()> ScreenMgr::toWelcome() {
    return [] {
        if (Globals::app && Globals::app->screenMgr()) {
            Globals::app->screenMgr()->chargerWelcome();
        }
    };
}

std::shared_ptr<platform::DisplayObject> ScreenMgr::standInScreen(const std::string& title,
                                                                  std::function<void()> close) {
    // What the player reads: the screen's name and that it is not open, in the player's language.
    static const std::map<std::string, std::pair<const char*, const char*>, std::less<>> kTitles = {
        {"Boutique", {"_BOUTIQUE", "Boutique"}},
        {"BoutiqueCristaux", {"_BOUTIQUE_CRISTAUX", "Boutique de cristaux"}},
        {"BoutiqueSocial", {"_RECRUTEMENT", "Inviter des amis"}},
        {"Social", {"_RECRUTEMENT", "Inviter des amis"}},
        {"Coffre", {"_COFFRE", "Coffre"}},
        {"Liaisons", {"_LIAISON_COMPTE", "Lier mon compte"}},
    };
    // A title without an entry is shown as it was passed in.
    const auto named = kTitles.find(title);
    const std::string shownTitle =
        named != kTitles.end() ? framework::Translator::tr(named->second.first, named->second.second) : title;
    auto screen = std::make_shared<ondrel::UIGroup>();
    // Named with the untranslated title, so that isDisplayed finds the screen in every language.
    screen->setName(title);
    screen->setWidth(576);
    screen->setHeight(200);
    // In the middle of the content, clear of the player panel above it, whatever placement its loader asks for.
    screen->setHorizontalCenter(0);
    screen->setVerticalCenter(0);
    screen->setBackgroundColor(0x24365E);
    screen->setBackgroundAlpha(0.95);
    screen->setCornerRadius(16);
    auto text = std::make_shared<platform::TextField>();
    text->setDefaultTextFormat(platform::TextFormat("Trebuchet MS", 26, 0xFFFFFF, true));
    text->setAutoSize(platform::TextFieldAutoSize::Left);
    text->setSelectable(false);
    text->setText(shownTitle);
    text->setX(20);
    text->setY(40);
    auto note = std::make_shared<platform::TextField>();
    note->setDefaultTextFormat(platform::TextFormat("Trebuchet MS", 18, 0xC9D6F0));
    note->setAutoSize(platform::TextFieldAutoSize::Left);
    note->setSelectable(false);
    note->setText(framework::Translator::tr("_ECRAN_FERME", "Cet écran n'est pas encore ouvert."));
    note->setX(20);
    note->setY(90);
    screen->addChild(text);
    screen->addChild(note);
    if (close) {
        // One leave, by the button or the back key, and only while the screen lives.
        auto leave = [weak = std::weak_ptr<platform::DisplayObject>(screen), left = std::make_shared<bool>(false),
                      close] {
            // The button and the back key hold separate copies of this action, but the flag is
            // shared, so using one spends the other. It is set before close() runs, which stops a
            // nested second leave. The weak pointer avoids a cycle, since the button belongs to
            // the screen and its listener holds the action.
            if (weak.lock() && !*left) {
                *left = true;
                close();
            }
        };
        auto button = WidgetArt::closeButton();
        // 576 is the width given to the screen above; a button 40 wide lands at 526, leaving 10 on
        // its right.
        button->setX(576 - button->width() - 10);
        button->setY(10);
        button->addEventListener(platform::MouseEvent::CLICK, [leave](platform::Event&) {
            BtnAction::playSoundById("_clic");
            leave();
        });
        screen->addChild(button);
        // Holds when the screen is built inside load(), because load() clears the back key before
        // it calls the builder.
        VandroMobile::backFunction = leave;
    }
    return screen;
}

namespace {

// Asked anew on each call, so the overlays follow a changed screen size the next time they are
// shown.
platform::Rectangle screenBounds() {
    auto* root = ondrel::Application::instance();
    auto bounds = root ? root->boundsScaled() : std::nullopt;
    return bounds.value_or(platform::Rectangle{0, 0, 768, 1024});
}

} // namespace

// A text shows the overlay or replaces its text, and false removes it; other values, true
// included, change nothing. Because of the test on the maintenance key, afficherMaintenance must
// show its text before taking that key and give the key up before removing the overlay.
void ScreenMgr::displayGatewayLoadingScreen(const nlohmann::json& arg) {
    // The maintenance overlay stays whatever the gateway asks.
    if (currentKey_ == KEY_MAINTENANCE) {
        return;
    }
    framework::LogMgr::log("ScreenMgr :: displayGatewayLoadingScreen", arg);
    if (arg.is_string()) {
        const platform::Rectangle bounds = screenBounds();
        if (!gatewayLoadingScreen_) {
            gatewayLoadingScreen_ = std::make_shared<ondrel::UIGroup>();
            gatewayLoadingScreen_->setName("gatewayLoadingScreen");
            // The group is kept and added again for later requests, so removal from the layer must
            // not clean it.
            gatewayLoadingScreen_->setCleanOnRemove(false);
        }
        // Size and colours are set on every request, not only at creation, so that a reused
        // overlay fits the present screen.
        gatewayLoadingScreen_->setWidth(bounds.width);
        gatewayLoadingScreen_->setHeight(bounds.height);
        gatewayLoadingScreen_->setBackgroundColor(0.0);
        gatewayLoadingScreen_->setBackgroundAlpha(0.5);
        // Drops the previous text, and the maintenance badge if one was added.
        gatewayLoadingScreen_->removeChildren();
        auto text = std::make_shared<TxtAttente>(290, 200, arg.get<std::string>());
        // Centres the 290 by 200 text box: on a 768 by 1024 screen it stands at 239, 412.
        text->setX((bounds.width - 290) / 2);
        text->setY((bounds.height - 200) / 2);
        gatewayLoadingScreen_->addChild(text);
        ondrel::LayerManager::addToLayer(gatewayLoadingScreen_, LayerDef::LAYER_POPUP);
    } else if (arg.is_boolean() && !arg.get<bool>() && gatewayLoadingScreen_ && gatewayLoadingScreen_->parent()) {
        ondrel::LayerManager::removeFromLayer(gatewayLoadingScreen_.get(), LayerDef::LAYER_POPUP);
    }
}

// Takes the same arguments as the gateway overlay but is independent of it: it has its own object
// and does not look at the maintenance key. Both may be in the popup layer together.
void ScreenMgr::displayLoadingScreen(const nlohmann::json& arg) {
    framework::LogMgr::log("ScreenMgr - displayLoadingScreen", arg);
    if (arg.is_string()) {
        const platform::Rectangle bounds = screenBounds();
        if (!loadingScreen_) {
            loadingScreen_ = std::make_shared<platform::Sprite>();
            loadingScreen_->setName("loadingScreen");
        }
        // A second text may arrive while the overlay is up, so the old field and the drawn
        // rectangle are cleared before new ones are made.
        loadingScreen_->removeChildren();
        loadingScreen_->graphics().clear();
        loadingScreen_->graphics().beginFill(0x000000, 0.5);
        loadingScreen_->graphics().drawRect(0, 0, bounds.width, bounds.height);
        loadingScreen_->graphics().endFill();
        const std::string text = arg.get<std::string>();
        // Without a text the field is narrower and starts at mid-height; with one it is wider and
        // 40 higher. On a 768 by 1024 screen that is 259, 512 without and 152, 472 with a text.
        const double width = text.empty() ? 250 : 464;
        auto field = std::make_shared<TxtAttente>(width, 200, text);
        field->setX((bounds.width - width) / 2);
        field->setY(text.empty() ? bounds.height / 2 : bounds.height / 2 - 40);
        loadingScreen_->addChild(field);
        ondrel::LayerManager::addToLayer(loadingScreen_, LayerDef::LAYER_POPUP);
    } else if (arg.is_boolean() && !arg.get<bool>() && loadingScreen_ && loadingScreen_->parent()) {
        ondrel::LayerManager::removeFromLayer(loadingScreen_.get(), LayerDef::LAYER_POPUP);
        loadingScreen_.reset();
    }
}

void ScreenMgr::chargerVersion(const std::string& minVersion) {
    // Set before the early return and not cleared anywhere in this class, so versionRequired()
    // stays true once a newer version was demanded.
    versionRequired_ = true;
    // Every answer demands the version again (the maintenance check asks every few seconds): one alert at a time,
    // shown again once the player has left it for the store.
    if (versionAlertPending_) {
        return;
    }
    versionAlertPending_ = true;
    ondrel::LayerManager::removeAllFromLayer(LayerDef::LAYER_CONTENT);
    app_.hideSplashScreen(0.2);
    const std::string current = framework::ConfigXMLManager::getOption(framework::ConfigXMLManager::VERSION_NUMBER);
    // The placeholders are filled in argument order: {0} is the required version, {1} the
    // installed one.
    const std::string message = framework::Translator::tr(
        "_MOBILE_UPDATE_REQUIRED",
        "Tolmire Derav version {0} ou ultérieure est nécessaire.\n(Version actuelle : {1})\nMerci de mettre à jour le "
        "jeu pour pouvoir continuer à jouer.",
        minVersion, current);
    // The button carries no action of its own; the store is opened by the alert's callback below.
    std::vector<IPopMessageMgr::Button> buttons{
        {framework::Translator::tr("_MOBILE_UPDATE_GET", "Obtenir la nouvelle version"), {}}};
    std::weak_ptr<ScreenMgr> weak = weak_from_this();
    PopMessageMgr::gI()->showAlertMessage(
        message,
        [weak](const nlohmann::json&) {
            // Clearing the flag lets the next demanding answer raise the alert again. The store is
            // opened even if the manager is gone, which is possible because openStore is static.
            if (auto self = weak.lock()) {
                self->versionAlertPending_ = false;
            }
            openStore();
        },
        std::move(buttons));
}

void ScreenMgr::openStore() {
    if (!Globals::gateway) {
        return;
    }
    Globals::gateway->executeWithCallback(ACTION_STORES_URL, [](const nlohmann::json& answer) {
        std::string url;
        // A missing field, a field that is not a text and an answer that is not an object all read
        // as an empty text, so no address is opened for them.
        auto field = [&answer](const char* name) {
            return answer.contains(name) && answer[name].is_string() ? answer[name].get<std::string>() : std::string();
        };
        // iOS reads "ios" and the other devices "android", except Amazon ones, for which the
        // address stays empty and nothing is opened.
        if (framework::DeviceInfo::device() == framework::DeviceInfo::IOS_DEVICE) {
            url = field("ios");
        } else if (!framework::DeviceInfo::isAmazon()) {
            url = field("android");
        }
        // The opener sends only web and store addresses out, never through a shell.
        if (!url.empty()) {
            platform::Opener::current()->open(url);
        }
    });
}

// Acts only on a change of state, with the maintenance key as its memory: repeated calls during
// one maintenance, or outside any, do nothing.
void ScreenMgr::afficherMaintenance() {
    auto maintenance = Maintenance::gI();
    const bool active = maintenance->isActiveGame();
    if (active && currentKey_ != KEY_MAINTENANCE) {
        app_.hideBtnAction(true);
        app_.hidePlayerInfo();
        // A duel under way ends the way every duel ends, so that its client and animations stop.
        if (app_.isInGame()) {
            app_.endGameForMaintenance();
        }
        ondrel::LayerManager::removeAllFromLayer(LayerDef::LAYER_CONTENT);
        // Has to come before the maintenance key is set further down, since the overlay refuses
        // every request from then on.
        displayGatewayLoadingScreen(framework::Translator::getForceTranslation("_MAINTENANCE", "MAINTENANCE*"));
        // Added after the text, because showing the text empties the overlay first. On a screen
        // 1024 high the badge starts at 562.
        if (auto badge = maintenance->clipMaintenance(); badge && gatewayLoadingScreen_) {
            const platform::Rectangle bounds = screenBounds();
            badge->setX((bounds.width - badge->width()) / 2);
            badge->setY(bounds.height / 2 + 50);
            gatewayLoadingScreen_->addChild(badge);
        }
        // Comes before the key is assigned, because reset() clears it. It also lets go of the old
        // screen, so its delayed call cannot make it visible.
        reset();
        app_.hideSplashScreen();
        currentKey_ = KEY_MAINTENANCE;
    } else if (!active && currentKey_ == KEY_MAINTENANCE) {
        // The key must go first, or the overlay would ignore the request to remove it. With the
        // key empty, the reload test of the screen loaded next passes as well.
        currentKey_.clear();
        displayGatewayLoadingScreen(false);
        // A player panel means there is a home screen to return to, so it is made visible again
        // and home is loaded; without one the app starts over at the login page.
        if (app_.playerPanel()) {
            app_.playerPanel()->setVisible(true);
            chargerWelcome();
        } else {
            chargerLoginPage();
        }
    }
}

} // namespace app
