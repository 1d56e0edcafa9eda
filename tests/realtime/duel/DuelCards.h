#pragma once

#include "realtime/duel/DiceSource.h"
#include "realtime/duel/DuelCard.h"

#include <deque>
#include <utility>
#include <vector>

namespace dueltest {

// A card of a test bench: its strength and abilities, and a content record that names them.
inline realtime::DuelCard card(int idCollection, int force, std::vector<realtime::DuelCard::Ability> abilities = {}) {
    realtime::DuelCard c;
    c.idCollection = idCollection;
    c.force = force;
    c.forceInit = force;
    c.abilities = std::move(abilities);
    c.record = {{"id", idCollection}, {"force", force}};
    return c;
}

// Faces given in advance; 0 (red) once they run out.
class ScriptedDice : public realtime::DiceSource {
public:
    void push(std::vector<int> faces) { faces_.insert(faces_.end(), faces.begin(), faces.end()); }
    int face() override {
        if (faces_.empty()) {
            return 0;
        }
        const int f = faces_.front();
        faces_.pop_front();
        return f;
    }

private:
    std::deque<int> faces_;
};

} // namespace dueltest
