/*
 * Lets the real animation, dice and fight parts run against one object that answers as host to all
 * of them. Animation steps arrive through the IGameAnimHost calls and go on to the fight display;
 * its calls back close the dice box, fill the scores or replace the whole screen with the match
 * result. The order is construct, build(), play, release(): the three display calls use the fight
 * part without a check, so they need build() first. What a test asserts on stays in public fields,
 * and the remaining host calls do nothing or give a fixed answer.
 */
#pragma once

#include "app/gui/cards/CardGame.h"
#include "app/gui/game/GameAnim.h"
#include "app/gui/game/GameDicePhase.h"
#include "app/gui/game/GameFightDisplay.h"
#include "app/gui/game/GameMatchResult.h"
#include "app/gui/game/IGameAnimHost.h"
#include "app/gui/game/IGameDiceHost.h"
#include "app/gui/game/IGameFightHost.h"
#include "app/gui/game/IGameMatchResultHost.h"
#include "ondrel/containers/UIGroup.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace apptest {

// A duel screen reduced to what the duel's parts ask of it: it wires the sequencer, the dice phase, the fight
// display and the result screen together over one screen group, keeps the scores and records the commands it would
// send. The cards are made by the test (`makeCard`).
class TestDuelScreen : public app::IGameAnimHost,
                       public app::IGameDiceHost,
                       public app::IGameFightHost,
                       public app::IGameMatchResultHost {
public:
    // The body works on screen_, because the parameter is empty once it has been moved from. The
    // veil is a child of the background, so taking the background off the screen takes the veil
    // with it.
    TestDuelScreen(std::shared_ptr<ondrel::UIGroup> screen, int ownId) : screen_(std::move(screen)), ownId_(ownId) {
        background = std::make_shared<ondrel::UIGroup>(768, 1024);
        veil = std::make_shared<platform::Sprite>();
        veil->graphics().beginFill(0x000000, 0.8);
        veil->graphics().drawRect(0, 0, 768, 1024);
        background->addChild(veil);
        screen_->addChild(background);
    }
    // The parts, made once the screen is held (they keep it weakly).
    void build() {
        // Each part gets *this as its host, so this object must outlive them or drop them through
        // release().
        sequencer = app::GameAnim::create(screen_, *this);
        phase = std::make_shared<app::GameDicePhase>(*this, screen_, 768);
        fight = std::make_shared<app::GameFightDisplay>(*this, screen_, 768, background, veil);
    }
    // Drops the parts and the two cards in play, but leaves result and benchCards alone.
    // Afterwards the dice getters give null and onFightBegin() does nothing, thanks to their
    // checks.
    void release() {
        sequencer.reset();
        phase.reset();
        fight.reset();
        cards[0].reset();
        cards[1].reset();
    }

    // IGameAnimHost
    void displayRoundSequence(const nlohmann::json& args) override { fight->displayRoundSequence(args); }
    void displayRoundResult(const nlohmann::json& anim) override {
        // Counted before the display runs, so the number is already up when the display calls back
        // into this host.
        ++roundResults;
        fight->displayRoundResult(anim);
    }
    void displayMatchResult(const nlohmann::json& anim) override { fight->displayMatchResult(anim); }
    // Takes a user id, where setSideScore() takes a side; both write the same array. With ownId 7,
    // setScore(7, 3) sets scores[0] and any other id sets scores[1].
    void setScore(int userId, int value) override { scores[getUserIndex(userId)] = value; }
    void setRelance(int value) override { relance = value; }
    // The cards in play and those the test adds to a bench, by "id".
    std::shared_ptr<app::CardGame> getUiCard(const nlohmann::json& cardId) const override {
        // The cards in play win over the bench when both hold the id. The comparison is between
        // JSON values, so the number 12 does not match the string "12". A slot of cards may be
        // null, but benchCards must hold no null entry.
        for (const auto& card : cards) {
            if (card && card->data() && (*card->data())["id"] == cardId) {
                return card;
            }
        }
        for (const auto& card : benchCards) {
            if (card->data() && (*card->data())["id"] == cardId) {
                return card;
            }
        }
        return nullptr;
    }
    const std::vector<std::shared_ptr<app::Dice>>* getUiDiceList(int userId) const override {
        return fight ? fight->getUiDiceList(userId) : nullptr;
    }
    std::shared_ptr<app::Dice> getUiDice(int userId, int index) const override {
        return fight ? fight->getUiDice(userId, index) : nullptr;
    }
    std::shared_ptr<app::Dice> createDice(int side, int index, int face) override {
        return fight ? fight->createDice(side, index, face) : nullptr;
    }
    void removeDice(int side, int index) override {
        if (fight) {
            fight->removeDice(side, index);
        }
    }
    void switchUserSide(std::int32_t userId) override { sideSwitches.push_back(userId); }
    // IGameDiceHost
    void sendGameCommand(const std::string& command, const nlohmann::json& params) override {
        // Kept as one string of name, blank and compact JSON: "cmd" with {"a": 1} is recorded as
        // cmd {"a":1}.
        sent.push_back(command + " " + params.dump());
    }
    void changeFond(const std::string& frame) override { fond = frame; }
    void showWaitingText(double) override {}
    void setTimerGray() override {}
    void removeMidScreens() override {}
    std::shared_ptr<platform::DisplayObject> displayVsTxtPos(double, double) override { return nullptr; }
    void removeVsTxt() override {}
    std::shared_ptr<app::CardGame> fightingCard(int side) const override { return cards[side == 0 ? 0 : 1]; }
    void setFightingCardTap(bool) override {}
    // IGameFightHost
    int getUserIndex(int userId) const override { return userId == ownId_ ? 0 : 1; }
    void setSideScore(int side, int value) override { scores[side == 0 ? 0 : 1] = value; }
    void onFightBegin() override {
        if (phase) {
            phase->destroyBox();
        }
    }
    void closeCardPreview() override {}
    // Takes the cards off their display parents; the array still holds them, so fightingCard() and
    // getUiCard() go on finding them.
    void clearForMatchResult() override {
        for (auto& card : cards) {
            if (card && card->parent() != nullptr) {
                card->parent()->removeChild(card);
            }
        }
    }
    void showMatchResult(const nlohmann::json& anim) override {
        // Empties the whole screen, background and veil included, before the result goes on. The
        // fields still own those two, so they live on outside the display tree.
        screen_->removeChildren();
        result = std::make_shared<app::GameMatchResult>(
            768, 1024, anim, *this, [] {}, [] {}, [] {});
        screen_->addChild(result);
    }
    // IGameMatchResultHost
    void execute(const std::string& action, Answer) override { actions.push_back(action); }
    void storeResult(const nlohmann::json&) override {}
    bool hasAccess(const std::string&) const override { return true; }
    void ligueResult(const nlohmann::json&) override {}
    void changeFond(int) override {}
    void setRewardBalances(const nlohmann::json&) override {}
    void raiseCash(int) override {}
    void raiseXp(int) override {}
    void showLevelUp(const nlohmann::json&) override {}
    std::string platform() const override { return "ANDROID_DEVICE"; }
    void submitGameCenterScore(double, const std::string&) override {}
    bool canPublishFB() const override { return true; }
    void publishFB(const std::string&, const std::string&, const std::string&, const std::string&) override {}
    std::string url(const std::string&) const override { return {}; }
    std::string playerField(const std::string&) const override { return {}; }
    void setBackFunction(std::function<void()>) override {}

    std::shared_ptr<ondrel::UIGroup> background;
    std::shared_ptr<platform::Sprite> veil;
    std::shared_ptr<app::GameAnim> sequencer;
    std::shared_ptr<app::GameDicePhase> phase;
    std::shared_ptr<app::GameFightDisplay> fight;
    std::shared_ptr<app::GameMatchResult> result;
    std::shared_ptr<app::CardGame> cards[2];
    std::vector<std::shared_ptr<app::CardGame>> benchCards;
    std::vector<std::int32_t> sideSwitches;
    // Starts at -1, which lets a test tell "never set" from a value of 0.
    int relance = -1;
    int scores[2] = {0, 0};
    int roundResults = 0;
    std::string fond;
    std::vector<std::string> sent;
    std::vector<std::string> actions;

private:
    std::shared_ptr<ondrel::UIGroup> screen_;
    int ownId_;
};

} // namespace apptest
