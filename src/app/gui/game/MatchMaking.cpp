/*
 * Runs the wait between choosing to play and the duel. One real-time client is driven through
 * connection, random key, login, default room and lobby request, where the client's report of one
 * step starts the next. Flags remember which one-time steps are done, and a move to another server
 * process clears them so that the same chain runs again. Callbacks that can outlive the screen
 * hold a weak reference to life_, while methods that may replace the screen hold a strong
 * reference to it until they return.
 */
#include "app/gui/game/MatchMaking.h"

#include "app/Globals.h"
#include "app/Vandro.h"
#include "app/assets/Assets.h"
#include "app/core/ClipPoolMgr.h"
#include "app/core/PopMessageMgr.h"
#include "app/core/RecordKey.h"
#include "app/core/ScreenMgr.h"
#include "app/core/VandroGateway.h"
#include "app/defines/SmartfoxDef.h"
#include "app/gui/amis/Amis.h"
#include "app/gui/amis/Defis.h"
#include "app/gui/common/BtnAction.h"
#include "app/gui/common/WidgetArt.h"
#include "app/gui/player/PlayerInfos.h"
#include "app/mobile/VandroMobile.h"
#include "framework/cache/CacheURLBuilder.h"
#include "framework/core/LogMgr.h"
#include "framework/events/ListenerMgr.h"
#include "framework/i18n/Translator.h"
#include "framework/multiplayer/MultiPlayerClient.h"
#include "framework/tools/Random.h"
#include "ondrel/controls/UIFTEText.h"
#include "ondrel/core/Application.h"
#include "platform/core/Error.h"
#include "platform/core/JsonText.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/events/MouseEvent.h"
#include "platform/multiplayer/RealtimeClient.h"

#include <algorithm>
#include <cmath>

namespace app {

namespace {

// The area, its grey fill and the mask share this size: a larger picture is cropped to it, and a
// missing one leaves a plain grey rectangle.
constexpr double kPictureWidth = 515;
constexpr double kPictureHeight = 580;
// The status text is placed from this value too, 30 higher than the dots, so changing it moves
// both.
constexpr double kDotsAboveBottom = 150;
// errorRaised searches the client's message for this text, so the wording here and there must stay
// the same.
constexpr const char* ADDRESS_FILE_FAILURE = "address file not loaded";

// What the duel's effects take from the pools, made while the player waits (once per run).
const std::vector<std::string>& duelClips() {
    // Repeated names are part of the request: swfCartePetite stands five times, and removing
    // repeats would change what the pool is asked to make.
    static const std::vector<std::string> clips = {
        "fxDegatCoup1", "fxDegatCoup1",   "fxAbsorb",         "fxDegat",         "fxDegat",         "fxAmelioBleu",
        "fxBonus",      "fxMalus",        "clipTxtScoreAnim", "clipScoreJoueur", "fxBouclierMagic", "fxBonusForce",
        "fxMalusForce", "swfCartePetite", "swfCartePetite",   "swfCartePetite",  "swfCartePetite",  "swfCartePetite"};
    return clips;
}

// Reads a field as display text without throwing: a record that is no object, a missing key and a
// null all give an empty string, and a number such as 12 gives "12".
std::string textOf(const nlohmann::json& record, const char* key) {
    if (!record.is_object() || !record.contains(key)) {
        return {};
    }
    const auto& value = record[key];
    // dump() would put quotes round a string, so strings are taken as they are and only other
    // types are dumped.
    return value.is_string() ? value.get<std::string>() : value.is_null() ? std::string() : value.dump();
}

} // namespace

// The record is returned as a copy, so a caller such as updateAmis can still read it after the
// friends model has cleared its own.
nlohmann::json MatchMaking::pendingChallenge() {
    return Defis::demandeDefi ? *Defis::demandeDefi : nlohmann::json();
}

// Picks one picture evenly for a random value from 0 up to 1. With five listed, img1 to img3 in
// the art and a random value of 0.5, n is 3, floor(1.5) is 1 and the result is "img2".
std::string MatchMaking::illustrationName(const nlohmann::json& loadingImgUrl, double random) {
    int listed = loadingImgUrl.is_array() ? static_cast<int>(loadingImgUrl.size()) : 0;
    // Only pictures the art holds: a longer list than the art would name a picture that is not there.
    int available = 0;
    // Counting stops at the first gap: if img3 is missing, img4 is not considered even when the
    // art holds it.
    while (available < listed && Assets::getAsClass("img" + std::to_string(available + 1))) {
        ++available;
    }
    // With no list or no art n is still 1, so the name is "img1" and build() copes with a picture
    // that is not found.
    const int n = std::max(1, available);
    // The clamp matters for a random value of exactly 1: with n at 3 the sum would be 4, one past
    // the last picture.
    const int index = std::clamp(1 + static_cast<int>(std::floor(random * n)), 1, n);
    return "img" + std::to_string(index);
}

void MatchMaking::playPve() {
    if (!Globals::gateway) {
        return;
    }
    // The application object is tested inside the callback, because the answer comes later and the
    // object may be gone by then.
    Globals::gateway->executeWithCallback("Game_check", [](const nlohmann::json& answer) {
        if (!answer.is_object() || !answer.contains("success") || !RecordKey::truthy(answer["success"]) ||
            Globals::app == nullptr) {
            return;
        }
        // A time that is missing or cannot be read as an integer is passed on as 0.
        Globals::app->screenMgr()->chargerMatchMaking(
            "pve", RecordKey::integerOf(answer.value("time", nlohmann::json())).value_or(0));
    });
}

// The public way in draws the waiting frame; a derived screen can pass Frame::None and keep only
// the connection work.
MatchMaking::MatchMaking(std::string pPlayMode, std::int64_t pServerTime, const nlohmann::json& params)
    : MatchMaking(std::move(pPlayMode), pServerTime, params, Frame::Waiting) {}

// life_ holds a pointer to this screen without owning the screen. It is made in the initialiser
// list because build() hands weak copies of it to the back key and the cancel button.
MatchMaking::MatchMaking(std::string pPlayMode, std::int64_t pServerTime, const nlohmann::json& params, Frame frame)
    : playMode_(std::move(pPlayMode)), serverTime_(pServerTime), life_(std::make_shared<MatchMaking*>(this)) {
    // Used when there is no application or its scaled bounds are not known yet.
    double stageWidth = 768;
    double stageHeight = 1024;
    if (auto* application = ondrel::Application::instance(); application && application->boundsScaled()) {
        stageWidth = application->boundsScaled()->width;
        stageHeight = application->boundsScaled()->height;
    }
    double panelWidth = stageWidth;
    double panelHeight = 0;
    if (Globals::app && Globals::app->playerPanel()) {
        panelWidth = Globals::app->playerPanel()->width();
        panelHeight = Globals::app->playerPanel()->height();
    }
    // The screen fills the space below the player panel, 20 narrower and centred. With a stage of
    // 768 by 1024 and a panel of 768 by 100, it is 748 by 924 at x 10, y 100.
    setWidth(panelWidth - 20);
    setHeight(stageHeight - panelHeight);
    setX((stageWidth - (panelWidth - 20)) / 2);
    setY(panelHeight);
    // The cancel button takes taps.
    setMouseChildren(true);
    // A refusal of the player's challenge ends its search.
    Amis::addDelegate(this);

    // The challenge id is the first parameter and counts only in challenge mode. Otherwise idDefi_
    // stays -1, which sendLobby and build() read as "no challenge".
    if (playMode_ == SmartfoxDef::MODE_DEFI && params.is_array() && !params.empty() && params[0].is_number()) {
        idDefi_ = platform::JsonText::whole<std::int32_t>(params[0]);
    }
    if (Globals::app) {
        mpc_ = Globals::app->initMpc();
        // The delegate is registered before connectTo, so that no report of the first attempt is
        // missed.
        mpc_->addDelegate(this);
    }
    connectTo("config.xml", kFirstTimeoutMs);
    if (frame == Frame::Waiting) {
        build();
    }
    ClipPoolMgr::preloadClip(duelClips());
}

// Repeats part of onDestroy for a screen that is deleted without it; after onDestroy, detachClient
// finds no client and does nothing.
MatchMaking::~MatchMaking() {
    Amis::removeDelegate(this);
    detachClient();
}

void MatchMaking::build() {
    std::weak_ptr<MatchMaking*> life = life_;
    // The hook is global and can outlive this screen, so it holds only the weak reference and does
    // nothing once life_ is gone.
    VandroMobile::backFunction = [life] {
        if (auto self = life.lock()) {
            (*self)->cancel();
        }
    };

    auto title = std::make_shared<ondrel::UIFTEText>(framework::Translator::tr("_PREPAREZ_VOUS", "Préparez-vous !*"));
    title->setFont(std::string("Tandelle"));
    title->setFontSize(64.0);
    title->setFontColor(0xFFFFFF);
    addChild(title);

    auto area = std::make_shared<ondrel::UIGroup>(kPictureWidth, kPictureHeight);
    area->setHorizontalCenter(0);
    area->setVerticalCenter(-40);
    auto fill = std::make_shared<platform::Shape>();
    fill->graphics().beginFill(0x333333);
    fill->graphics().drawRect(0, 0, kPictureWidth, kPictureHeight);
    area->addChild(fill);
    nlohmann::json list = Globals::app ? Globals::app->loadingImgUrl() : nlohmann::json();
    illustration_ = illustrationName(list, framework::Random::next());
    picture_ = Assets::get(illustration_, true);
    if (picture_) {
        auto mask = std::make_shared<platform::Shape>();
        mask->graphics().beginFill(0x000000);
        mask->graphics().drawRect(0, 0, kPictureWidth, kPictureHeight);
        // The mask is added to the same area as the picture, so both use the same coordinates.
        area->addChild(mask);
        picture_->setMask(mask);
        area->addChild(picture_);
    }
    // Added after the picture, so that the frame lies over its edges.
    frame_ = Assets::get("cadreLancementCombat", true);
    if (frame_) {
        area->addChild(frame_);
    }
    addChild(area);

    // The dots belong to a pool: onDestroy gives them back with releaseClips instead of just
    // dropping them.
    dots_ = ClipPoolMgr::getClips("clipPointAttente");
    if (dots_) {
        dots_->setX(width() / 2);
        dots_->setY(height() - kDotsAboveBottom);
        addChild(dots_);
    }

    std::string status = framework::Translator::tr("_RECHERCHE_ADVERSAIRE", "RECHERCHE ADVERSAIRE*");
    // A challenge names the friend in the status, and the text depends on whether the record has a
    // non-null sfsID. With no pending record the ordinary search text stays.
    if (playMode_ == SmartfoxDef::MODE_DEFI && idDefi_ != -1) {
        const nlohmann::json pending = pendingChallenge();
        if (pending.is_object()) {
            const std::string pseudo = textOf(pending, "pseudo");
            status = pending.contains("sfsID") && !pending["sfsID"].is_null()
                         ? framework::Translator::tr("_WAIT_FRIEND_GAME", "_WAIT_FRIEND_GAME", pseudo)
                         : framework::Translator::tr("_WAIT_FRIEND", "_WAIT_FRIEND", pseudo);
        }
    }

    btnAnnuler_ =
        std::make_shared<BtnAction>(framework::Translator::tr("_ANNULER", "ANNULER"), NaN, NaN, BtnAction::COLOR_GRIS);
    btnAnnuler_->setHorizontalCenter(0);
    btnAnnuler_->setBottom(0);
    addChild(btnAnnuler_);
    // Registered under this screen's own group, which lets onDestroy remove the listener with one
    // call.
    framework::ListenerMgr::addListener(btnAnnuler_, platform::MouseEvent::CLICK,
                                        platform::Listener::function([life](platform::Event&) {
                                            if (auto self = life.lock()) {
                                                (*self)->cancel();
                                            }
                                        }),
                                        LISTENER_GROUP);

    txtStatut_ = std::make_shared<ondrel::UIFTEText>(status);
    txtStatut_->setName("statut");
    txtStatut_->setFont(std::string("Tandelle"));
    txtStatut_->setFontSize(48.0);
    txtStatut_->setFontColor(0xFFFFFF);
    txtStatut_->setAlignment(std::string("right"));
    txtStatut_->setRight(0);
    // A friend's nickname makes the status of a challenge long: it keeps to the screen at a smaller size.
    WidgetArt::fitLabelFont(*txtStatut_, width());
    // Above the cancel button and the waiting dots.
    txtStatut_->setBottom(kDotsAboveBottom + 30);
    addChild(txtStatut_);
}

// Empty when the waiting frame was not built, since the status label is then null.
std::string MatchMaking::statusText() const {
    return txtStatut_ ? txtStatut_->text().value_or("") : std::string();
}

// Does nothing without a client, which is the case when there was no application object at
// construction.
void MatchMaking::connectTo(const std::string& file, double timeoutMs) {
    if (!mpc_) {
        return;
    }
    mpc_->connect(Globals::urlroot.value_or("") + framework::CacheURLBuilder::build(file), timeoutMs);
}

// The first failure tries the second address file with the longer timeout, 20000 ms instead of
// 5000. The next one ends the search: client detached, home screen, then an alert. Later calls
// return at once.
void MatchMaking::connectionFailed() {
    if (connectionEnded_) {
        return;
    }
    if (firstConnectionTry_) {
        // Cleared before connecting again, so that a failure reported during that very call ends
        // the search instead of starting another retry.
        firstConnectionTry_ = false;
        connectTo("config2.xml", kSecondTimeoutMs);
        return;
    }
    connectionEnded_ = true;
    // No further report of this client is ours: the next matchmaking makes a new one.
    detachClient();
    // Loading the home screen may release the last other reference to this one; keep holds it
    // alive until the method returns.
    auto keep = weak_from_this().lock();
    if (Globals::app) {
        Globals::app->screenMgr()->chargerWelcome();
    }
    PopMessageMgr::gI()->showAlertMessage(
        framework::Translator::tr("_CONNECTION_IMPOSSIBLE_SERVER_COMBAT", "Pas de parties trouvées"));
}

// Other errors are only logged, and so is this one once a connection stands or the search has
// ended.
void MatchMaking::errorRaised(const std::string& message) {
    framework::LogMgr::log("MatchMaking errorRaised", message);
    // An address file that cannot be had counts as a failed attempt, else the screen would wait for nothing.
    if (!connectionEnded_ && mpc_ && !mpc_->connected() && message.find(ADDRESS_FILE_FAILURE) != std::string::npos) {
        connectionFailed();
    }
}

// A connection alone is not enough to log in: the random key is requested here, and its arrival
// starts the login.
void MatchMaking::connectedToServer(bool ok) {
    if (!ok) {
        connectionFailed();
        return;
    }
    if (mpc_) {
        mpc_->getRandomKey();
    }
}

void MatchMaking::randomKeyReceived(const std::string& /*key*/) {
    if (mpc_) {
        // The nickname is what the opponent sees; the server takes it only with the player's signed token, which
        // alone says who the player is. Without a token the login is a guest's, as the lobby request proves later.
        const std::string token = Globals::playerToken.value_or("");
        const auto player = Globals::app ? Globals::app->playerInfo() : nullptr;
        const nlohmann::json pseudo = player ? player->get("pseudo") : nlohmann::json();
        // Name and token go together or not at all: without a token the nickname is held back, and
        // without a nickname the login carries no token either.
        const std::string name = !token.empty() && pseudo.is_string() ? pseudo.get<std::string>() : std::string();
        mpc_->loginUserToZone(SmartfoxDef::ZONE_LOBBY, name, name.empty() ? std::string() : token);
    }
}

// Nothing follows from the login itself; the next step waits for the room list.
void MatchMaking::userLoggedIn(const std::string& userName, std::int32_t userId) {
    framework::LogMgr::log("MatchMaking userLoggedIn", userName, userId);
}

void MatchMaking::roomListInitialized() {
    if (defaultRoomRequested_ || !mpc_) {
        return;
    }
    // Set before the request, so a room list that is reported again does not join a second time.
    // handOver resets it for the new server.
    defaultRoomRequested_ = true;
    mpc_->joinDefaultRoom();
}

void MatchMaking::userJoinedRoom(const std::string& /*roomName*/, std::int32_t /*roomId*/,
                                 std::uint32_t /*userCount*/) {
    // Once: the server puts the client in other rooms of the zone later (a duel's room), and a second request
    // from one already in a duel is refused.
    if (mpc_ && !lobbySent_ && mpc_->activeZone() == SmartfoxDef::ZONE_LOBBY) {
        sendLobby();
    }
}

// The request is read by position: token, play mode, server time, then the challenge id only when
// there is one. An ordinary search sends three values, a challenge with id 42 sends four. The
// caller must have checked mpc_.
void MatchMaking::sendLobby() {
    nlohmann::json request = nlohmann::json::array({Globals::playerToken.value_or(""), playMode_, serverTime_});
    if (playMode_ == SmartfoxDef::MODE_DEFI && idDefi_ != -1) {
        request.push_back(idDefi_);
    }
    mpc_->executeServerCommand(SmartfoxDef::ZONE_LOBBY, SmartfoxDef::RQ_LOBBY_NEW_LOGIN, request, true,
                               SmartfoxDef::ROOM_LOBBY);
    lobbySent_ = true;
}

void MatchMaking::commandReceived(std::int32_t /*senderId*/, const std::string& command, const nlohmann::json& data) {
    // The screen may be replaced (and destroyed) by what follows.
    auto keep = weak_from_this().lock();
    if (command == SmartfoxDef::RP_MATCH_LAUNCH) {
        // From here the match is on its way: neither the back key nor the hidden button can cancel
        // it.
        VandroMobile::backFunction = nullptr;
        if (txtStatut_) {
            txtStatut_->setText(std::string("lancement du match"));
        }
        if (btnAnnuler_) {
            btnAnnuler_->setVisible(false);
        }
        onLaunchGame(data);
    } else if (command == SmartfoxDef::RP_ANNULATION_OK) {
        // A hand-over arrives as a cancellation answer too, so it is tried first; when it succeeds
        // the screen, its cancel button and its back key stay in use.
        if (handOver(data)) {
            return;
        }
        VandroMobile::backFunction = nullptr;
        if (Globals::app) {
            Globals::app->closeGame();
        }
        if (data.is_array() && !data.empty() && data[0] == SmartfoxDef::RP_NO_DEFY) {
            PopMessageMgr::gI()->showAlertMessage(framework::Translator::tr("_DEFY_CANCELED", "_DEFY_CANCELED"));
        }
    }
}

// Every check comes before any change of state, so a false result leaves the search as it was and
// commandReceived can end it as a normal cancellation.
bool MatchMaking::handOver(const nlohmann::json& data) {
    if (!mpc_ || !data.is_array() || data.size() != 2 || data[0] != SmartfoxDef::RP_MOVED || !data[1].is_string()) {
        return false;
    }
    // The count starts at 0 and rises with each move, so three moves are followed and a fourth is
    // turned down.
    if (handOvers_ >= kMaxHandOvers) {
        framework::LogMgr::log("MatchMaking: sent on again past", kMaxHandOvers, "processes; the search ends");
        return false;
    }
    platform::RealtimeClient::Address address;
    try {
        address = platform::RealtimeClient::parseServerAddress(data[1].get<std::string>());
    } catch (const platform::Error& e) {
        framework::LogMgr::log("MatchMaking: not sent elsewhere,", e.what());
        return false;
    }
    // Counted only once the address has been parsed, so an unreadable address does not use up a
    // move.
    ++handOvers_;
    // The new process is a server of its own: login, default room and lobby request all again. A failure there ends
    // the search at once (the address files named this server already).
    firstConnectionTry_ = false;
    defaultRoomRequested_ = false;
    lobbySent_ = false;
    // The same client moves, with this screen still its delegate, so the callbacks above carry the
    // chain through again.
    mpc_->moveTo(address.host, address.port, kSecondTimeoutMs);
    return true;
}

void MatchMaking::onLaunchGame(const nlohmann::json& data) {
    if (Globals::app) {
        Globals::app->launchGame(data);
    }
}

// A lost connection closes the game at once, with no retry: the second address file is only for
// attempts that never connected.
void MatchMaking::connectionLost() {
    auto keep = weak_from_this().lock();
    if (Globals::app) {
        Globals::app->closeGame();
    }
}

// Leaves in one of two ways. When the client is logged in and in a room, the server is asked and
// the screen stays until its answer reaches commandReceived; otherwise the game is closed here.
void MatchMaking::cancel() {
    if (btnAnnuler_) {
        btnAnnuler_->setVisible(false);
    }
    if (mpc_ && mpc_->connected() && mpc_->isLogged() && mpc_->activeRoomId() != -1) {
        // The server takes requests only in rooms the client is in: the waiting room when it was moved there, else
        // the room it waits in.
        const nlohmann::json room = mpc_->isRoomJoined(SmartfoxDef::ROOM_MATCHMAKING)
                                        ? nlohmann::json(SmartfoxDef::ROOM_MATCHMAKING)
                                        : nlohmann::json(-1);
        mpc_->executeServerCommand(SmartfoxDef::MOD_NAME_MATCHMAKER, SmartfoxDef::RQ_ANNULER, nlohmann::json::array(),
                                   true, room);
        // Closing now would skip the server's answer, which may also be a move to another process.
        return;
    }
    // Nobody would answer: without a connection the way out is home at once.
    auto keep = weak_from_this().lock();
    VandroMobile::backFunction = nullptr;
    if (Globals::app) {
        Globals::app->closeGame();
    }
}

// A refusal shows in either of two places: a count above 0 in this answer, or a mark already set
// on the pending record.
void MatchMaking::updateAmis(const nlohmann::json& answer) {
    // Only a search for a challenge ends with its refusal: a refusal left over from an earlier challenge must not
    // cancel an ordinary search.
    if (playMode_ != SmartfoxDef::MODE_DEFI || !Globals::app || !Globals::app->hasAccess("amis")) {
        return;
    }
    const nlohmann::json pending = pendingChallenge();
    if (!pending.is_object()) {
        return;
    }
    const bool refusedNow = answer.is_object() && answer.contains("refus") && answer["refus"].is_number() &&
                            answer["refus"].get<double>() > 0;
    const bool marked = pending.contains("refus") && RecordKey::truthy(pending["refus"]);
    if (!refusedNow && !marked) {
        return;
    }
    // Cleared before the alert opens, so another friends update meanwhile finds no pending
    // challenge and shows no second alert. The text below uses the local copy.
    Defis::clearDemandeDefi();
    std::weak_ptr<MatchMaking*> life = life_;
    PopMessageMgr::gI()->showAlertMessage(
        framework::Translator::tr("_FRIEND_DECLINED_DEFY", "_FRIEND_DECLINED_DEFY", textOf(pending, "pseudo")),
        [life](const nlohmann::json&) {
            // The player may close the alert after this screen has gone; the search is then no
            // longer there to cancel.
            if (auto self = life.lock()) {
                (*self)->cancel();
            }
        });
}

// Can be called repeatedly: after the first call mpc_ is null, and the other methods that use the
// client test for that.
void MatchMaking::detachClient() {
    if (mpc_) {
        mpc_->removeDelegate(this);
        mpc_.reset();
    }
}

void MatchMaking::onDestroy() {
    picture_.reset();
    frame_.reset();
    if (dots_) {
        ClipPoolMgr::releaseClips(dots_);
        dots_.reset();
    }
    framework::ListenerMgr::destroyGroup(LISTENER_GROUP);
    VandroMobile::backFunction = nullptr;
    Amis::removeDelegate(this);
    detachClient();
    // From here on the callbacks holding a weak reference can no longer reach the screen, even if
    // its memory lives a little longer.
    life_.reset();
    UIGroup::onDestroy();
}

} // namespace app
