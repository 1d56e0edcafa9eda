#pragma once

// Plays the player's side of a duel against the computer on the real servers, as a person would: a card when one
// is asked for, every die kept once the box is up.

#include "app/gui/cards/CardGame.h"
#include "app/gui/game/Dice.h"
#include "app/gui/game/GameDicePhase.h"
#include "app/gui/game/GameInterfaceDozuzeZO.h"
#include "app/gui/game/GameMatchResult.h"
#include "support/AppSession.h"

#include <memory>

namespace apptest {

// The result screen on the duel screen, or null.
inline std::shared_ptr<app::GameMatchResult> resultOf(const app::GameInterfaceDozuzeZO& screen) {
    for (int i = 0; i < screen.numChildren(); ++i) {
        if (auto shown = std::dynamic_pointer_cast<app::GameMatchResult>(screen.getChildAt(i))) {
            return shown;
        }
    }
    return nullptr;
}

// The clock moves on between the server's answers so that the openings and the anims play. The real wait is only
// for the server's next command (short when the screen waits for its own clock instead). Gives the result screen,
// or null when the duel did not end.
inline std::shared_ptr<app::GameMatchResult> playToResult(testsupport::AppSession& session,
                                                          app::GameInterfaceDozuzeZO& screen) {
    int thrownInRound = 0;
    std::size_t seen = 0;
    for (int step = 0; step < 400 && !resultOf(screen); ++step) {
        session.runtime->loop().runUntil([&] { return screen.commandCount() != seen; }, 20);
        seen = screen.commandCount();
        if (screen.choiceTextShown()) {
            for (const auto& card : screen.bench(0)) {
                if (card->active()) {
                    screen.sendCard(*card->data());
                    break;
                }
            }
        }
        const auto& phase = screen.dicePhase();
        if (phase && phase->hasBox() && thrownInRound != screen.round() && phase->rollingCount() == 0) {
            for (const auto& die : phase->dice()) {
                die->setKeep(true);
            }
            phase->throwDice();
            thrownInRound = screen.round();
        }
        session.advance(250);
    }
    return resultOf(screen);
}

} // namespace apptest
