/*
 * Keeps the server's card data under ids and answers questions about it. Card and deck records are
 * copied into shared objects as they come in, and the getters hand out those same objects.
 * setDecks merges into what is held, while the other collection setters replace it. The group
 * questions join three sources: the catalogue gives a card's group, the groups give its grade-1
 * ids, and the player's or the display cards are tested for those ids.
 */
#include "app/controls/HolderCards.h"

#include "app/core/RecordKey.h"
#include "framework/core/LogMgr.h"

#include <algorithm>

namespace app {
namespace {

using json = nlohmann::json;

// The records of a keyed collection under their keys; entries without a usable id or that are no records are left
// out (and logged), so that every record handed out is an object.
HolderCards::RecordMap keyedRecords(const json& source, const char* what) {
    HolderCards::RecordMap out;
    for (const auto& entry : RecordKey::entries(source)) {
        std::optional<std::string> key = RecordKey::of(entry.id);
        if (!key || !entry.value->is_object()) {
            framework::LogMgr::logAlert(framework::LogMgr::WARNING, "HolderCards :: an entry of", what,
                                        "is no record with an id; left out");
            continue;
        }
        // emplace keeps the first record of a key, so when 12 is followed by "12" the second one
        // is dropped.
        out.emplace(*key, std::make_shared<json>(*entry.value));
    }
    return out;
}

} // namespace

void HolderCards::setGlobal(const json& cartes) {
    _global = keyedRecords(cartes, "cartes");
}

HolderCards::Record HolderCards::getCardInfos(const json& cardID) const {
    std::optional<std::string> key = RecordKey::of(cardID);
    auto it = key ? _global.find(*key) : _global.end();
    return it == _global.end() ? nullptr : it->second;
}

std::vector<HolderCards::Record> HolderCards::getGlobalList() const {
    std::vector<Record> list;
    list.reserve(_global.size());
    // Keys are text, so "10" comes before "9".
    for (const auto& [key, record] : _global) {
        list.push_back(record);
    }
    return list;
}

void HolderCards::setDecks(const json& decks) {
    for (const auto& entry : RecordKey::entries(decks)) {
        std::optional<long long> id = RecordKey::integerOf(entry.id);
        if (!id || !entry.value->is_object()) {
            framework::LogMgr::logAlert(framework::LogMgr::WARNING,
                                        "HolderCards :: a deck without a whole id or record; left out");
            continue;
        }
        // The new record takes the old one's place; a caller that still holds the old pointer no
        // longer shares the deck.
        _decks[*id] = std::make_shared<json>(*entry.value);
    }
}

std::vector<HolderCards::Record> HolderCards::getDecks() const {
    std::vector<Record> list;
    list.reserve(_decks.size());
    for (const auto& [id, deck] : _decks) {
        list.push_back(deck);
    }
    return list;
}

std::vector<HolderCards::Record> HolderCards::getPlayerDecks() const {
    std::vector<Record> list;
    for (const auto& [id, deck] : _decks) {
        auto possede = deck->find("possede");
        if (possede != deck->end() && RecordKey::isSet(*possede)) {
            list.push_back(deck);
        }
    }
    return list;
}

void HolderCards::setDeckInfos(const json& deckID, const std::string& infoName, const json& infoValue) {
    std::optional<long long> id = RecordKey::integerOf(deckID);
    auto it = id ? _decks.find(*id) : _decks.end();
    // A field that the deck lacks is not added, so a mistyped name changes nothing.
    if (it == _decks.end() || !it->second->contains(infoName)) {
        return;
    }
    (*it->second)[infoName] = infoValue;
}

void HolderCards::setGroups(const json& groupes) {
    _groups = json::object();
    for (const auto& entry : RecordKey::entries(groupes)) {
        std::optional<std::string> key = RecordKey::of(entry.id);
        if (key && entry.value->is_object()) {
            _groups[*key] = *entry.value;
        }
    }
}

json HolderCards::getCardGroups(const json& groupID, int gradeID) const {
    std::optional<std::string> key = RecordKey::of(groupID);
    auto group = key ? _groups.find(*key) : _groups.end();
    if (group == _groups.end()) {
        return json::array();
    }
    // Grades are text keys in the JSON: grade 1 is looked up as "1".
    auto grade = group->find(std::to_string(gradeID));
    return grade != group->end() && grade->is_array() ? *grade : json::array();
}

void HolderCards::setPlayerCards(const json& cartesPlayer) {
    _playercards.clear();
    for (const auto& entry : RecordKey::entries(cartesPlayer)) {
        std::optional<std::string> key = RecordKey::of(entry.id);
        if (!key) {
            continue;
        }
        // A null value stays an entry without a record: the player has no such card.
        _playercards.emplace(*key, entry.value->is_object() ? std::make_shared<json>(*entry.value) : nullptr);
    }
}

HolderCards::Record HolderCards::getPlayerCardById(const json& id) const {
    std::optional<std::string> key = RecordKey::of(id);
    auto it = key ? _playercards.find(*key) : _playercards.end();
    // Null stands both for an id without an entry and for an entry without a record, so
    // playerHasCard is false for either.
    return it == _playercards.end() ? nullptr : it->second;
}

bool HolderCards::playerHasCard(const json& idCard) const {
    return getPlayerCardById(idCard) != nullptr;
}

bool HolderCards::groupHas(const json& idCard, bool (HolderCards::*has)(const json&) const) const {
    Record card = getCardInfos(idCard);
    if (!card) {
        return false;
    }
    auto group = card->find("groupe");
    if (group == card->end()) {
        return false;
    }
    // Kept in a local so that begin and end belong to one list, as getCardGroups returns a copy on
    // each call. With card 12 in group 3 and groups {"3": {"1": [12, 40]}}, the test runs on 12,
    // then on 40, and stops at the first hit.
    json ids = getCardGroups(*group, 1);
    return std::any_of(ids.begin(), ids.end(), [&](const json& id) { return (this->*has)(id); });
}

bool HolderCards::playerHasCardInGroupByIdCard(const json& idCard) const {
    return groupHas(idCard, &HolderCards::playerHasCard);
}

bool HolderCards::displayHasCardInGroupByIdCard(const json& idCard) const {
    return groupHas(idCard, &HolderCards::displayHasCard);
}

void HolderCards::setDisplayCards(const json& cartesDisplay) {
    _displaycards.clear();
    // The old list is already cleared, so a value that is not an array leaves no display cards.
    if (!cartesDisplay.is_array()) {
        return;
    }
    for (const auto& id : cartesDisplay) {
        if (RecordKey::of(id)) {
            _displaycards.push_back(id);
        }
    }
}

bool HolderCards::displayHasCard(const json& idCard) const {
    std::optional<std::string> key = RecordKey::of(idCard);
    // Stored ids keep the form they came in, number or text, so both sides are compared as keys: a
    // stored 12 matches "12".
    return key && std::any_of(_displaycards.begin(), _displaycards.end(),
                              [&](const json& id) { return RecordKey::of(id) == key; });
}

bool HolderCards::addDisplayCard(const json& idCard) {
    // An id that gives no key is refused as well, which keeps every stored id comparable in
    // displayHasCard.
    if (!RecordKey::of(idCard) || playerHasCard(idCard) || displayHasCard(idCard)) {
        return false;
    }
    _displaycards.push_back(idCard);
    return true;
}

} // namespace app
