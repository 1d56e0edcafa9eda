// Players' duel commands as they reach the referee: a JSON list of moves [seat, command, params, ms later].
// Whatever comes, a refused move changes nothing and the duel stays consistent.
#include "platform/core/JsonText.h"
#include "realtime/duel/Duel.h"
#include "realtime/duel/SeededDice.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// Two fixed seats, users 1 and 2, each with five cards (ids 1 to 5, forces 10 to 14) and three
// abilities per card, so only the input changes the course of a duel.
std::array<realtime::Duel::Seat, 2> seats() {
    std::array<realtime::Duel::Seat, 2> s;
    for (int i = 0; i < 2; ++i) {
        s[i].userId = i + 1;
        s[i].emotes = {1};
        for (int c = 0; c < 5; ++c) {
            realtime::DuelCard card;
            card.idCollection = c + 1;
            card.force = 10 + c;
            card.forceInit = card.force;
            card.abilities = {{1, "degat", {1, 2}, 4}, {2, "soin", {0}, 2}, {3, "malus", {4, 4}, 1}};
            s[i].bench.push_back(card);
        }
    }
    return s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto moves = platform::JsonText::tryDecode(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!moves || !moves->is_array()) {
        return 0;
    }
    // Seeded with the input's length, so the same input replays the same duel.
    realtime::SeededDice dice(size);
    realtime::Duel duel(seats(), dice, true);
    realtime::Duel::TimePoint now{};
    duel.start(now);
    for (const auto& move : *moves) {
        // The params in move[2] go unchecked and the seat may be any integer, so apply has to cope
        // with both. A negative delay is skipped, which keeps time from running backwards.
        if (!move.is_array() || move.size() != 4 || !move[0].is_number_integer() || !move[1].is_string() ||
            !move[3].is_number_unsigned()) {
            continue;
        }
        // Capped before the conversion, as a huge unsigned count would not fit the signed clock:
        // 250000 moves it by 100000.
        now += std::chrono::milliseconds(std::min<std::uint64_t>(move[3].get<std::uint64_t>(), 100000));
        duel.advance(now);
        // Taken after advance, which may change the duel by itself, so the comparison covers apply
        // alone.
        const auto before = duel.state();
        const auto out = duel.apply(move[1].get<std::string>(), move[2], move[0].get<int>(), now);
        if (!out.accepted() && (duel.state() != before || !out.events.empty())) {
            std::abort();
        }
        // Checked after refused moves as well as accepted ones.
        for (int seat : {0, 1}) {
            if (duel.score(seat) < 0 || duel.score(seat) > 5 || duel.throwsLeft(seat) < 0) {
                std::abort();
            }
        }
    }
    return 0;
}
