#pragma once

// The player's part of a seeded duel against the computer on the whole app: which card it plays each round and which
// dice it keeps, so that a duel on the real-time server started with `--seed kSeed` plays every anim id from 0 to 26.
// The app reaches the server through a FrameProxy that holds the server's frames after each "startRound" until the
// round's anims have played, so the next round's "mactchLaunch" never cuts them short:
//
//     testsupport::FrameProxy gate(serverPort);
//     gate.holdAfter(testsupport::SeededDuel::kHoldAfter);
//     gate.noAnswerTo(testsupport::SeededDuel::unanswered());
//     testsupport::SeededDuel player(gate);      // observes the sequencer
//     ... tap PLAY ... testsupport::SeededDuel::awaitDuelScreen(session, gate);
//     while (!done) {
//         testsupport::SeededDuel::awaitServer(loop, gate, client);
//         player.step(*duelScreen);
//         advance(250);
//     }

#include "app/DozuzeZOMobile.h"
#include "app/core/ScreenMgr.h"
#include "app/gui/cards/CardGame.h"
#include "app/gui/common/BtnSmall.h"
#include "app/gui/game/Dice.h"
#include "app/gui/game/GameAnim.h"
#include "app/gui/game/GameDicePhase.h"
#include "app/gui/game/GameInterfaceDozuzeZO.h"
#include "app/gui/welcome/WelcomeQV.h"
#include "platform/multiplayer/RealtimeClient.h"
#include "platform/time/Loop.h"
#include "support/AppSession.h"
#include "support/FrameProxy.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace testsupport {

class SeededDuel {
public:
    // NOTE: found by playing the referee with the computer against this deck and plan, seed after seed. The computer
    // makes all its throws before the player's first rethrow arrives (it plays without a pause), as in that search.
    static constexpr const char* kSeed = "1";
    static constexpr const char* kHoldAfter = "startRound";
    // The five chosen cards, in their rank slots: a malus and heal card, a damage and malus one, an alteration and
    // shield one, a card of three damage abilities, a heal and alteration one.
    static std::vector<std::int64_t> deck() { return {26, 17, 14, 12, 5}; }
    // The order the player plays them in.
    static std::vector<std::int64_t> order() { return {5, 14, 17, 12, 26}; }
    // The faces the player keeps dice for, by card: four shields dodge, five different faces fire every ability.
    static std::vector<int> faces(std::int64_t card) {
        static const std::map<std::int64_t, std::vector<int>> kept{{26, {4, 4, 4, 4, 0}},
                                                                   {17, {1, 2, 3, 4, 3}},
                                                                   {14, {0, 1, 2, 3, 3}},
                                                                   {12, {0, 1, 2, 3, 4}},
                                                                   {5, {0, 2, 3, 4, 3}}};
        const auto it = kept.find(card);
        return it == kept.end() ? std::vector<int>{} : it->second;
    }
    // Throws of a round beyond the first that the player makes; the reroll stock is kept.
    static constexpr int kRethrows = 2;

    // The player as the stand-in makes it: owning the deck's five cards, chosen in their slots.
    static nlohmann::json playerState() {
        nlohmann::json cards = nlohmann::json::array();
        for (const auto id : deck()) {
            cards.push_back({{"card", id}});
        }
        return {{"starter", false}, {"cards", cards}, {"chosen", deck()}};
    }

    // The home screen shows the whole deck and offers PLAY (the button still slides in for a moment).
    static bool readyToPlay(const app::DozuzeZOMobile& app) {
        const auto* home = dynamic_cast<app::WelcomeQV*>(app.screenMgr()->getCurrentScreenInstance().get());
        return home && home->isDeckFull() && app.getBtnAction() && app.getBtnAction()->enabled();
    }

    // The gate may have served earlier duels: only the marked frames from now count.
    explicit SeededDuel(FrameProxy& gate) : gate_(gate), base_(gate.marked()), released_(base_) {
        app::GameAnim::setPlayObserver([this](int id, const std::string& handler) {
            ran_[id].insert(handler);
            if (id == 0) {
                ++roundsShown_;
            }
        });
    }
    ~SeededDuel() { app::GameAnim::setPlayObserver(nullptr); }
    SeededDuel(const SeededDuel&) = delete;
    SeededDuel& operator=(const SeededDuel&) = delete;

    // The player's move when the screen asks for one, and the held frames let go once a round's anims have played.
    void step(app::GameInterfaceDozuzeZO& screen) {
        if (screen.choiceTextShown() && chosenInRound_ != screen.round()) {
            chooseCard(screen);
        }
        const auto& phase = screen.dicePhase();
        if (phase && phase->hasBox() && phase->button() && phase->button()->visible() && phase->rollingCount() == 0 &&
            screen.fightCard(0)) {
            throwDice(screen, *phase);
        }
        const auto& sequencer = screen.sequencer();
        if (released_ < gate_.marked() && base_ + roundsShown_ >= gate_.marked() && sequencer && sequencer->idle()) {
            released_ = gate_.marked();
            gate_.release();
        }
    }

    // Turns the loop while something is on its way between the client and the server, and only then: the
    // connection being made, a frame of the client's not yet through the gate, a request the server has not answered
    // yet, or a frame written to the client that it has not read. The client is the one connected through the gate,
    // its frames counted from its start. Gives false when that took more than `timeoutMs` of real time.
    static bool awaitServer(platform::Loop& loop, const FrameProxy& gate, const platform::RealtimeClient& client,
                            double timeoutMs = 5000) {
        return loop.runUntil(
            [&] {
                // The answered count first: the frame that moved it was counted as written to the client before.
                const std::uint64_t answered = gate.requestsAnswered();
                return !client.busy() && client.framesSent() <= gate.framesToServer() && answered >= gate.requests() &&
                       gate.framesToClient() <= client.framesReceived();
            },
            timeoutMs);
    }
    // From the tap on PLAY to the duel screen: the clock moves on in steps of `stepMs`, each once the app's real-time
    // client (when there is one) awaits nothing from the server. On a clock that ran on meanwhile the app would give
    // up a connection the server is still answering and make another. False when the screen did not come within
    // `timeoutMs` of real time.
    static bool awaitDuelScreen(AppSession& session, const FrameProxy& gate, double timeoutMs = 10000) {
        auto& loop = session.runtime->loop();
        return loop.runUntil(
            [&] {
                const auto& mpc = session.app->multiPlayerClient();
                if (!mpc || awaitServer(loop, gate, mpc->library(), 0)) {
                    session.advance(100);
                }
                return session.screenKey() == app::ScreenMgr::KEY_GAMEINTERFACE;
            },
            timeoutMs);
    }
    // What the client sends that the server does not answer: acknowledgements of its commands, and claims of those
    // it missed (answered only when there are).
    static std::vector<std::string> unanswered() { return {"zmAdvCleanup", "zmAdvReclaimMsg"}; }

    // Each anim id that played, with the handlers that played it.
    const std::map<int, std::set<std::string>>& ran() const { return ran_; }
    int roundsShown() const { return roundsShown_; }

private:
    static std::int64_t cardId(const app::CardGame& card) {
        const auto& record = card.data();
        return record ? record->value("id_collection", std::int64_t{0}) : 0;
    }

    void chooseCard(app::GameInterfaceDozuzeZO& screen) {
        const auto wanted = order();
        if (next_ >= wanted.size()) {
            return;
        }
        for (const auto& card : screen.bench(0)) {
            if (card->active() && cardId(*card) == wanted[next_]) {
                chosenInRound_ = screen.round();
                ++next_;
                screen.sendCard(*card->data());
                return;
            }
        }
    }

    void throwDice(app::GameInterfaceDozuzeZO& screen, app::GameDicePhase& phase) {
        if (diceRound_ != screen.round()) {
            diceRound_ = screen.round();
            rethrows_ = 0;
        }
        // Each die showing a face still wanted is kept, in row order; the others go again while the round allows.
        std::vector<int> wanted = faces(cardId(*screen.fightCard(0)));
        bool throwing = false;
        for (const auto& die : phase.dice()) {
            const auto it = std::find(wanted.begin(), wanted.end(), die->caract());
            const bool keep = it != wanted.end();
            if (keep) {
                wanted.erase(it);
            }
            die->setKeep(keep);
            throwing = throwing || !keep;
        }
        if (throwing && rethrows_ < kRethrows) {
            ++rethrows_;
        } else {
            for (const auto& die : phase.dice()) {
                die->setKeep(true);
            }
        }
        phase.throwDice();
    }

    FrameProxy& gate_;
    std::map<int, std::set<std::string>> ran_;
    int base_;
    int released_;
    int roundsShown_ = 0;
    std::size_t next_ = 0;
    int chosenInRound_ = 0;
    int diceRound_ = 0;
    int rethrows_ = 0;
};

} // namespace testsupport
