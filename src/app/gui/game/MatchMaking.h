#pragma once

#include "app/gui/amis/IAmisDelegate.h"
#include "framework/multiplayer/MultiPlayerDelegate.h"
#include "ondrel/containers/UIGroup.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace framework {
class MultiPlayerClient;
}

namespace ondrel {
class UIFTEText;
}

namespace platform {
class DisplayObject;
}

namespace app {

class BtnAction;

// The screen between the decision to play and the duel: it has the application object make the duel's real-time
// client, connects, logs into the lobby zone, joins its default room and sends the lobby request; the server's
// "mactchLaunch" hands the duel's parameters to the application object, "annulationOK" ends it.
class MatchMaking : public ondrel::UIGroup, public framework::MultiPlayerDelegate, public IAmisDelegate {
public:
    // Its own group: an unqualified name would find UIElement's, and destroying that drops every element's.
    static constexpr const char* LISTENER_GROUP = "matchmaking";
    static constexpr double kFirstTimeoutMs = 5000;
    static constexpr double kSecondTimeoutMs = 20000;
    // Hand-overs to another process of the server followed for one search; past them the search ends as cancelled
    // (processes that keep sending the player on to each other would hold it for ever).
    static constexpr int kMaxHandOvers = 3;

    MatchMaking(std::string pPlayMode, std::int64_t pServerTime, const nlohmann::json& params = nullptr);
    ~MatchMaking() override;

    // The challenge of the player that is waiting for its friend ("id", "pseudo", "sfsID", "refus"): the friends
    // model's `Defis::demandeDefi`, or null.
    static nlohmann::json pendingChallenge();

    // The art pictures the waiting illustration is drawn from ("img1", "img2", ...): those of the list's length
    // that the art holds, at least "img1".
    static std::string illustrationName(const nlohmann::json& loadingImgUrl, double random);

    void cancel();

    // Asks the server whether the player may play ("Game_check") and, when it may, opens matchmaking "pve" with the
    // answer's time. Another answer, or none, changes nothing.
    static void playPve();

    const std::string& playMode() const { return playMode_; }
    std::int32_t idDefi() const { return idDefi_; }
    const std::shared_ptr<BtnAction>& btnAnnuler() const { return btnAnnuler_; }
    std::string statusText() const;
    bool lobbySent() const { return lobbySent_; }
    std::int64_t serverTime() const { return serverTime_; }
    const std::string& illustration() const { return illustration_; }

    // IAmisDelegate
    void updateAmis(const nlohmann::json& answer) override;

    // IMultiPlayerApplication
    void errorRaised(const std::string& message) override;
    void connectedToServer(bool ok) override;
    void connectionLost() override;
    void userLoggedIn(const std::string& userName, std::int32_t userId) override;
    void roomListInitialized() override;
    void userJoinedRoom(const std::string& roomName, std::int32_t roomId, std::uint32_t userCount) override;
    void randomKeyReceived(const std::string& key) override;
    void commandReceived(std::int32_t senderId, const std::string& command, const nlohmann::json& data) override;

    int handOvers() const { return handOvers_; }

protected:
    // Whether the screen draws the waiting frame (title, picture, status, cancel button and back key).
    enum class Frame { Waiting, None };
    MatchMaking(std::string pPlayMode, std::int64_t pServerTime, const nlohmann::json& params, Frame frame);

    void onDestroy() override;
    // The server launched the match: the application object opens the duel screen.
    virtual void onLaunchGame(const nlohmann::json& data);
    const std::shared_ptr<framework::MultiPlayerClient>& client() const { return mpc_; }

private:
    void build();
    void connectTo(const std::string& file, double timeoutMs);
    void connectionFailed();
    // An "annulationOK" ["moved", "<host>:<port>"]: the search goes on at that process (the lobby request is sent
    // again there). False for any other answer, an address that is not one, or past kMaxHandOvers.
    bool handOver(const nlohmann::json& data);
    void sendLobby();
    void detachClient();

    std::shared_ptr<framework::MultiPlayerClient> mpc_;
    bool firstConnectionTry_ = true;
    bool connectionEnded_ = false;
    bool defaultRoomRequested_ = false;
    bool lobbySent_ = false;
    int handOvers_ = 0;
    std::string playMode_;
    std::int64_t serverTime_;
    std::int32_t idDefi_ = -1;
    std::string illustration_;
    std::shared_ptr<BtnAction> btnAnnuler_;
    std::shared_ptr<ondrel::UIFTEText> txtStatut_;
    std::shared_ptr<platform::DisplayObject> picture_;
    std::shared_ptr<platform::DisplayObject> frame_;
    std::shared_ptr<platform::DisplayObject> dots_;
    std::shared_ptr<MatchMaking*> life_;
};

} // namespace app
