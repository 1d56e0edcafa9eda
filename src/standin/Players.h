#pragma once

#include "standin/Database.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace content {
class GameContent;
}

namespace standin {

class PasswordHash;

// The stand-in's players in its SQLite file: accounts (own account by nickname or e-mail and password, guest by
// device identifier), balances, experience, energy, options, the collection of cards, the owned decks with their
// competences, the five chosen cards and owned items (emotes and the like, by kind).
//
//     Players players(db, content);
//     std::int64_t id = players.signUp({"Ana", "secret", "ana@example.test"}, hasher);   // throws Players::Refused
//     players.find(id)->coins; players.cards(id); players.chosenCards(id);
//
// Other modules keep their own facts about a player in tables of their own keyed by the player id, created after
// this one, with `player_id INTEGER NOT NULL REFERENCES players(id) ON DELETE CASCADE`: removing players (a reset)
// then removes their rows too, and this class never needs to know them.
class Players {
public:
    // Unix seconds; tests pass their own.
    using Clock = std::function<std::int64_t()>;

    // A change the rules refuse: `key` is the translation key of the message the app shows, `code` our own name.
    class Refused : public std::runtime_error {
    public:
        Refused(std::string code, std::string key, const std::string& text);
        const std::string& code() const { return code_; }
        const std::string& key() const { return key_; }

    private:
        std::string code_;
        std::string key_;
    };

    // The stored facts of one player. Empty texts stand for "none" (no e-mail, no device, no nickname).
    struct Player {
        std::int64_t id = 0;
        std::string email;
        std::string login; // the identifier of an own account
        std::string pseudo;
        std::string deviceId;
        bool hasPassword = false;
        // Bumped when the password changes: an automatic-login pair of an older version no longer opens.
        std::int64_t credentialVersion = 1;
        std::int64_t coins = 0; // plix
        std::int64_t cash = 0;  // crystals
        std::int64_t xp = 0;
        std::int64_t energy = 0;
        std::int64_t energyMax = 0;
        // From this moment (Unix seconds) the running refill period counts.
        std::int64_t energyRegen = 0;
        bool admin = false;
        std::string lang = "fr";
        bool soundMute = false;
        std::int64_t volumeFx = 100;
        std::int64_t volumeMusic = 100;
        std::string avatar;
        std::string sponsorCode;              // the player's own code
        std::optional<std::int64_t> sponsor;  // the player who recruited this one
        std::string platform;                 // "zumrak", "mobile", ...
        std::optional<std::int64_t> tutoriel; // the tutorial step to resume; none once done
        bool optIn = false;
        std::int64_t createdAt = 0;
    };

    struct OwnedCard {
        std::int64_t id = 0; // the collection id
        std::int64_t cardId = 0;
        std::int64_t xp = 0;
        std::int64_t typeCadre = 0; // 1: mythic frame
        std::int64_t position = 0;
        bool active = false; // one of the five chosen cards
    };

    struct OwnedDeck {
        std::int64_t deckId = 0;
        bool active = false;
        std::vector<std::int64_t> competences; // ids of the deck's competences the player chose
    };

    struct Level {
        std::int64_t niveau = 1;
        std::int64_t xpMin = 0;
        std::int64_t xpMax = 0;
        std::int64_t xp = 0;
    };

    // The rank slugs of the five chosen cards, slot by slot.
    static constexpr const char* kDeckRanks[] = {"rang3", "rang2", "rang2", "rang1", "rang1"};

    // Longest texts accepted from outside.
    static constexpr std::size_t kMaxPseudo = 24;
    static constexpr std::size_t kMaxEmail = 254;
    static constexpr std::size_t kMaxDeviceId = 128;
    static constexpr std::size_t kMinPassword = 6;

    Players(Database& db, std::shared_ptr<const content::GameContent> content, Clock clock = {});

    // Where the server constants come from (energy, levels, starting balances); by default the content's. The
    // stand-in reads its "defines" record, so that what the app is told and what the server does agree.
    void readDefinesFrom(std::function<nlohmann::json()> defines) { defines_ = std::move(defines); }
    nlohmann::json defines() const;

    // --- Accounts

    struct SignUp {
        std::string login;
        std::string password;
        std::string email;
        bool optIn = false;
    };
    // A new own account with the starting collection and no nickname yet; refused for an identifier, e-mail or
    // password the rules reject or that another account holds.
    std::int64_t signUp(const SignUp& form, const PasswordHash& hasher);

    // The player whose identifier, nickname or e-mail (any case) and password match; nothing otherwise. An unknown
    // account costs the same time as a wrong password.
    std::optional<std::int64_t> checkLogin(std::string_view identifier, std::string_view password,
                                           const PasswordHash& hasher);

    // The guest account of the device, made (with the starting collection) on its first login.
    std::int64_t guest(std::string_view deviceId);

    // A player made with the given facts (id and created time are chosen here), with the starting collection when
    // `starter` is set: the content's decks marked "possede" and their cards, the active one's cards chosen, and the
    // emotes marked "defaut". A non-empty `password` is hashed.
    std::int64_t create(Player facts, bool starter, std::string_view password, const PasswordHash& hasher);

    std::optional<Player> find(std::int64_t id);
    bool exists(std::int64_t id);

    // Writes every fact of the record but its id, password and created time. NOTE: a record read earlier writes its
    // balances back as they were read; change balances with spend and credit, which take effect in one step.
    void save(const Player& player);
    void setPassword(std::int64_t id, std::string_view password, const PasswordHash& hasher);
    // True when the player has a password and this is it; a player without one costs the same time.
    bool checkPassword(std::int64_t id, std::string_view password, const PasswordHash& hasher);
    // The language the player last asked for (a gateway request's "lang"): what the services answer it in when a
    // request does not say. Kept as it came, like the translations' code; nothing for a player that does not exist.
    void rememberLanguage(std::int64_t id, std::string_view code);
    // The content's language of an answer: the request's code when it is one ("null" before the app chose one is
    // not), else the player's remembered one, each as the content's texts have it (see content::GameContent::language).
    std::string answerLanguage(std::string_view requested, std::optional<std::int64_t> player);
    // Adds crystals and experience (a duel's gains); nothing for a player that does not exist.
    void credit(std::int64_t id, std::int64_t cash, std::int64_t xp);
    // Takes plix and crystals in one step; false, taking nothing, when the player has less of either.
    bool spend(std::int64_t id, std::int64_t coins, std::int64_t cash);

    // Energy brought up to date: one point back per "JOUEUR_ENERGIE_REFILL_TIME" minutes since the refill moment,
    // up to the maximum; the stored record moves with it.
    Player settled(Player player);

    // Takes energy points (a duel's cost); false, taking nothing, when the player has fewer. A full energy that
    // drops starts its refill period now.
    bool spendEnergy(std::int64_t id, std::int64_t points);

    enum class Refill { Done, Full, Short };
    // Fills the energy for `price` plix, in one step so that two requests cannot spend the same plix.
    Refill refillEnergy(std::int64_t id, std::int64_t price);

    static bool validPseudo(std::string_view pseudo);
    static bool validEmail(std::string_view email);
    static bool validDeviceId(std::string_view id);

    // The level the experience reaches, by the content's "JOUEUR_XP_NIVEAUX" (experience at which each level
    // starts); past the last level the bounds stay those of the last.
    Level level(std::int64_t xp) const;

    // --- Collection

    std::vector<OwnedCard> cards(std::int64_t player);
    // One card of the player's collection by its collection id.
    std::optional<OwnedCard> card(std::int64_t player, std::int64_t id);
    // Adds the card (a catalogue id) at the end of the collection; gives the collection id. A card owned already
    // keeps its copy.
    std::int64_t addCard(std::int64_t player, std::int64_t cardId);
    void saveCard(std::int64_t player, const OwnedCard& card);

    // The five chosen cards in slot order (rank 3, 2, 2, 1, 1), or fewer while the choice is not complete.
    std::vector<OwnedCard> chosenCards(std::int64_t player);
    // Replaces the chosen cards by five collection ids of the player that fill the rank slots; refused otherwise.
    void selectCards(std::int64_t player, const std::vector<std::int64_t>& collectionIds);

    // --- Decks

    std::vector<OwnedDeck> decks(std::int64_t player);
    void ownDeck(std::int64_t player, const OwnedDeck& deck);
    std::optional<OwnedDeck> activeDeck(std::int64_t player);

    // --- Items by kind ("emote", "avatar", ...)

    std::vector<std::int64_t> items(std::int64_t player, std::string_view kind);
    void addItem(std::int64_t player, std::string_view kind, std::int64_t item);

    // Removes every player (and, through the foreign keys, every row of other modules that names one); the next
    // ids start at 1 again.
    void removeAll();

    Database& database() { return db_; }
    const content::GameContent& content() const { return *content_; }
    std::int64_t now() const;

private:
    void giveStarter(std::int64_t player);
    std::optional<Player> findWhere(std::string_view condition, const Database::Value& value);
    std::int64_t define(const char* name, std::int64_t fallback) const;
    std::string rankOf(std::int64_t cardId) const;

    Database& db_;
    std::shared_ptr<const content::GameContent> content_;
    Clock clock_;
    std::function<nlohmann::json()> defines_;
};

} // namespace standin
