#pragma once

#include "framework/multiplayer/MultiPlayerDelegate.h"
#include "ondrel/containers/UIGroup.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class DisplayObject;
class Event;
class MovieClip;
class Sprite;
} // namespace platform

namespace framework {
class MultiPlayerClient;
}

namespace app {

class CardGame;
class CardPreview;
class GameMidScreen;
class GameTimer;
class TxtAttente;

// The screen of one running duel, driven entirely by the game server's commands: both benches, the names, scores,
// leagues, attacker and defender labels and the round number; the player picks the card to send into the fight. It
// decides nothing about the rules: every change of state comes from a command.
class GameInterface : public ondrel::UIGroup, public framework::MultiPlayerDelegate {
public:
    static constexpr const char* LISTENER_GROUP_CARD = "gameinterface_card";
    static constexpr const char* LISTENER_GROUP = "gameinterface";
    static constexpr int MODE_ATTAQUANT = 0;
    static constexpr int MODE_DEFENSEUR = 1;
    static constexpr double kVeilAlpha = 0.8;
    static constexpr double kSlideSeconds = 0.5;

    explicit GameInterface(const nlohmann::json& params, double txtAttenteScale = 1);
    ~GameInterface() override;

    const nlohmann::json& gameParams() const { return gameParams_; }
    const std::string& moduleName() const { return moduleName_; }
    std::int32_t firstPlayerId() const { return userId1_; }
    std::int32_t secondPlayerId() const { return userId2_; }
    int round() const { return round_; }
    int modeFight() const { return modeFight_; }
    int score(int side) const { return scores_[side == 0 ? 0 : 1]; }
    int nbRelance() const { return nbRelance_; }
    // Whether this client plays the duel (a spectator watches seat 0 and is offered no move).
    bool isPlayer() const;
    // The client's own real-time user id, -1 without a logged-in connection.
    std::int32_t ownUserId() const;

    // Operations of the animation sequencer.
    GameTimer* timerVandro() const { return timer_.get(); }
    int getUserIndex(std::int32_t userId) const { return userId == userId1_ ? 0 : 1; }
    std::shared_ptr<CardGame> getUiCard(const nlohmann::json& cardId) const;
    void setScore(std::int32_t userId, int value);
    virtual void setRelance(int value);
    void switchUserSide(std::int32_t /*userId*/) {}

    const std::vector<std::shared_ptr<CardGame>>& bench(int side) const { return benches_[side == 0 ? 0 : 1]; }
    const std::shared_ptr<CardGame>& fightCard(int side) const { return fightCards_[side == 0 ? 0 : 1]; }
    const std::shared_ptr<CardPreview>& preview() const { return preview_; }
    const std::shared_ptr<platform::MovieClip>& blockCombat() const { return blockCombat_; }
    const std::shared_ptr<ondrel::UIGroup>& background() const { return background_; }
    GameMidScreen* midScreen(int side) const { return midScreens_[side == 0 ? 0 : 1].get(); }
    bool choiceTextShown() const;
    bool waitingTextShown() const;
    std::string blockText(const std::string& child) const;
    const std::shared_ptr<ondrel::UIGroup>& emoteLayer() const { return emoteLayer_; }

    // The player's choice: "playCard" with the card's place on the bench, then every own card inactive.
    void sendCard(const nlohmann::json& record);
    // A tap on a bench card: its preview, unless one is open.
    void openPreview(const std::shared_ptr<CardGame>& card);
    void closePreview();

    // The match result screen's ways out; each leaves the duel through closeGame.
    void onResultClose();
    void onResultChest();
    // Asks "Game_check" and, on success, a new matchmaking "pve".
    void onResultReplay();

    // The floating text of a score change: "+1", or "-1" for a lowered score.
    static std::string scoreChangeText(int delta);
    const std::string& lastScoreChange() const { return lastScoreChange_; }
    const nlohmann::json& pendingAnims() const { return pendingAnims_; }

    // IMultiPlayerApplication: only the commands and the lost connection matter here.
    void connectionLost() override;
    void commandReceived(std::int32_t senderId, const std::string& command, const nlohmann::json& data) override;

protected:
    void onDestroy() override;
    void addedToStageHandler(platform::Event& event) override;
    // FIXME: the sequencer's floating text shows the change over the score.
    virtual void showScoreChange(int side, const std::string& text);

    // Places for the dice phase, the animation sequencer and the fight display, which drive the screen from here.
    // FIXME: the dice phase opens here with its dice ("dice_result", "user_nb_dice").
    virtual void openDicePhase(const nlohmann::json& data);
    // FIXME: the dice phase takes the server's throw ("nb_retry", "stack_try", "dice_result").
    virtual void onDiceResult(const nlohmann::json& data);
    // FIXME: the sequencer plays the lists; until then they are kept.
    virtual void addAnims(const nlohmann::json& animList);
    virtual void stopSequence() {}
    virtual void stopAndCleanAll() {}
    virtual void removeAllDice() {}
    // The per-frame step (the sequencer's, once it exists): it advances the timer bar.
    virtual void frameStep();

    std::shared_ptr<framework::MultiPlayerClient> mpc_;
    nlohmann::json pendingAnims_ = nlohmann::json::array();

private:
    void applyParams(const nlohmann::json& params);
    void updateBench(int side, const nlohmann::json& records);
    void setCardActivation(bool on);
    void showFightCard(int side);
    void nextRound(const nlohmann::json& params);
    void onChoiceCard(const nlohmann::json& data, bool def);
    void writeScore(int side, int value);
    void setModeLabels();
    void showText(const std::shared_ptr<platform::DisplayObject>& text, bool shown);
    void setLeagueIcon(const char* holder, const nlohmann::json& params, const char* ligue, const char* position);
    void returnTimer();
    void detachClient();

    nlohmann::json gameParams_;
    std::int32_t userId1_ = -1;
    std::int32_t userId2_ = -1;
    std::string moduleName_;
    int round_ = 0;
    int modeFight_ = MODE_DEFENSEUR;
    std::array<int, 2> scores_{0, 0};
    int nbRelance_ = 0;
    std::array<std::vector<std::shared_ptr<CardGame>>, 2> benches_;
    std::array<std::shared_ptr<CardGame>, 2> fightCards_;
    // A card id the server named ("displayCardFight") before the own card is found on the bench.
    nlohmann::json pendingFightId_;

    std::shared_ptr<ondrel::UIGroup> background_;
    std::array<std::shared_ptr<GameMidScreen>, 2> midScreens_;
    std::shared_ptr<GameTimer> timer_;
    std::shared_ptr<platform::MovieClip> blockCombat_;
    std::shared_ptr<platform::Sprite> veil_;
    std::shared_ptr<platform::DisplayObject> txtVs_;
    std::shared_ptr<platform::DisplayObject> txtChoice_;
    std::shared_ptr<TxtAttente> txtAttente_;
    std::shared_ptr<ondrel::UIGroup> emoteLayer_;
    std::shared_ptr<CardPreview> preview_;
    std::string lastScoreChange_;
    bool frameListening_ = false;
    std::shared_ptr<GameInterface*> life_;
};

} // namespace app
