#pragma once

#include "realtime/duel/DuelCard.h"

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

} // namespace dueltest
