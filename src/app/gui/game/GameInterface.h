#pragma once

#include "app/gui/game/IGameAnimHost.h"
#include "app/gui/game/IGameDiceHost.h"
#include "app/gui/game/IGameFightHost.h"
#include "app/gui/game/IGameMatchResultHost.h"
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

class GameHandOver;

class CardGame;
class CardPreview;
class Dice;
class EmoteLayer;
class GameAnim;
class GameDicePhase;
class GameFightDisplay;
class GameMidScreen;
class GameTimer;
class TxtAttente;

// The screen of one running duel, driven entirely by the game server's commands: both benches, the names, scores,
// leagues, attacker and defender labels and the round number; the player picks the card to send into the fight. It
// decides nothing about the rules: every change of state comes from a command.
class GameInterface : public ondrel::UIGroup,
                      public framework::MultiPlayerDelegate,
                      public IGameAnimHost,
                      public IGameDiceHost,
                      public IGameFightHost,
                      public IGameMatchResultHost {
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
    int getUserIndex(int userId) const override { return userId == userId1_ ? 0 : 1; }
    std::shared_ptr<CardGame> getUiCard(const nlohmann::json& cardId) const override;
    const std::vector<std::shared_ptr<Dice>>* getUiDiceList(int userId) const override;
    std::shared_ptr<Dice> getUiDice(int userId, int index) const override;
    std::shared_ptr<Dice> createDice(int side, int index, int face) override;
    void removeDice(int side, int index) override;
    void setScore(int userId, int value) override;
    void setRelance(int value) override;

    const std::vector<std::shared_ptr<CardGame>>& bench(int side) const { return benches_[side == 0 ? 0 : 1]; }
    const std::shared_ptr<CardGame>& fightCard(int side) const { return fightCards_[side == 0 ? 0 : 1]; }
    const std::shared_ptr<CardPreview>& preview() const { return preview_; }
    const std::shared_ptr<platform::MovieClip>& blockCombat() const { return blockCombat_; }
    const std::shared_ptr<ondrel::UIGroup>& background() const { return background_; }
    GameMidScreen* midScreen(int side) const { return midScreens_[side == 0 ? 0 : 1].get(); }
    bool choiceTextShown() const;
    bool waitingTextShown() const;
    std::string blockText(const std::string& child) const;
    const std::shared_ptr<EmoteLayer>& emoteLayer() const { return emoteLayer_; }

    // The player's choice: "playCard" with the card's place on the bench, then every own card inactive.
    void sendCard(const nlohmann::json& record);
    // A tap on a bench card: its preview, unless one is open.
    void openPreview(const std::shared_ptr<CardGame>& card);
    void closePreview();

    // The match result screen's ways out (`GameHandOver` over the application): close and the chest leave the duel
    // through closeGame; the replay answers the friends' pending challenges first, then asks "Game_check" and, on
    // success, opens a new matchmaking "pve".
    static std::shared_ptr<GameHandOver> handOver();
    // The row of the benched cards along the bottom while a card fights: the step between its cards (at most a
    // card's width, so that each side's row keeps to its half of the screen) and its top (above the player block).
    double benchRowStep(int count) const;
    // The benches' columns before the choice: the step between cards, at most a card's height and 10, so that the
    // column ends above the player block.
    double benchColumnStep(int count) const;
    double benchRowTop() const;
    void onResultClose();
    void onResultChest();
    void onResultReplay();

    // The duel's parts: the sequencer, the dice phase and the fight display (made once the screen is on a stage).
    const std::shared_ptr<GameAnim>& sequencer() const { return sequencer_; }
    const std::shared_ptr<GameDicePhase>& dicePhase() const { return dicePhase_; }
    const std::shared_ptr<GameFightDisplay>& fightDisplay() const { return fight_; }

    // IGameAnimHost
    void displayRoundSequence(const nlohmann::json& args) override;
    void displayRoundResult(const nlohmann::json& anim) override;
    void displayMatchResult(const nlohmann::json& anim) override;
    void manageTimer() override;
    // IGameDiceHost
    void sendGameCommand(const std::string& command, const nlohmann::json& params) override;
    void changeFond(const std::string& frame) override;
    void showWaitingText(double top) override;
    void setTimerGray() override;
    void removeMidScreens() override;
    std::shared_ptr<platform::DisplayObject> displayVsTxtPos(double x, double y) override;
    void removeVsTxt() override;
    std::shared_ptr<CardGame> fightingCard(int side) const override { return fightCard(side); }
    void setFightingCardTap(bool on) override;
    // IGameFightHost
    void setSideScore(int side, int value) override { writeScore(side == 0 ? 0 : 1, value); }
    void onFightBegin() override;
    void closeCardPreview() override { closePreview(); }
    void clearForMatchResult() override;
    void showMatchResult(const nlohmann::json& result) override;
    // IGameMatchResultHost
    void execute(const std::string& action, Answer callback) override;
    void storeResult(const nlohmann::json& result) override;
    bool hasAccess(const std::string& key) const override;
    void ligueResult(const nlohmann::json& ligue) override;
    void changeFond(int index) override;
    void setRewardBalances(const nlohmann::json& answer) override;
    void raiseCash(int amount) override;
    void raiseXp(int amount) override;
    void showLevelUp(const nlohmann::json& answer) override;
    std::string platform() const override;
    void submitGameCenterScore(double score, const std::string& leaderboard) override;
    bool canPublishFB() const override;
    void publishFB(const std::string& title, const std::string& message, const std::string& link,
                   const std::string& image) override;
    std::string url(const std::string& key) const override;
    std::string playerField(const std::string&) const override { return {}; }
    void setBackFunction(std::function<void()> fn) override;

    // The floating text of a score change: "+1", or "-1" for a lowered score.
    static std::string scoreChangeText(int delta);
    const std::string& lastScoreChange() const { return lastScoreChange_; }
    const nlohmann::json& pendingAnims() const { return pendingAnims_; }
    // How many server commands the screen has taken.
    std::size_t commandCount() const { return commandCount_; }

    // IMultiPlayerApplication: only the commands and the lost connection matter here.
    void connectionLost() override;
    void commandReceived(std::int32_t senderId, const std::string& command, const nlohmann::json& data) override;

protected:
    void onDestroy() override;
    void addedToStageHandler(platform::Event& event) override;
    // The sequencer's floating text over the score.
    void showScoreChange(int side, const std::string& text);

    // The dice phase opens with its dice ("dice_result", "user_nb_dice") and takes the server's throws.
    void openDicePhase(const nlohmann::json& data);
    void onDiceResult(const nlohmann::json& data);
    // The sequencer plays the lists; lists that come before it exists (the first parameters) wait for it.
    void addAnims(const nlohmann::json& animList);
    void makeParts();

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
    bool watcher_ = false; // the client only watches this duel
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
    std::shared_ptr<EmoteLayer> emoteLayer_;
    std::shared_ptr<CardPreview> preview_;
    std::string lastScoreChange_;
    std::size_t commandCount_ = 0;
    std::shared_ptr<GameAnim> sequencer_;
    std::shared_ptr<GameDicePhase> dicePhase_;
    std::shared_ptr<GameFightDisplay> fight_;
    std::shared_ptr<GameInterface*> life_;
};

} // namespace app
