/*
 * Runs a screen that lists rooms as buttons, shows one of them in a panel and can embed its
 * running duel. A timer asks for the room list, roomListUpdated rebuilds the buttons, chooseRoom
 * fills the panel, and watchMatch sends the request that onLaunchGame later answers with a duel
 * screen. The id in awaitedRoom_ ties that launch to the request, and uiGame_ tells whether a duel
 * is being shown. Callbacks reach the screen through a weak handle on life_, which onDestroy
 * drops.
 */
#include "app/gui/game/Spectate.h"

#include "app/Globals.h"
#include "app/core/PopMessageMgr.h"
#include "app/core/RecordKey.h"
#include "app/core/ScreenMgr.h"
#include "app/defines/SmartfoxDef.h"
#include "app/gui/common/BtnSmall.h"
#include "app/gui/common/WidgetArt.h"
#include "app/gui/game/RdrRoom.h"
#include "app/mobile/VandroMobile.h"
#include "framework/events/ListenerMgr.h"
#include "framework/multiplayer/MultiPlayerClient.h"
#include "ondrel/core/Application.h"
#include "platform/core/Log.h"
#include "platform/display/MovieClip.h"
#include "platform/events/MouseEvent.h"
#include "platform/events/TimerEvent.h"
#include "platform/time/Timer.h"

namespace app {

namespace {

// The room buttons have a group of their own: each new list replaces them.
constexpr const char* ROOMS_GROUP = "spectate_rooms";
// The buttons reach from 15 to 15 + 0.3 of the width, and the panel starts at 0.4 of the width
// minus 15. On a width of 768 that is 245.4 against 292.2, so the two do not overlap; changing one
// share means checking the other.
constexpr double kPanelWidthShare = 0.6;
constexpr double kPanelHeightShare = 0.8;
constexpr double kPanelRightMargin = 15;
constexpr double kRoomButtonShare = 0.3;
constexpr double kRoomButtonLeft = 15;
constexpr double kRoomButtonGap = 10;
constexpr double kCloseMargin = 10;

} // namespace

// life_ holds a pointer to this object without owning it. Callbacks can be made from it inside the
// constructor, where weak_from_this() would still be empty because no shared pointer owns the
// object yet.
Spectate::Spectate()
    : MatchMaking(SmartfoxDef::MODE_SPECTATE, 0, nullptr, Frame::None), life_(std::make_shared<Spectate*>(this)) {
    setName("Spectate");
    // Without an application or its scaled bounds, the member defaults of 768 by 1024 stay in
    // force. The size must be settled before build(), which derives its positions from it.
    if (auto* application = ondrel::Application::instance(); application && application->boundsScaled()) {
        screenWidth_ = application->boundsScaled()->width;
        screenHeight_ = application->boundsScaled()->height;
    }
    // The whole stage: the player panel is hidden here.
    setX(0);
    setY(0);
    setWidth(screenWidth_);
    setHeight(screenHeight_);
    build();
}

Spectate::~Spectate() = default;

void Spectate::build() {
    std::weak_ptr<Spectate*> life = life_;
    // Wraps a member function without arguments as a click listener. The lock fails once life_ has
    // been reset, so a late event then does nothing.
    auto call = [life](void (Spectate::*what)()) {
        return platform::Listener::function([life, what](platform::Event&) {
            if (auto self = life.lock()) {
                ((*self)->*what)();
            }
        });
    };

    contentRooms_ = std::make_shared<ondrel::UIGroup>(screenWidth_, screenHeight_);
    contentRooms_->setName("contentRooms");
    contentRooms_->setMouseChildren(true);
    addChild(contentRooms_);

    btnClose_ = WidgetArt::clip("clipBtnFermer");
    btnClose_->setName("btnClose");
    btnClose_->setMouseEnabled(true);
    btnClose_->setButtonMode(true);
    btnClose_->setX(screenWidth_ - btnClose_->width() - kCloseMargin);
    btnClose_->setY(kCloseMargin);
    addChild(btnClose_);
    framework::ListenerMgr::addListener(btnClose_, platform::MouseEvent::CLICK, call(&Spectate::close), LISTENER_GROUP);
    // This slot is static and can outlast the screen, hence the weak handle here as well.
    VandroMobile::backFunction = [life] {
        if (auto self = life.lock()) {
            (*self)->close();
        }
    };

    roomListTimer_ = std::make_shared<platform::Timer>(kRoomListPeriodMs, 0);
    roomListTimer_->addEventListener(platform::TimerEvent::TIMER, [life](platform::Event&) {
        auto self = life.lock();
        if (!self) {
            return;
        }
        const auto& mpc = (*self)->client();
        // Only while the screen is on the stage and the client may ask.
        if (mpc && mpc->connected() && mpc->isLogged() && (*self)->stage() != nullptr) {
            mpc->getRoomList();
        }
    });
    roomListTimer_->start();

    rdrRoom_ = std::make_shared<RdrRoom>(screenWidth_ * kPanelWidthShare, screenHeight_ * kPanelHeightShare);
    rdrRoom_->setX(screenWidth_ - rdrRoom_->width() - kPanelRightMargin);
    rdrRoom_->setY((screenHeight_ - rdrRoom_->height()) / 2);
    rdrRoom_->setMouseChildren(true);
    // Hidden until chooseRoom gives it a room. The panel exists from the start because
    // roomListUpdated and chooseRoom use it without a null test.
    rdrRoom_->setVisible(false);
    addChild(rdrRoom_);
}

std::vector<std::shared_ptr<BtnSmall>> Spectate::roomButtons() const {
    std::vector<std::shared_ptr<BtnSmall>> buttons;
    for (int i = 0; contentRooms_ && i < contentRooms_->numChildren(); ++i) {
        if (auto button = std::dynamic_pointer_cast<BtnSmall>(contentRooms_->getChildAt(i))) {
            buttons.push_back(button);
        }
    }
    return buttons;
}

// Rebuilds the whole button column from the names. Along the way it notes whether the panel's room
// is still offered, which decides at the end whether the panel may stay visible.
void Spectate::roomListUpdated(const std::vector<std::string>& roomNames) {
    const auto& mpc = client();
    if (!mpc || !contentRooms_) {
        return;
    }
    // The old listeners go together with their buttons. Their separate group leaves the listeners
    // of the close and watch buttons in place, as those buttons survive a new list.
    framework::ListenerMgr::destroyGroup(ROOMS_GROUP);
    contentRooms_->removeChildren();
    bool panelListed = false;
    std::weak_ptr<Spectate*> life = life_;
    for (std::size_t position = 0; position < roomNames.size(); ++position) {
        const std::string& name = roomNames[position];
        if (name == SmartfoxDef::ROOM_MATCHMAKING) {
            continue;
        }
        const platform::RealtimeRoom* room = mpc->getRoom(name);
        // A listed name may have no record in the client, and a room with no spectator places
        // cannot be watched; neither gets a button.
        if (room == nullptr || room->maxSpectators == 0) {
            continue;
        }
        if (rdrRoom_->room() && rdrRoom_->room()->id == room->id) {
            // A listed panel is refreshed while no duel is watched.
            if (!uiGame_) {
                rdrRoom_->setRoom(*room);
                sendToMatchMaker(SmartfoxDef::RQ_ROOM_VARS, name);
            }
            panelListed = true;
        }
        auto button = std::make_shared<BtnSmall>(name, screenWidth_ * kRoomButtonShare);
        button->setName("room_" + name);
        button->setX(kRoomButtonLeft);
        // The row follows the position in the received list, so skipped names still take up a row.
        // With a button height of 40 the step is 50: if the first name is skipped, the second one
        // stands at 100.
        button->setY(static_cast<double>(position + 1) * (button->btnHeight() + kRoomButtonGap));
        contentRooms_->addChild(button);
        // The name is captured by value, since the list it comes from belongs to the caller and
        // the click comes later.
        framework::ListenerMgr::addListener(button, platform::MouseEvent::CLICK,
                                            platform::Listener::function([life, name](platform::Event&) {
                                                if (auto self = life.lock()) {
                                                    (*self)->chooseRoom(name);
                                                }
                                            }),
                                            ROOMS_GROUP);
    }
    if (!panelListed) {
        rdrRoom_->setVisible(false);
    }
}

void Spectate::chooseRoom(const std::string& name) {
    const auto& mpc = client();
    // Made on the first choice and then kept. As a child of the panel it uses the panel's
    // coordinates and shows and hides with it: for a panel 800 high and a button 40 high, y is
    // 780.
    if (!btnVoir_) {
        btnVoir_ = std::make_shared<BtnSmall>(TXT_VOIR);
        btnVoir_->setName("btnVoir");
        btnVoir_->setX((rdrRoom_->width() - btnVoir_->btnWidth()) / 2);
        // Half below the panel's bottom edge.
        btnVoir_->setY(rdrRoom_->height() - btnVoir_->btnHeight() / 2.0);
        rdrRoom_->addChild(btnVoir_);
        std::weak_ptr<Spectate*> life = life_;
        framework::ListenerMgr::addListener(btnVoir_, platform::MouseEvent::CLICK,
                                            platform::Listener::function([life](platform::Event&) {
                                                if (auto self = life.lock()) {
                                                    (*self)->watchMatch();
                                                }
                                            }),
                                            LISTENER_GROUP);
    }
    const platform::RealtimeRoom* room = mpc ? mpc->getRoom(name) : nullptr;
    // Choosing the room already in the panel leaves before removeGame, so a duel being watched
    // goes on.
    if (room == nullptr || (rdrRoom_->room() && rdrRoom_->room()->id == room->id)) {
        return;
    }
    // The duel stands where the panel does, so it has to go before the panel is shown. Clearing
    // uiGame_ also lets commandReceived pass messages to MatchMaking again.
    removeGame();
    rdrRoom_->setRoom(*room);
    rdrRoom_->setVisible(true);
    sendToMatchMaker(SmartfoxDef::RQ_ROOM_VARS, name);
}

void Spectate::watchMatch() {
    const auto& mpc = client();
    const auto& room = rdrRoom_->room();
    // The panel holds its own copy of the room, so the client is asked again by name: the room may
    // have ended since it was chosen.
    const platform::RealtimeRoom* known = mpc && room ? mpc->getRoom(room->name) : nullptr;
    if (known != nullptr) {
        // Noted before the request goes out, so that the launch answering it finds the id to
        // compare with.
        awaitedRoom_ = known->id;
        sendToMatchMaker(SmartfoxDef::RQ_SPECTATE, room->name);
    } else {
        PopMessageMgr::gI()->showAlertMessage(TXT_GONE);
    }
    rdrRoom_->setVisible(false);
}

void Spectate::close() {
    if (Globals::app) {
        Globals::app->screenMgr()->chargerWelcome();
    }
}

void Spectate::sendToMatchMaker(const char* command, const std::string& roomName) {
    const auto& mpc = client();
    if (!mpc || !mpc->connected()) {
        return;
    }
    // The server takes requests only in rooms the client is in: "MatchMaking" when it was put there, else the
    // lobby's room, which stays (a watched duel's room goes with its duel).
    nlohmann::json target = -1;
    // The first joined room wins, so matchmaking comes before the lobby. If the client is in
    // neither, the target stays -1.
    for (const char* room : {SmartfoxDef::ROOM_MATCHMAKING, SmartfoxDef::ROOM_LOBBY}) {
        if (mpc->getRoom(room) != nullptr && mpc->isRoomJoined(room)) {
            target = room;
            break;
        }
    }
    mpc->executeServerCommand(SmartfoxDef::MOD_NAME_MATCHMAKER, command, nlohmann::json::array({roomName}), true,
                              target);
}

void Spectate::removeGame() {
    if (uiGame_) {
        // Leaving the screen destroys the duel screen, which stops hearing the client.
        removeChild(uiGame_.get());
        uiGame_.reset();
    }
}

void Spectate::commandReceived(std::int32_t senderId, const std::string& command, const nlohmann::json& data) {
    // Holds the screen for the length of the call, because handling a command may release the last
    // other reference to it while members are still used below.
    auto keep = weak_from_this().lock();
    // Once a duel is shown, the matchmaking handling is skipped for this screen; the room
    // variables below are still read.
    if (!uiGame_) {
        MatchMaking::commandReceived(senderId, command, data);
    }
    // Variables count only for the room now in the panel. After choosing room 7 and then room 9, a
    // late answer with id 7 is dropped. A record without an id reads as -1.
    if (command == SmartfoxDef::RP_ROOM_VARS && rdrRoom_ && rdrRoom_->room() &&
        RecordKey::intField(data, "id", -1) == rdrRoom_->room()->id) {
        rdrRoom_->setVars(data);
    }
}

void Spectate::onLaunchGame(const nlohmann::json& data) {
    const auto& mpc = client();
    // Only the duel asked for: a duel left for another room may still send its next round until the server
    // moves this client.
    if (awaitedRoom_ == -1 || !mpc || mpc->activeRoomId() != awaitedRoom_) {
        platform::Log::info("Spectate: a match launch from a room not asked for is ignored");
        return;
    }
    // One request admits one launch: with the id cleared, a further launch is ignored until
    // watchMatch asks again.
    awaitedRoom_ = -1;
    // Cleared before the duel screen is made, so a handler set while making it is not overwritten
    // here.
    VandroMobile::backFunction = nullptr;
    if (!Globals::app) {
        return;
    }
    auto game = Globals::app->screenMgr()->chargerSpectateInterface(data);
    if (!game) {
        return;
    }
    // The panel is hidden by now but keeps its position, which the duel takes over.
    game->setX(rdrRoom_->x());
    game->setY(rdrRoom_->y());
    game->setScaleX(kDuelScale);
    game->setScaleY(kDuelScale);
    uiGame_ = game;
    addChild(game);
}

// Shuts the sources of callbacks before the objects they use: the timer first, then the listeners,
// then the children. The client is logged out before the base class is torn down.
void Spectate::onDestroy() {
    if (roomListTimer_) {
        roomListTimer_->stop();
        roomListTimer_.reset();
    }
    framework::ListenerMgr::destroyGroup(ROOMS_GROUP);
    framework::ListenerMgr::destroyGroup(LISTENER_GROUP);
    removeChildren();
    uiGame_.reset();
    if (const auto& mpc = client(); mpc && mpc->connected()) {
        mpc->logoutUser();
        mpc->disconnect();
    }
    // From here on, callbacks still held elsewhere, such as the back function, find no screen and
    // return.
    life_.reset();
    MatchMaking::onDestroy();
}

} // namespace app
