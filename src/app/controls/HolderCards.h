#pragma once

#include "app/controls/IHolderCards.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace app {

// The card data the server sends at start-up and corrects later: the catalogue, the decks, the card groups by grade,
// the player's cards and the locked cards shown as available. Records are kept as they came and handed out
// themselves, not copied, so a screen that writes a field of one changes it for every reader.
//
// Ids are compared as keys (RecordKey): 12 and "12" name the same card. Entries that are not records are left out
// as they come in, so every record handed out is an object.
class HolderCards final : public IHolderCards {
public:
    using Record = std::shared_ptr<nlohmann::json>;
    // By the id's key text.
    using RecordMap = std::map<std::string, Record>;

    HolderCards() = default;

    // "cartes": a record of card id to card record (a list counts each record under its "id"); replaces the
    // catalogue.
    void setGlobal(const nlohmann::json& cartes);
    Record getCardInfos(const nlohmann::json& cardID) const override;
    // Every catalogue record, in the order of their keys.
    std::vector<Record> getGlobalList() const;

    // "decks": each key read as a whole deck id replaces or adds that deck; decks not named keep theirs.
    void setDecks(const nlohmann::json& decks);
    // Every deck, by ascending id.
    std::vector<Record> getDecks() const;
    // The decks whose "possede" is set (true or not zero).
    std::vector<Record> getPlayerDecks() const;
    // Writes one field of a deck, only when the deck exists and already has that field.
    void setDeckInfos(const nlohmann::json& deckID, const std::string& infoName, const nlohmann::json& infoValue);

    // "groupes": group id to a record of grade (1, 2, 3) to the list of card ids; replaces the groups.
    void setGroups(const nlohmann::json& groupes);
    // The card ids of that group at that grade, in the server's order; an empty list when the groups lack either.
    nlohmann::json getCardGroups(const nlohmann::json& groupID, int gradeID = 1) const;

    // "cartes_player": card id to the player's card record; replaces the player's cards. An entry whose value is
    // null is kept as an entry without a record.
    void setPlayerCards(const nlohmann::json& cartesPlayer);
    const RecordMap& getPlayerCards() const { return _playercards; }
    Record getPlayerCardById(const nlohmann::json& id) const;
    bool playerHasCard(const nlohmann::json& idCard) const;
    // Whether the player owns a card of the grade-1 list of that catalogue card's group; the second: whether one of
    // them is a display card.
    bool playerHasCardInGroupByIdCard(const nlohmann::json& idCard) const;
    bool displayHasCardInGroupByIdCard(const nlohmann::json& idCard) const;

    // "cartes_display": the ids of the locked cards shown as available; replaces the list.
    void setDisplayCards(const nlohmann::json& cartesDisplay);
    const std::vector<nlohmann::json>& getDisplayCards() const { return _displaycards; }
    bool displayHasCard(const nlohmann::json& idCard) const;
    // False, changing nothing, when the player owns the card or it is shown already; else appends the id.
    bool addDisplayCard(const nlohmann::json& idCard) override;

private:
    bool groupHas(const nlohmann::json& idCard, bool (HolderCards::*has)(const nlohmann::json&) const) const;

    RecordMap _global;
    std::map<std::int64_t, Record> _decks;
    nlohmann::json _groups = nlohmann::json::object();
    RecordMap _playercards;
    std::vector<nlohmann::json> _displaycards;
};

} // namespace app
