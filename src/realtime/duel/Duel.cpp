/*
 * Runs the rules of one two-seat card and dice duel as a state machine that has no clock of its
 * own. A round goes through the attacker's choice, the defender's choice, the dice and the fight.
 * Commands enter through apply() and the passing of time through advance(), which acts for a seat
 * whose deadline has passed; both end in the same private steps. Those steps change the shared
 * seat data and append events for seat 0, seat 1 and the spectators to an output list, in the
 * order they are to be sent. A refused command changes nothing and returns only its reason.
 */
#include "realtime/duel/Duel.h"

#include "realtime/duel/DuelRules.h"
#include "realtime/protocol/Wire.h"

#include <algorithm>
#include <numeric>

namespace realtime {

namespace {

// A small non-negative integer given as a number or as its decimal text (the "str" format sends texts).
std::optional<int> smallInt(const nlohmann::json& value) {
    // The range is checked before the cast, so no large value is cut down to a valid looking one.
    // Callers turn an empty result into a refusal.
    const auto n = wire::integer(value);
    if (n && *n >= 0 && *n <= 1000) {
        return static_cast<int>(*n);
    }
    return std::nullopt;
}

int countFace(const std::vector<int>& faces, int face) {
    return static_cast<int>(std::count(faces.begin(), faces.end(), face));
}

// How many times over the faces hold the ability's activation faces (0: it does not fire).
int timesOver(const DuelCard::Ability& ability, const std::vector<int>& faces) {
    // Without this test an ability with no activation faces would leave the loop below with
    // `times` still at kDice and count as fired.
    if (ability.activation.empty()) {
        return 0;
    }
    int times = DuelRules::kDice;
    for (int face : ability.activation) {
        // The scarcest face decides. For the activation {2, 2, 3}, faces with four 2s and two 3s
        // give min(4 / 2, 2 / 1) = 2, while a single 3 gives 1. The divisor is at least 1, as
        // `face` comes from the activation itself.
        times = std::min(times, countFace(faces, face) / countFace(ability.activation, face));
    }
    return times;
}

// Whether the faces show at least one of the ability's activation faces.
bool touches(const DuelCard::Ability& ability, const std::vector<int>& faces) {
    return std::any_of(ability.activation.begin(), ability.activation.end(),
                       [&](int face) { return countFace(faces, face) > 0; });
}

// An ability that fired, kept with its final amount so that the animations show the same number
// the fight was computed with.
struct Fired {
    int index = 0;  // on the card
    int valeur = 0; // doubled when the faces hold the activation twice over
    bool twice = false;
};

// What one side brings to the fight, computed without looking at the other side. fight() then sets
// the two against each other, so the result does not depend on which seat is computed first.
struct SideEffect {
    int damage = 0;
    int punch = 0; // the part of the damage dealt by "degat" abilities
    int shield = 0;
    int heal = 0;
    int alteration = 0; // taken from the other side's damage
    int malus = 0;      // taken from the other side's shield
    std::vector<Fired> fired;
    std::vector<int> missed; // abilities that did not fire though a face of theirs shows
};

// Dice are not used up: each ability is tested against all the faces, and an attack face that
// helps fire an ability still counts as damage. Two attack faces that fire a "degat" of 3 give a
// damage of 2 + 3 = 5, of which 3 is punch.
SideEffect effectOf(const DuelCard& card, const std::vector<int>& faces) {
    SideEffect e;
    e.damage = countFace(faces, DuelRules::kFaceAttack);
    e.shield = countFace(faces, DuelRules::kFaceShield);
    for (std::size_t i = 0; i < card.abilities.size(); ++i) {
        const auto& a = card.abilities[i];
        const int times = timesOver(a, faces);
        if (times == 0) {
            if (touches(a, faces)) {
                e.missed.push_back(static_cast<int>(i));
            }
            continue;
        }
        // Three times over still only doubles the amount. An ability whose type matches none of
        // the names below is listed as fired but changes no amount.
        const Fired f{static_cast<int>(i), times >= 2 ? 2 * a.valeur : a.valeur, times >= 2};
        e.fired.push_back(f);
        if (a.type == "degat") {
            e.damage += f.valeur;
            e.punch += f.valeur;
        } else if (a.type == "bonus") {
            e.damage += f.valeur;
        } else if (a.type == "bouclier") {
            e.shield += f.valeur;
        } else if (a.type == "soin") {
            e.heal += f.valeur;
        } else if (a.type == "alteration") {
            e.alteration += f.valeur;
        } else if (a.type == "malus") {
            e.malus += f.valeur;
        }
    }
    return e;
}

nlohmann::json anim(int id, int time) {
    return nlohmann::json{{"id", id}, {"time", time}};
}

} // namespace

// The dice source is kept by reference and must outlive the duel. `played` and `figures` run
// parallel to the bench: the same index means the same card in all three, so the bench must keep
// its order and size for the whole duel.
Duel::Duel(std::array<Seat, 2> seats, DiceSource& dice, bool pve, std::chrono::milliseconds fightPause,
           std::chrono::milliseconds choiceTime)
    : dice_(dice), pve_(pve), fightPause_(fightPause), choiceTime_(choiceTime) {
    for (int s = 0; s < 2; ++s) {
        players_[s].seat = std::move(seats[s]);
        players_[s].played.assign(players_[s].seat.bench.size(), false);
        players_[s].stock = DuelRules::kStartStock;
        for (const DuelCard& card : players_[s].seat.bench) {
            // NOTE: a bench card's idCollection is its catalogue id (DuelDeck).
            players_[s].figures.push_back({card.idCollection});
        }
    }
    // A round spends one card of each seat, so the shorter bench sets the number of rounds. This
    // also guarantees that a seat that has to choose has a card left.
    rounds_ = static_cast<int>(std::min(players_[0].seat.bench.size(), players_[1].seat.bench.size()));
}

std::vector<DuelEvent> Duel::start(TimePoint now) {
    std::vector<DuelEvent> out;
    if (phase_ != Phase::NotStarted) {
        return out;
    }
    // With an empty bench on either side there is nothing to play, and the duel ends at once as a
    // draw (winner 2).
    if (rounds_ == 0) {
        finish(2, out);
        return out;
    }
    beginRound(now, out);
    return out;
}

int Duel::throwsLeft(int seat) const {
    const auto& p = players_[seat];
    if (phase_ != Phase::Dice || p.diceDone) {
        return 0;
    }
    // The stock adds to what the round still offers. If a round had 3 throws, 2 of them used, a
    // stock of 1 would give 3 - 2 + 1 = 2.
    return DuelRules::kThrowsPerRound - p.throwsUsed + p.stock;
}

int Duel::roundThrowsLeft(int seat) const {
    // Leaves out the stock, so a caller can stop before a throw would cost some of it. The minimum
    // makes this 0 outside the dice phase and for a seat whose dice are final.
    return std::min(throwsLeft(seat), DuelRules::kThrowsPerRound - players_[seat].throwsUsed);
}

// Returns card indexes, which never change, in bench order. A place in this list is a "position",
// which shifts as cards are played: with three cards and card 0 played the list is {1, 2}, so
// position 1 means card 2. Commands and most events use positions, the code inside uses indexes.
std::vector<int> Duel::benchOf(int seat) const {
    std::vector<int> cards;
    for (std::size_t i = 0; i < players_[seat].played.size(); ++i) {
        if (!players_[seat].played[i]) {
            cards.push_back(static_cast<int>(i));
        }
    }
    return cards;
}

int Duel::benchPosition(int seat, int cardIndex) const {
    const auto bench = benchOf(seat);
    const auto it = std::find(bench.begin(), bench.end(), cardIndex);
    // A chosen card stays on the bench until fight() marks it played, so its position can be sent
    // during the choices and the dice. After that this gives -1.
    return it == bench.end() ? -1 : static_cast<int>(it - bench.begin());
}

int Duel::cardId(int seat, int cardIndex) const {
    // Gives a number that stays the same for the whole duel: card 0 of seat 0 is 1, card 2 of seat
    // 1 is 103. The two seats' numbers cannot meet while a bench has at most 100 cards.
    return seat * 100 + cardIndex + 1;
}

std::optional<Duel::TimePoint> Duel::deadline() const {
    return deadline_;
}

// Times are written as raw tick counts of the duel's clock, with -1 where no time is set.
nlohmann::json Duel::state() const {
    nlohmann::json s{{"phase", static_cast<int>(phase_)},
                     {"round", round_},
                     {"attacker", attacker_},
                     {"winner", winner_},
                     {"players", nlohmann::json::array()}};
    for (const auto& p : players_) {
        s["players"].push_back({{"played", p.played},
                                {"chosen", p.chosen},
                                {"faces", p.faces},
                                {"throwsUsed", p.throwsUsed},
                                {"stock", p.stock},
                                {"diceDone", p.diceDone},
                                {"score", p.score},
                                {"lastEmote", p.lastEmote ? p.lastEmote->time_since_epoch().count() : -1},
                                {"lastEmoteId", p.lastEmoteId}});
    }
    s["deadline"] = deadline_ ? deadline_->time_since_epoch().count() : -1;
    return s;
}

// The checks here are what the handlers rely on: they index `players_` with `seat` and read
// `params` as an array without testing again. Emotes are the one command that does not depend on
// the phase, apart from a finished duel.
Duel::Outcome Duel::apply(std::string_view command, const nlohmann::json& params, int seat, TimePoint now) {
    if (seat == kSpectator) {
        return {"spectator", {}};
    }
    if (seat != 0 && seat != 1) {
        return {"notInDuel", {}};
    }
    if (phase_ == Phase::Over) {
        return {"duelOver", {}};
    }
    if (!params.is_array()) {
        return {"badParams", {}};
    }
    if (command == "playCard") {
        return playCard(params, seat, now);
    }
    if (command == "playDice") {
        return playDice(params, seat, false, now);
    }
    if (command == "validDice") {
        return playDice(params, seat, true, now);
    }
    if (command == "sendEmote") {
        return sendEmote(params, seat, now);
    }
    return {"unknownCommand", {}};
}

Duel::Outcome Duel::playCard(const nlohmann::json& params, int seat, TimePoint now) {
    int chooser = -1;
    if (phase_ == Phase::AttackerChoice) {
        chooser = attacker_;
    } else if (phase_ == Phase::DefenderChoice) {
        chooser = 1 - attacker_;
    } else {
        return {"wrongPhase", {}};
    }
    if (seat != chooser) {
        return {"notYourTurn", {}};
    }
    if (params.size() != 1) {
        return {"badParams", {}};
    }
    // The client names the card by its position among the cards left, so it is checked against the
    // current bench and then translated to a card index.
    const auto position = smallInt(params[0]);
    const auto bench = benchOf(seat);
    if (!position || *position >= static_cast<int>(bench.size())) {
        return {"noSuchCard", {}};
    }
    Outcome out;
    chooseCard(seat, bench[*position], false, now, out.events);
    return out;
}

Duel::Outcome Duel::playDice(const nlohmann::json& params, int seat, bool valid, TimePoint now) {
    if (phase_ != Phase::Dice) {
        return {"wrongPhase", {}};
    }
    auto& p = players_[seat];
    if (p.diceDone) {
        return {"diceFinal", {}};
    }
    // One flag per die is expected: 1 keeps it, 0 throws it again. All flags are checked before
    // any die or counter changes, so a bad list costs the player nothing.
    if (params.size() != p.faces.size()) {
        return {"badDice", {}};
    }
    std::vector<int> keep;
    for (const auto& flag : params) {
        const auto f = smallInt(flag);
        if (!f || *f > 1) {
            return {"badDice", {}};
        }
        keep.push_back(*f);
    }
    // The flags must agree with the command: validDice takes only a list of ones, and playDice
    // needs at least one zero. A playDice that keeps everything is refused rather than spending a
    // throw on nothing.
    const bool allKept = std::all_of(keep.begin(), keep.end(), [](int f) { return f == 1; });
    if (valid != allKept) {
        return {"badDice", {}};
    }
    Outcome out;
    if (valid) {
        p.diceDone = true;
        // Validating gives up the throws left in this round, hence 0 retries, but the stock is
        // untouched and serves in later rounds. The row of -1 says that no die changed.
        out.events.push_back(
            {seat,
             "diceResult",
             {{"nb_retry", 0}, {"stack_try", p.stock}, {"dice_result", std::vector<int>(p.faces.size(), -1)}}});
    } else {
        rethrow(seat, keep, out.events);
    }
    // The seat that finishes last starts the fight within its own command, so the fight's events
    // follow its dice result in the same list.
    if (players_[0].diceDone && players_[1].diceDone) {
        fight(now, out.events);
    }
    return out;
}

Duel::Outcome Duel::sendEmote(const nlohmann::json& params, int seat, TimePoint now) {
    if (params.size() != 1) {
        return {"badParams", {}};
    }
    auto& p = players_[seat];
    const auto id = smallInt(params[0]);
    if (!id || !p.seat.emotes.contains(*id)) {
        return {"emoteNotOwned", {}};
    }
    // The emote sent last sets how long the player waits before the next.
    const auto cooldown = p.seat.emoteCooldowns.find(p.lastEmoteId);
    // The wait holds whichever emote comes next. If the last one has a cooldown of 5 s, another
    // sent 3 s later is refused, and since the time is stored only after this test, the refused
    // try does not lengthen the wait.
    if (p.lastEmote &&
        now - *p.lastEmote < (cooldown == p.seat.emoteCooldowns.end() ? DuelRules::kEmoteCooldown : cooldown->second)) {
        return {"emoteCooldown", {}};
    }
    p.lastEmote = now;
    p.lastEmoteId = *id;
    Outcome out;
    toAll("receiveEmote", {{"id_emote", *id}, {"id_sender", p.seat.userId}, {"delay", 0}}, out.events);
    return out;
}

// Throws the dice whose flag is 0. The round's own throws go first and the stock only when they
// are used up. The reply carries the new faces alone, with -1 in the place of each kept die.
void Duel::rethrow(int seat, const std::vector<int>& keep, std::vector<DuelEvent>& out) {
    auto& p = players_[seat];
    if (p.throwsUsed < DuelRules::kThrowsPerRound) {
        ++p.throwsUsed;
    } else {
        --p.stock; // throwsLeft() > 0 holds here, so the stock is not empty
    }
    std::vector<int> shown(p.faces.size(), -1);
    for (std::size_t i = 0; i < keep.size(); ++i) {
        if (keep[i] == 0) {
            p.faces[i] = dice_.face();
            shown[i] = p.faces[i];
        }
    }
    // This must be read after the counters change and before the dice are marked final, because
    // throwsLeft() answers 0 once they are. With nothing left the seat is done without having to
    // send validDice.
    const int left = throwsLeft(seat);
    if (left == 0) {
        p.diceDone = true;
    }
    out.push_back({seat, "diceResult", {{"nb_retry", left}, {"stack_try", p.stock}, {"dice_result", shown}}});
}

void Duel::toAll(const std::string& command, const nlohmann::json& data, std::vector<DuelEvent>& out) const {
    for (int to : {0, 1, DuelEvent::kSpectators}) {
        out.push_back({to, command, data});
    }
}

void Duel::timer(std::chrono::milliseconds length, int actingSeat, std::vector<DuelEvent>& out) const {
    // The screens get whole seconds, rounded down: 1500 ms is sent as 1. The deadline itself keeps
    // the full length.
    const auto seconds = static_cast<int>(length.count() / 1000);
    for (int to : {0, 1, DuelEvent::kSpectators}) {
        // Side 0 goes to a seat that has to act and 1 to one that waits. An `actingSeat` of 2
        // means both act, as with the dice; a spectator gets 1 in either case.
        const int side = (actingSeat == 2 || to == actingSeat) && to != DuelEvent::kSpectators ? 0 : 1;
        out.push_back({to, "startTimer", nlohmann::json::array({seconds, side}), false});
    }
}

// The list follows benchOf(), so a card's place in it is the position that playCard() takes back.
// Each record is a copy, and the fields set here replace those of the same name in the catalogue
// record.
nlohmann::json Duel::benchRecords(int seat) const {
    nlohmann::json list = nlohmann::json::array();
    for (int i : benchOf(seat)) {
        const auto& card = players_[seat].seat.bench[i];
        nlohmann::json record = card.record.is_object() ? card.record : nlohmann::json::object();
        record["id"] = cardId(seat, i);
        record["id_collection"] = card.idCollection;
        // The client's card widget draws a duel card by its catalogue id and knows its owner by these names.
        record["id_listing"] = card.idCollection;
        record["user_id"] = players_[seat].seat.userId;
        record["ownerID"] = players_[seat].seat.userId;
        list.push_back(std::move(record));
    }
    return list;
}

nlohmann::json Duel::resultDeck(int seat) const {
    nlohmann::json list = nlohmann::json::array();
    const auto& p = players_[seat];
    // The cards in the order they fought, then those that did not in bench order: the result screen shows both
    // decks row by row, so each row pairs the two cards of one round.
    std::vector<std::size_t> order(p.seat.bench.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&p](std::size_t a, std::size_t b) {
        // Round 0 marks a card that never fought and must sort last. Cards with the rounds 2, 0
        // and 1 come out as the third, the first, the second. Two cards at 0 compare as equal, so
        // the stable sort keeps their bench order.
        const int ra = p.figures[a].round;
        const int rb = p.figures[b].round;
        return ra != 0 && (rb == 0 || ra < rb);
    });
    for (const std::size_t i : order) {
        const auto& card = p.seat.bench[i];
        nlohmann::json record = card.record.is_object() ? card.record : nlohmann::json::object();
        record["id_listing"] = card.idCollection;
        record["has_played"] = p.figures[i].fought;
        record["damage"] = p.figures[i].taken;
        record["damage_adversaire"] = p.figures[i].damage;
        list.push_back(std::move(record));
    }
    return list;
}

// Describes the duel from one side: "user" is the viewer's seat and "opp" the other, and a
// spectator looks through seat 0. Benches, timer and mode are given only while the duel runs, so
// finish() has to change the phase before it calls this.
nlohmann::json Duel::gameParams(int view) const {
    const int user = view == kSpectator ? 0 : view;
    const int opp = 1 - user;
    const auto& u = players_[user];
    const auto& o = players_[opp];
    nlohmann::json params{{"userID_1", u.seat.userId},    {"userID_2", o.seat.userId},
                          {"user_pseudo", u.seat.pseudo}, {"opp_pseudo", o.seat.pseudo},
                          {"user_ligue", u.seat.ligue},   {"user_ligue_position", u.seat.liguePosition},
                          {"opp_ligue", o.seat.ligue},    {"opp_ligue_position", o.seat.liguePosition},
                          {"user_score", u.score},        {"opp_score", o.score}};
    if (pve_) {
        params["pve"] = 1;
    }
    if (computerOnly_) {
        params["pvepve"] = 1;
    }
    if (phase_ != Phase::Over) {
        params["timer"] = static_cast<int>(choiceTime_.count() / 1000);
        params["user_bench"] = benchRecords(user);
        params["opp_bench"] = benchRecords(opp);
        // A spectator sees the first seat's mode (its screen offers no moves whatever the mode), not its stock.
        if (view != kSpectator) {
            params["stack_try"] = u.stock;
        }
        params["user_mode_fight"] = user == attacker_ ? 0 : 1;
    }
    return params;
}

// Only what belongs to a single round is reset; the stock, the scores and the strength of the
// cards carry over. Seat 0 attacks in rounds 1, 3, 5 and seat 1 in the even ones. The attacker and
// the phase must be set before gameParams(), which reads them.
void Duel::beginRound(TimePoint now, std::vector<DuelEvent>& out) {
    ++round_;
    attacker_ = (round_ - 1) % 2;
    for (auto& p : players_) {
        p.chosen = -1;
        p.faces.clear();
        p.throwsUsed = 0;
        p.diceDone = false;
    }
    phase_ = Phase::AttackerChoice;
    deadline_ = now + choiceTime_;
    for (int to : {0, 1, DuelEvent::kSpectators}) {
        out.push_back({to, "mactchLaunch", gameParams(to)});
    }
    timer(choiceTime_, attacker_, out);
}

// Takes a valid choice from a player or, with `byServer`, from a deadline that ran out. The phase
// tells whether it is the attacker's, which hands the turn to the defender, or the defender's,
// which leads to the dice.
void Duel::chooseCard(int seat, int cardIndex, bool byServer, TimePoint now, std::vector<DuelEvent>& out) {
    auto& p = players_[seat];
    const int position = benchPosition(seat, cardIndex);
    p.chosen = cardIndex;
    if (phase_ == Phase::AttackerChoice) {
        const int defender = 1 - seat;
        if (byServer) {
            displayChosen(seat, out);
        } else {
            out.push_back({seat, "choiceCard", {{"user_card_active", position}}});
        }
        out.push_back({defender, "choiceCardDef", {{"opp_card_active", position}}});
        // Spectators see the table from seat 0, so a card of seat 1 is sent to them as the
        // opponent's.
        out.push_back(
            {DuelEvent::kSpectators, "choiceCard", {{seat == 0 ? "user_card_active" : "opp_card_active", position}}});
        phase_ = Phase::DefenderChoice;
        // The defender gets a full choice time of its own, counted from now, however long the
        // attacker took. The old timer is ended for all before the new one starts.
        deadline_ = now + choiceTime_;
        toAll("endTimer", nlohmann::json::object(), out);
        timer(choiceTime_, defender, out);
        return;
    }
    // -1 matches no seat, so beginDice() then treats both cards as picked by the players
    // themselves.
    beginDice(byServer ? seat : -1, now, out);
}

void Duel::displayChosen(int seat, std::vector<DuelEvent>& out) const {
    // A player who let its time run out did not pick the card: it is named by its duel id, which does not depend
    // on the bench the player's screen shows.
    out.push_back({seat,
                   "displayCardFight",
                   {{"user_id", players_[seat].seat.userId}, {"id_collection", cardId(seat, players_[seat].chosen)}}});
}

// Throws the first dice of both seats and shows each seat both cards, but only its own faces.
// `byServer` is the seat whose card was picked for it by the defender's deadline, or -1.
void Duel::beginDice(int byServer, TimePoint now, std::vector<DuelEvent>& out) {
    phase_ = Phase::Dice;
    deadline_ = now + DuelRules::kDiceTime;
    for (auto& p : players_) {
        p.faces.resize(DuelRules::kDice);
        for (auto& face : p.faces) {
            face = dice_.face();
        }
        // The opening throw already counts as one of the round's throws.
        p.throwsUsed = 1;
    }
    toAll("endTimer", nlohmann::json::object(), out);
    for (int s = 0; s < 2; ++s) {
        nlohmann::json choice{{"user_card_active", benchPosition(s, players_[s].chosen)},
                              {"opp_card_active", benchPosition(1 - s, players_[1 - s].chosen)},
                              {"dice_result", players_[s].faces},
                              {"user_nb_dice", DuelRules::kDice}};
        // This seat's card has just been shown by displayChosen(), so the position is taken out of
        // the message that brings its dice.
        if (s == byServer) {
            displayChosen(s, out);
            choice.erase("user_card_active");
        }
        out.push_back({s, "choiceCard", std::move(choice)});
    }
    // The spectator sees both cards but gets no dice of its own to throw.
    out.push_back({DuelEvent::kSpectators,
                   "choiceCard",
                   {{"user_card_active", benchPosition(0, players_[0].chosen)},
                    {"opp_card_active", benchPosition(1, players_[1].chosen)}}});
    timer(DuelRules::kDiceTime, 2, out);
}

// Settles the round in three steps. Both sides' effects are computed first, then what each card
// receives, and only then do strengths change, so the two blows land at the same time even though
// the attacker's is shown first. The rest turns those fixed numbers into one animation list per
// recipient and changes no result.
void Duel::fight(TimePoint now, std::vector<DuelEvent>& out) {
    std::array<SideEffect, 2> effect;
    std::array<int, 2> before{}; // strengths as the fight begins
    for (int s = 0; s < 2; ++s) {
        effect[s] = effectOf(players_[s].seat.bench[players_[s].chosen], players_[s].faces);
        before[s] = players_[s].seat.bench[players_[s].chosen].force;
    }
    std::array<int, 2> received{};
    std::array<int, 2> absorbed{};
    std::array<int, 2> shield{};
    std::array<bool, 2> dodged{};
    std::array<bool, 2> beaten{};
    for (int s = 0; s < 2; ++s) {
        const int o = 1 - s;
        // Each subtraction stops at 0. With a damage of 5 against an alteration of 1, and a shield
        // of 3 against a malus of 2, the blow is 4 and the shield 1: the card receives 3 and
        // absorbs 1.
        const int damage = std::max(0, effect[o].damage - effect[s].alteration);
        shield[s] = std::max(0, effect[s].shield - effect[o].malus);
        // A dodge looks at the faces on the dice alone: shield points from abilities do not help
        // towards it, and the other side's malus does not prevent it. It cancels the whole blow,
        // so nothing counts as absorbed either.
        dodged[s] = countFace(players_[s].faces, DuelRules::kFaceShield) >= DuelRules::kDodgeShields;
        received[s] = dodged[s] ? 0 : std::max(0, damage - shield[s]);
        absorbed[s] = dodged[s] ? 0 : std::min(damage, shield[s]);
    }
    for (int s = 0; s < 2; ++s) {
        auto& card = players_[s].seat.bench[players_[s].chosen];
        int force = std::max(0, card.force - received[s]);
        // A card brought to 0 is beaten and cannot be healed back. Otherwise healing stops at the
        // larger of the initial strength and the strength before the blow: from 4 with an initial
        // 10, a blow of 3 and a heal of 5 give 6, while a heal of 12 gives 10.
        if (force > 0) {
            force = std::min(std::max(card.forceInit, card.force), force + effect[s].heal);
        }
        beaten[s] = force == 0;
        // The blow counts before the heal, and only as far as the strength went.
        const int o = 1 - s;
        auto& striker = players_[o].figures[players_[o].chosen];
        auto& struck = players_[s].figures[players_[s].chosen];
        striker.fought = true;
        striker.round = round_;
        striker.damage += std::min(card.force, received[s]);
        struck.taken += std::min(card.force, received[s]);
        if (beaten[s]) {
            striker.victims.push_back(struck.card);
            struck.killedBy = striker.card;
        }
        // The strength is written back last, because the damage counts above need the value from
        // before the blow.
        card.force = force;
        // From here on the card is off the bench and benchPosition() gives -1 for it, which is why
        // the animations below name cards by cardId().
        players_[s].played[players_[s].chosen] = true;
    }
    int roundWinner = 2;
    // One beaten card loses the round. If both stand, the side that dealt more damage wins, so 3
    // received against 1 gives the round to the other seat. Two beaten cards, or equal damage,
    // leave it at 2 and nobody scores.
    if (beaten[0] != beaten[1]) {
        roundWinner = beaten[0] ? 1 : 0;
    } else if (!beaten[0] && received[1] != received[0]) {
        roundWinner = received[1] > received[0] ? 0 : 1;
    }
    if (roundWinner != 2) {
        ++players_[roundWinner].score;
    }
    playedRounds_.push_back(
        {players_[0].figures[players_[0].chosen].card, players_[1].figures[players_[1].chosen].card, roundWinner});

    // The anims are the same for every recipient but the round result, the fight's dice orientation and
    // the reroll stock shown, so the list is built once per recipient from these facts.
    const std::array<int, 2> card{cardId(0, players_[0].chosen), cardId(1, players_[1].chosen)};
    const std::array<int, 2> user{players_[0].seat.userId, players_[1].seat.userId};
    for (int to : {0, 1, DuelEvent::kSpectators}) {
        // A spectator's list is built as seat 0 would see it, including the result of the round.
        const int own = to == DuelEvent::kSpectators ? 0 : to;
        nlohmann::json list = nlohmann::json::array();
        // The list is an array of steps and each step an array of anims, so even a single anim has
        // to be wrapped in a step.
        const auto sequence = [&list](std::initializer_list<nlohmann::json> anims) {
            nlohmann::json step = nlohmann::json::array();
            for (const auto& a : anims) {
                step.push_back(a);
            }
            list.push_back(std::move(step));
        };
        const auto onCard = [&card](int id, int time, int side, int value) {
            auto a = anim(id, time);
            a["card_id"] = card[side];
            a["value"] = value;
            return a;
        };
        const auto onUser = [&user](int id, int time, int side) {
            auto a = anim(id, time);
            a["user_id"] = user[side];
            return a;
        };

        auto begin = anim(16, 1500);
        begin["args"] = {{"user_dice_res", players_[own].faces}, {"opp_dice_res", players_[1 - own].faces}};
        sequence({begin, onUser(25, 0, 0), onUser(25, 0, 1)});

        // The dice rows as the clients show them, changed by the abilities below.
        std::array<std::vector<int>, 2> rows{players_[0].faces, players_[1].faces};
        // `index` is a place in the side's row as it stands at that moment, so the row must be
        // changed in the same order as the anims are added.
        const auto dieAnim = [&](int id, int side, int index, int face) {
            auto a = onUser(id, 400, side);
            a["dice_index"] = index;
            a["value"] = face;
            return a;
        };
        // Abilities, the attacker's first: activation, its effect on the cards and dice, its end.
        std::array<std::vector<std::pair<int, int>>, 2> badges; // per card: (ability id, amount)
        std::array<bool, 2> strengthShown{};
        // The order matters for the rows: the attacker's alteration is shown before the defender's
        // bonus adds dice, so it cannot take those away. The amounts were fixed earlier and do not
        // depend on it.
        for (int s : {attacker_, 1 - attacker_}) {
            const int o = 1 - s;
            const auto& fighter = players_[s].seat.bench[players_[s].chosen];
            auto reset = onUser(20, 0, s);
            reset["card_id"] = card[s];
            sequence({reset});
            for (const auto& f : effect[s].fired) {
                const auto& ability = fighter.abilities[f.index];
                auto activation = onCard(4, 800, s, f.index);
                activation["user_id"] = user[s];
                sequence({activation});
                if (f.twice) {
                    auto buff = onCard(15, 400, s, f.index);
                    // The stored amount is already doubled, so half of it is the ability's plain
                    // value.
                    buff["args"] = f.valeur / 2;
                    sequence({buff});
                }
                nlohmann::json effects = nlohmann::json::array();
                if (ability.type == "degat") {
                    effects.push_back(onCard(5, 500, s, f.valeur));
                    strengthShown[s] = true;
                } else if (ability.type == "bonus" || ability.type == "bouclier") {
                    const int face = ability.type == "bonus" ? DuelRules::kFaceAttack : DuelRules::kFaceShield;
                    for (int n = 0; n < f.valeur; ++n) {
                        // A new die goes to the end, so its index is the row's size before it is
                        // added: a bonus of 2 on a row of six dice uses 6 and 7.
                        effects.push_back(dieAnim(11, s, static_cast<int>(rows[s].size()), face));
                        rows[s].push_back(face);
                    }
                    if (ability.type == "bouclier") {
                        auto badge = onCard(17, 500, s, f.valeur);
                        badge["args"] = ability.capa;
                        effects.push_back(badge);
                        badges[s].emplace_back(ability.capa, f.valeur);
                    }
                } else if (ability.type == "alteration" || ability.type == "malus") {
                    // The other side's attack dice go, or its shield dice turn red, as far as they go.
                    const int face = ability.type == "alteration" ? DuelRules::kFaceAttack : DuelRules::kFaceShield;
                    int left = f.valeur;
                    // Going from the last die to the first lets a die be erased without moving
                    // those still to be visited. An alteration shortens the row, while a malus
                    // keeps the die in place with face 0, so later indexes count it still.
                    for (int i = static_cast<int>(rows[o].size()) - 1; i >= 0 && left > 0; --i) {
                        if (rows[o][i] != face) {
                            continue;
                        }
                        --left;
                        if (ability.type == "alteration") {
                            effects.push_back(dieAnim(12, o, i, face));
                            rows[o].erase(rows[o].begin() + i);
                        } else {
                            effects.push_back(dieAnim(8, o, i, 0));
                            rows[o][i] = 0;
                        }
                    }
                    // The badge shows the full amount even if the row had fewer matching dice: an
                    // alteration of 3 against two attack dice removes two and still shows -3.
                    auto badge = onCard(17, 500, o, -f.valeur);
                    badge["args"] = ability.capa;
                    effects.push_back(badge);
                    badges[o].emplace_back(ability.capa, -f.valeur);
                }
                if (!effects.empty()) {
                    list.push_back(effects);
                }
            }
            // Every fired ability is closed here and the missed ones are shown, both by their
            // index on the card.
            nlohmann::json ends = nlohmann::json::array();
            for (const auto& f : effect[s].fired) {
                ends.push_back(onCard(21, 0, s, f.index));
            }
            for (int index : effect[s].missed) {
                ends.push_back(onCard(23, 400, s, index));
            }
            if (!ends.empty()) {
                list.push_back(ends);
            }
        }
        // The blows, the attacker's first: the attack dice light, then the hit on the other card.
        int hitIndex = 0;
        for (int s : {attacker_, 1 - attacker_}) {
            const int o = 1 - s;
            // The rows now include the changes of both sides' abilities, so a side whose attack
            // dice were all taken away lights none.
            if (std::find(rows[s].begin(), rows[s].end(), DuelRules::kFaceAttack) != rows[s].end()) {
                sequence({onUser(24, 400, s)});
            }
            // The damage received is split into a part from "degat" abilities and the rest, with
            // the abilities' part served first. Receiving 5 with a punch of 3 shows a strike of 2
            // and a punch of 3; receiving 2 shows a punch of 2 alone.
            const int punch = std::min(received[o], effect[s].punch);
            const int strike = received[o] - punch;
            if (dodged[o]) {
                sequence({onCard(19, 600, o, 0)});
            } else if (received[o] == 0 && shield[o] > 0) {
                sequence({onCard(10, 600, o, shield[o])});
            } else if (received[o] > 0 || effect[s].damage > 0) {
                // The plain hit is left out only when the punch covers all the damage. A blow
                // brought down to 0 by an alteration, with no shield left, still shows a hit of 0.
                if (strike > 0 || punch == 0) {
                    auto hit = onCard(3, 600, o, strike);
                    hit["args"] = {{"nb", hitIndex++}};
                    if (absorbed[o] > 0) {
                        hit["args"]["absorb"] = absorbed[o];
                    }
                    sequence({hit});
                }
                if (punch > 0) {
                    auto hit = onCard(22, 600, o, punch);
                    // The hit number runs on through both blows of the round, so no two hits in
                    // one list share it.
                    hit["args"] = {{"nb", hitIndex++}};
                    sequence({hit});
                }
            } else {
                sequence({onCard(3, 600, o, 0)});
            }
            // The full heal is shown, even where the cap on strength let less of it count. A
            // beaten card shows none, as it was not healed.
            if (effect[o].heal > 0 && !beaten[o]) {
                sequence({onCard(7, 600, o, effect[o].heal)});
            }
        }
        // The round's end: strengths shown again as they are, status effects over, cards back to the
        // bench and spent (or beaten), the scorer's score, the reroll stock, the result.
        nlohmann::json ending = nlohmann::json::array();
        for (int s = 0; s < 2; ++s) {
            if (strengthShown[s] || beaten[s]) {
                ending.push_back(onCard(6, 0, s, beaten[s] ? 0 : before[s]));
            }
            for (const auto& [capa, amount] : badges[s]) {
                // The opposite amount takes back what the badge added while the abilities were
                // shown.
                auto a = onCard(18, 0, s, -amount);
                a["args"] = capa;
                ending.push_back(a);
            }
        }
        for (int s = 0; s < 2; ++s) {
            if (beaten[s]) {
                auto remove = anim(9, 500);
                remove["card_id"] = card[s];
                ending.push_back(remove);
            } else {
                auto back = anim(14, 0);
                back["card_id"] = card[s];
                auto spent = anim(13, 500);
                spent["card_id"] = card[s];
                ending.push_back(back);
                ending.push_back(spent);
            }
        }
        if (roundWinner != 2) {
            auto score = anim(2, 500);
            score["user_id"] = players_[roundWinner].seat.userId;
            score["value"] = players_[roundWinner].score;
            ending.push_back(score);
        }
        if (to != DuelEvent::kSpectators) { // a spectator has no stock of its own
            auto stock = onUser(26, 0, own);
            stock["value"] = players_[own].stock;
            ending.push_back(stock);
        }
        list.push_back(ending);
        auto result = anim(0, 2000);
        // Results are relative to the viewer: 0 won, 1 lost, 2 drawn. The scores beside it already
        // include this round.
        result["value"] = roundWinner == 2 ? 2 : (roundWinner == own ? 0 : 1);
        result["user_id"] = players_[own].seat.userId;
        result["scoreUser"] = players_[own].score;
        result["scoreOpp"] = players_[1 - own].score;
        list.push_back(nlohmann::json::array({result}));
        out.push_back({to, "startRound", {{"anim_list", list}}});
    }
    toAll("endTimer", nlohmann::json::object(), out);
    phase_ = Phase::Fight;
    // No command for cards or dice is accepted during this pause, which gives the screens time to
    // play the list. advance() ends it with the next round or the end of the duel.
    deadline_ = now + fightPause_;
}

// Ends the duel from any phase, with the winning seat or 2 for a draw. Clearing the deadline makes
// later calls of advance() do nothing, and the phase makes apply() refuse every command.
void Duel::finish(int winner, std::vector<DuelEvent>& out) {
    phase_ = Phase::Over;
    winner_ = winner;
    deadline_.reset();
    for (int to : {0, 1, DuelEvent::kSpectators}) {
        const int user = to == DuelEvent::kSpectators ? 0 : to;
        // The absolute winner becomes a result for each recipient: if seat 1 wins, seat 0 and the
        // spectators' view get 1 and seat 1 gets 0.
        const int result = winner == 2 ? 2 : (winner == user ? 0 : 1);
        auto params = gameParams(to);
        auto match = anim(1, 0);
        match["value"] = result;
        match["user_id"] = players_[user].seat.userId;
        match["scoreUser"] = players_[user].score;
        match["scoreOpp"] = players_[1 - user].score;
        match["pseudoUser"] = players_[user].seat.pseudo;
        match["pseudoOpp"] = players_[1 - user].seat.pseudo;
        match["deckUser"] = resultDeck(user);
        match["deckOpp"] = resultDeck(1 - user);
        params["anim_list"] = nlohmann::json::array({nlohmann::json::array({match})});
        // A spectator neither won nor lost: no result of its own, so no won or lost alert.
        if (to != DuelEvent::kSpectators) {
            params["leave_result"] = result;
        }
        out.push_back({to, "leave", params});
    }
}

// Does at most one step per call, and nothing before the deadline. The next deadline is counted
// from the `now` given here, so a late call delays the rest of the duel rather than skipping
// phases.
std::vector<DuelEvent> Duel::advance(TimePoint now) {
    std::vector<DuelEvent> out;
    if (!deadline_ || now < *deadline_) {
        return out;
    }
    switch (phase_) {
    case Phase::AttackerChoice:
    case Phase::DefenderChoice: {
        const int seat = phase_ == Phase::AttackerChoice ? attacker_ : 1 - attacker_;
        // The first card left is picked for a player who did not choose. The list is not empty,
        // since there are no more rounds than cards on either bench.
        chooseCard(seat, benchOf(seat).front(), true, now, out);
        break;
    }
    case Phase::Dice:
        // When time runs out both seats keep the faces they have, and throws not used are lost for
        // the round.
        for (auto& p : players_) {
            p.diceDone = true;
        }
        fight(now, out);
        break;
    case Phase::Fight: {
        // With 5 rounds a score of 3 decides the duel early. Drawn rounds give no point, so the
        // last round can also be reached with neither side there; the higher score then wins, and
        // equal scores are a draw.
        const int needed = rounds_ / 2 + 1;
        const bool decided = players_[0].score >= needed || players_[1].score >= needed;
        if (decided || round_ >= rounds_) {
            const int s0 = players_[0].score;
            const int s1 = players_[1].score;
            finish(s0 == s1 ? 2 : (s0 > s1 ? 0 : 1), out);
        } else {
            beginRound(now, out);
        }
        break;
    }
    case Phase::NotStarted:
    case Phase::Over:
        break;
    }
    return out;
}

// Rebuilds the screen of someone who connects in the middle of a duel, without changing it. It
// sends the table as it is, then the cards chosen so far, then the time left. Nothing is sent
// before the start or after the end, and a fight under way is not shown again.
std::vector<DuelEvent> Duel::rejoin(int seat, TimePoint now) const {
    std::vector<DuelEvent> out;
    if (phase_ == Phase::NotStarted || phase_ == Phase::Over) {
        return out;
    }
    if (seat == kSpectator) {
        const int to = DuelEvent::kSpectators;
        out.push_back({to, "mactchLaunch", gameParams(kSpectator)});
        if (phase_ == Phase::DefenderChoice) {
            // Only the attacker's card is known in this phase, and it is named from seat 0's side
            // as in chooseCard().
            out.push_back({to,
                           "choiceCard",
                           {{attacker_ == 0 ? "user_card_active" : "opp_card_active",
                             benchPosition(attacker_, players_[attacker_].chosen)}}});
        } else if (phase_ == Phase::Dice) {
            out.push_back({to,
                           "choiceCard",
                           {{"user_card_active", benchPosition(0, players_[0].chosen)},
                            {"opp_card_active", benchPosition(1, players_[1].chosen)}}});
        }
        if (deadline_ && phase_ != Phase::Fight) {
            // The deadline may have passed without advance() having been called yet, so the time
            // left is kept from going below 0.
            const auto left = std::chrono::duration_cast<std::chrono::seconds>(*deadline_ - now).count();
            out.push_back({to, "startTimer", nlohmann::json::array({std::max<std::int64_t>(0, left), 1}), false});
        }
        return out;
    }
    if (seat != 0 && seat != 1) {
        return out;
    }
    out.push_back({seat, "mactchLaunch", gameParams(seat)});
    const auto& own = players_[seat];
    const auto& other = players_[1 - seat];
    if (phase_ == Phase::DefenderChoice) {
        // Each side gets the message it would have had at the time: the attacker sees its own
        // choice, the defender the card it has to answer.
        if (seat == attacker_) {
            out.push_back({seat, "choiceCard", {{"user_card_active", benchPosition(seat, own.chosen)}}});
        } else {
            out.push_back({seat, "choiceCardDef", {{"opp_card_active", benchPosition(1 - seat, other.chosen)}}});
        }
    } else if (phase_ == Phase::Dice) {
        nlohmann::json choice{{"user_card_active", benchPosition(seat, own.chosen)},
                              {"opp_card_active", benchPosition(1 - seat, other.chosen)}};
        // A seat whose dice are final gets the cards without faces, as it has nothing left to
        // throw.
        if (!own.diceDone) {
            choice["dice_result"] = own.faces;
            choice["user_nb_dice"] = own.faces.size();
        }
        out.push_back({seat, "choiceCard", choice});
    }
    if (deadline_ && phase_ != Phase::Fight) {
        const auto left = std::chrono::duration_cast<std::chrono::seconds>(*deadline_ - now).count();
        // Both seats act during the dice, so the one coming back counts as acting itself, even if
        // its own dice are final.
        const int acting = phase_ == Phase::Dice ? seat : (phase_ == Phase::AttackerChoice ? attacker_ : 1 - attacker_);
        out.push_back({seat, "startTimer",
                       nlohmann::json::array({std::max<std::int64_t>(0, left), acting == seat ? 0 : 1}), false});
    }
    return out;
}

// Gives the duel to the other seat whatever the score, and works before the start as well; start()
// then does nothing. The scores sent stay as they were, so the winner can have the lower one.
std::vector<DuelEvent> Duel::forfeit(int seat, TimePoint) {
    std::vector<DuelEvent> out;
    if (phase_ == Phase::Over || (seat != 0 && seat != 1)) {
        return out;
    }
    finish(1 - seat, out);
    return out;
}

} // namespace realtime
