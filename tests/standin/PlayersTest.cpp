/*
 * Checks the player store, its password hashes and its sealed login pairs against real database
 * files and the content kept in the source tree. Most player tests share a fixture that joins a
 * temporary folder, a database in it and a clock that moves only when a test changes it. The
 * others build those parts by hand, because they need an older table or a larger catalogue. A test
 * typically creates an account, changes it through the store and reads it back by id, so the
 * checks see what was stored and not just what a call returned.
 */
#include "standin/Players.h"
#include "content/GameContent.h"
#include "standin/Database.h"
#include "standin/LoginSecret.h"
#include "standin/PasswordHash.h"
#include "standin/PlayerControl.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <vector>

namespace standin {
namespace {

using nlohmann::json;

// A temporary folder removed with the fixture.
class TemporaryFolder {
public:
    TemporaryFolder() {
        std::random_device random;
        // An existing folder is no error for create_directories, so the random number in the name
        // is what keeps two fixtures apart, even when test programs run side by side.
        path_ = std::filesystem::temp_directory_path() / ("players-test-" + std::to_string(random()));
        std::filesystem::create_directories(path_);
    }
    ~TemporaryFolder() {
        // The overload with an error code reports a failure instead of throwing it. An exception
        // leaving a destructor would end the whole test program.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

std::shared_ptr<const content::GameContent> committedContent() {
    // The static is built on the first call and shared by later ones, so the content files are
    // read once per process. The content is const, so no test can change it for the next. If
    // reading throws, the static stays unset and the next call tries again.
    static auto content = std::make_shared<const content::GameContent>(
        content::GameContent::read(std::filesystem::path(DOZ_TEST_SOURCE_DIR) / "assets" / "content"));
    return content;
}

// Players over a fresh file, on a clock the test moves.
class PlayersTest : public ::testing::Test {
protected:
    // The order of these members matters. They are built from top to bottom, so the folder exists
    // before the database file and the database before the store. They are destroyed in reverse,
    // so the database is closed before its folder is removed.
    TemporaryFolder folder_;
    Database db_{folder_.path() / "players.sqlite"};
    std::int64_t now_ = 1'800'000'000;
    // The clock captures this and reads now_ whenever it is called, so adding to now_ moves the
    // store's time without any further call.
    Players players_{db_, committedContent(), [this] { return now_; }};
    // The lowest count the hasher accepts keeps tests with several sign-ups quick.
    PasswordHash hasher_{PasswordHash::kMinIterations};

    // A catalogue card of the rank, other than those in `not`.
    std::int64_t cardOfRank(const std::string& rank, const std::vector<std::int64_t>& taken = {}) {
        // Gives the first match in the catalogue's iteration order, so the same arguments give the
        // same card each time. To get several different cards of a rank, pass the ids already
        // picked.
        for (const auto& [key, card] : players_.content().cartes().items()) {
            std::int64_t id = card["id"].get<std::int64_t>();
            if (card["rang"]["slug"] == rank && std::find(taken.begin(), taken.end(), id) == taken.end()) {
                return id;
            }
        }
        // ADD_FAILURE marks the test as failed but does not leave the function, so a value must
        // still be returned and the test goes on with card 0.
        ADD_FAILURE() << "no card of rank " << rank;
        return 0;
    }
};

TEST_F(PlayersTest, ANewPlayerStartsWithTheOwnedDecksAndAFullChoiceOfCards) {
    std::int64_t id = players_.signUp({"Ana", "secret1", "ana@example.test"}, hasher_);
    std::optional<Players::Player> ana = players_.find(id);
    // The ASSERT form leaves the test here, so the lines below never dereference an empty
    // optional.
    ASSERT_TRUE(ana);
    EXPECT_EQ(ana->login, "Ana");
    EXPECT_TRUE(ana->pseudo.empty()); // the nickname is chosen after the first login
    EXPECT_TRUE(ana->hasPassword);
    EXPECT_EQ(ana->platform, "zumrak");
    EXPECT_EQ(ana->energy, ana->energyMax);
    EXPECT_GT(ana->energyMax, 0);
    EXPECT_EQ(ana->sponsorCode.size(), 8u);
    EXPECT_EQ(ana->tutoriel, 1) << "a new account starts with the tutorial";

    std::vector<Players::OwnedCard> chosen = players_.chosenCards(id);
    ASSERT_EQ(chosen.size(), 5u);
    // The chosen cards come back in slot order, and the slot number is also the index into the
    // list of ranks a deck must have.
    for (std::size_t slot = 0; slot < chosen.size(); ++slot) {
        const json& card = players_.content().cartes()[std::to_string(chosen[slot].cardId)];
        EXPECT_EQ(card["rang"]["slug"], Players::kDeckRanks[slot]) << "slot " << slot;
    }
    ASSERT_TRUE(players_.activeDeck(id));
    // Goes through the whole catalogue and not just the player's decks, so it catches a deck given
    // by mistake as well as one left out. A deck without the flag counts as not owned.
    for (const auto& [key, deck] : players_.content().decks().items()) {
        bool owned = false;
        for (const Players::OwnedDeck& mine : players_.decks(id)) {
            owned = owned || mine.deckId == deck["id"].get<std::int64_t>();
        }
        EXPECT_EQ(owned, deck.value("possede", false)) << "deck " << key;
    }
}

TEST_F(PlayersTest, LoginTakesTheIdentifierOrTheEmailInAnyCaseAndTheRightPasswordOnly) {
    std::int64_t id = players_.signUp({"Ana", "secret1", "ana@example.test"}, hasher_);
    // Bob's account makes "secret2" a valid password of somebody. The case that pairs it with Ana
    // shows that a password is checked against the named account only.
    players_.signUp({"Bob", "secret2", "bob@example.test"}, hasher_);
    struct Case {
        const char* identifier;
        const char* password;
        bool accepted;
    };
    for (const Case& c :
         {Case{"Ana", "secret1", true}, Case{"ANA", "secret1", true}, Case{"Ana@Example.test", "secret1", true},
          Case{"Ana", "secret2", false}, Case{"Ana", "", false}, Case{"Ana", "SECRET1", false},
          Case{"Nobody", "secret1", false}, Case{"", "secret1", false}}) {
        SCOPED_TRACE(std::string(c.identifier) + " / " + c.password);
        std::optional<std::int64_t> found = players_.checkLogin(c.identifier, c.password, hasher_);
        EXPECT_EQ(found.has_value(), c.accepted);
        if (found) {
            EXPECT_EQ(*found, id);
        }
    }
}

TEST_F(PlayersTest, SignUpRefusesWhatTheRulesOrAnotherAccountForbid) {
    players_.signUp({"Ana", "secret1", "ana@example.test"}, hasher_);
    struct Case {
        Players::SignUp form;
        const char* key;
    };
    // Each form breaks one rule and is otherwise acceptable, so the key tells which check refused
    // it. The first two differ from Ana's identifier and address only in case, which is enough to
    // count as taken.
    for (const Case& c : {Case{{"ana", "secret9", "other@example.test"}, "_INSCR_ER_PSEUDO_PRIS"},
                          Case{{"Carla", "secret9", "ANA@example.test"}, "_INSCR_ER_MAIL_PRIS"},
                          Case{{"Carla", "12345", "carla@example.test"}, "_INSCR_ER_PASSWORD"},
                          Case{{"Carla", "secret9", "carla.example.test"}, "_INSCR_ER_EMAIL"},
                          Case{{"Carla", "secret9", "carla@example"}, "_INSCR_ER_EMAIL"},
                          Case{{"Ca", "secret9", "carla@example.test"}, "_INSCR_ER_PSEUDO"},
                          Case{{"Carla ", "secret9", "carla@example.test"}, "_INSCR_ER_PSEUDO"},
                          Case{{"a@b", "secret9", "carla@example.test"}, "_INSCR_ER_PSEUDO"},
                          Case{{"Car\nla", "secret9", "carla@example.test"}, "_INSCR_ER_PSEUDO"}}) {
        SCOPED_TRACE(c.form.login + " " + c.form.email);
        // EXPECT_THROW would only prove the type of the exception. Catching it by hand lets the
        // test compare the key as well, and the failure after the call reports a form that went
        // through.
        try {
            players_.signUp(c.form, hasher_);
            ADD_FAILURE() << "accepted";
        } catch (const Players::Refused& refused) {
            EXPECT_EQ(refused.key(), c.key);
        }
    }
    // Nothing of a refused sign-up stays behind.
    EXPECT_EQ(Database::integer(db_.query("SELECT COUNT(*) FROM players")[0][0]), 1);
}

TEST(PlayersStore, AStoreFromBeforeAccountIdentifiersKeepsItsPlayersAndTakesNewAccounts) {
    TemporaryFolder folder;
    {
        // The inner scope closes this database before the same file is opened again below, so the
        // store meets the table as a finished file on disk.
        Database old(folder.path() / "players.sqlite");
        // This table has a pseudo column but no login column, while the accounts created below are
        // read back with a login. A store opened on it must cope with that difference and keep the
        // row already there.
        old.execScript("CREATE TABLE players (id INTEGER PRIMARY KEY AUTOINCREMENT, email TEXT UNIQUE COLLATE NOCASE, "
                       "pseudo TEXT UNIQUE COLLATE NOCASE, password_hash TEXT, device_id TEXT UNIQUE, "
                       "credential_version INTEGER NOT NULL DEFAULT 1, coins INTEGER NOT NULL DEFAULT 0, "
                       "cash INTEGER NOT NULL DEFAULT 0, xp INTEGER NOT NULL DEFAULT 0, energy INTEGER NOT NULL "
                       "DEFAULT 0, energy_max INTEGER NOT NULL DEFAULT 0, energy_regen INTEGER NOT NULL DEFAULT 0, "
                       "admin INTEGER NOT NULL DEFAULT 0, lang TEXT NOT NULL DEFAULT 'fr', sound_mute INTEGER NOT "
                       "NULL DEFAULT 0, volume_fx INTEGER NOT NULL DEFAULT 100, volume_music INTEGER NOT NULL "
                       "DEFAULT 100, avatar TEXT NOT NULL DEFAULT '', sponsor_code TEXT UNIQUE, sponsor_id INTEGER, "
                       "platform TEXT NOT NULL DEFAULT '', tutoriel INTEGER, opt_in INTEGER NOT NULL DEFAULT 0, "
                       "created_at INTEGER NOT NULL);"
                       "INSERT INTO players (pseudo, created_at) VALUES ('Old', 1);");
    }
    Database db(folder.path() / "players.sqlite");
    Players players(db, committedContent());
    PasswordHash hasher{PasswordHash::kMinIterations};
    // The row inserted above was the first in its table, so its id is 1.
    EXPECT_EQ(players.find(1)->pseudo, "Old");
    const std::int64_t id = players.signUp({"Newer", "secret1", "newer@example.test"}, hasher);
    EXPECT_EQ(players.find(id)->login, "Newer");
    EXPECT_THROW(players.signUp({"NEWER", "secret2", "other@example.test"}, hasher), Players::Refused);
    // The old row was written with a pseudo and no login, yet "old" is refused as a new
    // identifier. Names from before are therefore still reserved, again without regard to case.
    EXPECT_THROW(players.signUp({"old", "secret2", "old@example.test"}, hasher), Players::Refused);
}

TEST_F(PlayersTest, TheSameDeviceGetsTheSameGuestAccount) {
    std::int64_t first = players_.guest("device-A");
    EXPECT_EQ(players_.guest("device-A"), first);
    EXPECT_NE(players_.guest("device-B"), first);
    EXPECT_TRUE(players_.find(first)->pseudo.empty());
    EXPECT_FALSE(players_.find(first)->hasPassword);
    EXPECT_EQ(players_.find(first)->tutoriel, 1);
    EXPECT_EQ(players_.chosenCards(first).size(), 5u);
    // A device id must not be empty, hold a space or a tab, or run to 129 characters. A refusal is
    // an exception, not a guest account under a shortened or altered id.
    for (const std::string& bad :
         {std::string(), std::string("with space"), std::string(129, 'x'), std::string("tab\there")}) {
        EXPECT_THROW(players_.guest(bad), Players::Refused) << bad;
    }
}

TEST_F(PlayersTest, TheChoiceOfCardsMustFillTheRankSlotsWithOwnedCards) {
    Players::Player facts;
    facts.pseudo = "Dora";
    std::int64_t id = players_.create(facts, false, {}, hasher_);
    // A deck takes one card of rank 3, two of rank 2 and two of rank 1. One spare is picked for
    // ranks 3 and 2, so that the refused lists below can have five owned cards and still the wrong
    // mix. Passing the growing list back in keeps the picks different.
    std::vector<std::int64_t> r3{cardOfRank("rang3")};
    r3.push_back(cardOfRank("rang3", r3));
    std::vector<std::int64_t> r2{cardOfRank("rang2")};
    r2.push_back(cardOfRank("rang2", r2));
    r2.push_back(cardOfRank("rang2", r2));
    std::vector<std::int64_t> r1{cardOfRank("rang1")};
    r1.push_back(cardOfRank("rang1", r1));
    // The r lists hold catalogue ids, while addCard returns the id of the player's own copy.
    // selectCards takes the copies' ids, so the two kinds must not be mixed.
    auto own = [&](std::int64_t card) { return players_.addCard(id, card); };
    const std::int64_t a3 = own(r3[0]), b3 = own(r3[1]), a2 = own(r2[0]), b2 = own(r2[1]), c2 = own(r2[2]),
                       a1 = own(r1[0]), b1 = own(r1[1]);
    EXPECT_EQ(own(r1[0]), a1) << "a card owned already keeps its copy";

    // The ids are given out of rank order on purpose. The rank 3 card comes third here and must
    // still end up in slot 0.
    players_.selectCards(id, {b1, a2, a3, a1, b2});
    std::vector<Players::OwnedCard> chosen = players_.chosenCards(id);
    ASSERT_EQ(chosen.size(), 5u);
    EXPECT_EQ(chosen[0].id, a3);

    const std::vector<std::vector<std::int64_t>> refused = {{a3, a2, b2, a1},          // four cards
                                                            {a3, b3, a2, a1, b1},      // two of rank 3
                                                            {a3, a2, b2, c2, a1},      // three of rank 2
                                                            {a3, a2, b2, a1, a1},      // a card twice
                                                            {a3, a2, b2, a1, 999999}}; // not owned
    for (const auto& ids : refused) {
        EXPECT_THROW(players_.selectCards(id, ids), Players::Refused);
        EXPECT_EQ(players_.chosenCards(id)[0].id, a3) << "a refused choice changes nothing";
    }
    // Another player's cards are not this player's.
    std::int64_t other = players_.create({}, true, {}, hasher_);
    std::vector<std::int64_t> theirs;
    // These ids belong to copies that do exist, unlike 999999 above, so the refusal must come from
    // checking whose copies they are.
    for (const Players::OwnedCard& card : players_.chosenCards(other)) {
        theirs.push_back(card.id);
    }
    EXPECT_THROW(players_.selectCards(id, theirs), Players::Refused);
}

TEST_F(PlayersTest, EnergyComesBackOnePointPerRefillPeriodUpToTheMaximum) {
    // The content gives the refill time in minutes and the clock counts seconds, hence the factor
    // of 60.
    const std::int64_t period = 60 * players_.content().defines()["JOUEUR_ENERGIE_REFILL_TIME"].get<std::int64_t>();
    Players::Player facts;
    facts.energy = 1;
    facts.energyMax = 5;
    // energyRegen is the moment from which the running period counts, here the start of the test.
    facts.energyRegen = now_;
    std::int64_t id = players_.create(facts, false, {}, hasher_);

    // One second short of a period gives nothing; the second added below completes it and takes
    // the energy from 1 to 2.
    now_ += period - 1;
    EXPECT_EQ(players_.settled(*players_.find(id)).energy, 1);
    now_ += 1;
    Players::Player one = players_.settled(*players_.find(id));
    EXPECT_EQ(one.energy, 2);
    EXPECT_EQ(one.energyRegen, now_) << "the next period counts from the end of the last";
    // Two whole periods add two points, 2 + 2 = 4. The 30 seconds left over are not lost: the new
    // period is dated 30 seconds back, so settling often or seldom gives the same total.
    now_ += 2 * period + 30;
    Players::Player two = players_.settled(*players_.find(id));
    EXPECT_EQ(two.energy, 4);
    EXPECT_EQ(two.energyRegen, now_ - 30);
    EXPECT_EQ(players_.find(id)->energy, 4) << "the settled energy is stored";
    // Ten periods would bring 4 to 14, but the maximum of 5 holds. At the maximum no period is
    // running, so the leftover seconds are dropped and the time is set to now.
    now_ += 10 * period;
    Players::Player full = players_.settled(*players_.find(id));
    EXPECT_EQ(full.energy, 5);
    EXPECT_EQ(full.energyRegen, now_);
}

TEST_F(PlayersTest, SpendingAFullEnergyStartsItsRefillPeriod) {
    const std::int64_t period = 60 * players_.content().defines()["JOUEUR_ENERGIE_REFILL_TIME"].get<std::int64_t>();
    Players::Player facts;
    facts.energy = 5;
    facts.energyMax = 5;
    facts.energyRegen = now_ - 10 * period; // long ago: full since then
    std::int64_t id = players_.create(facts, false, {}, hasher_);

    // Ten periods have passed since the stored time. If that time were kept after spending, the
    // point would come back at once, so the drop from 5 to 4 must restart the period at now.
    EXPECT_TRUE(players_.spendEnergy(id, 1));
    EXPECT_EQ(players_.find(id)->energy, 4);
    EXPECT_EQ(players_.find(id)->energyRegen, now_) << "the period counts from the moment the energy dropped";
    // Half a period brings no point, so 4 - 3 leaves 1. The energy was already below its maximum,
    // so this second spending must not push the start of the period forward.
    now_ += period / 2;
    EXPECT_TRUE(players_.spendEnergy(id, 3));
    EXPECT_EQ(players_.find(id)->energyRegen, now_ - period / 2) << "a running period goes on";
    EXPECT_FALSE(players_.spendEnergy(id, 2)) << "one point left";
    EXPECT_EQ(players_.find(id)->energy, 1);
    // The period is a multiple of 60, so its two halves add up to exactly one period. The energy
    // settles from 1 to 2 before the price is compared, and spending 2 leaves 0.
    now_ += period / 2;
    EXPECT_TRUE(players_.spendEnergy(id, 2)) << "the point that came back counts";
    EXPECT_EQ(players_.find(id)->energy, 0);
}

TEST_F(PlayersTest, SpendingTakesBothCurrenciesOrNothingAndCreditAdds) {
    Players::Player facts;
    facts.coins = 10;
    facts.cash = 5;
    std::int64_t id = players_.create(facts, false, {}, hasher_);
    struct Case {
        std::int64_t coins, cash;
        bool taken;
        std::int64_t coinsAfter, cashAfter;
    };
    // The cases run in order on one account, each starting from what the last one left. After 10 -
    // 4 = 6 coins and 5 - 5 = 0 cash, a price of 1 and 1 fails on the cash and must leave the
    // coins at 6. A price equal to the balance is accepted, and a negative one is refused, since
    // subtracting it would add coins.
    for (const Case& c : {Case{4, 5, true, 6, 0}, Case{1, 1, false, 6, 0}, Case{7, 0, false, 6, 0},
                          Case{6, 0, true, 0, 0}, Case{-1, 0, false, 0, 0}}) {
        SCOPED_TRACE(std::to_string(c.coins) + " " + std::to_string(c.cash));
        EXPECT_EQ(players_.spend(id, c.coins, c.cash), c.taken);
        EXPECT_EQ(players_.find(id)->coins, c.coinsAfter);
        EXPECT_EQ(players_.find(id)->cash, c.cashAfter);
    }
    // The two amounts are cash and experience, in that order; coins are not part of this call.
    players_.credit(id, 30, 120);
    EXPECT_EQ(players_.find(id)->cash, 30);
    EXPECT_EQ(players_.find(id)->xp, 120);
    players_.credit(999, 1, 1); // no such player: nothing happens
}

TEST_F(PlayersTest, LevelsFollowTheContentsSteps) {
    const json& steps = players_.content().defines()["JOUEUR_XP_NIVEAUX"];
    // The test reads the third step and the one before the last. Indexing a const JSON array past
    // its end is undefined, so the size is checked first.
    ASSERT_GE(steps.size(), 3u);
    const std::int64_t second = steps[1].get<std::int64_t>();
    const std::int64_t third = steps[2].get<std::int64_t>();
    const std::int64_t last = steps.back().get<std::int64_t>();
    struct Case {
        std::int64_t xp, niveau, min, max;
    };
    // A step belongs to the level it opens: one point below the second step is still level 1, and
    // the step itself is level 2. Beyond the last step the level stays at the number of steps, and
    // its bounds are the last two steps although xp lies above both.
    for (const Case& c : {Case{0, 1, 0, second}, Case{second - 1, 1, 0, second}, Case{second, 2, second, third},
                          Case{last + 1000, static_cast<std::int64_t>(steps.size()),
                               steps[steps.size() - 2].get<std::int64_t>(), last}}) {
        SCOPED_TRACE(c.xp);
        Players::Level level = players_.level(c.xp);
        EXPECT_EQ(level.niveau, c.niveau);
        EXPECT_EQ(level.xpMin, c.min);
        EXPECT_EQ(level.xpMax, c.max);
        EXPECT_EQ(level.xp, c.xp);
    }
}

TEST_F(PlayersTest, RemovingAllPlayersTakesTheRowsOfOtherModulesWithThem) {
    // The store knows nothing of this table. Its rows can go only through the cascade on the
    // foreign key, which SQLite applies only when foreign keys are switched on for the connection.
    db_.execScript("CREATE TABLE friendships (player_id INTEGER NOT NULL REFERENCES players(id) ON DELETE CASCADE, "
                   "friend INTEGER NOT NULL)");
    std::int64_t id = players_.create({}, true, {}, hasher_);
    db_.run("INSERT INTO friendships (player_id, friend) VALUES (?, 2)", {id});
    players_.addItem(id, "emote", 3);
    players_.removeAll();
    for (const char* table : {"players", "player_cards", "player_decks", "player_items", "friendships"}) {
        EXPECT_EQ(Database::integer(db_.query(std::string("SELECT COUNT(*) FROM ") + table)[0][0]), 0) << table;
    }
    // A table with AUTOINCREMENT remembers the highest id it gave even after its rows are deleted.
    // Getting 1 here shows that removeAll resets the numbering as well as emptying the tables.
    EXPECT_EQ(players_.create({}, false, {}, hasher_), 1) << "ids start again";
}

// A catalogue of 3,000 more cards, taken in by three requests of 1,000 (the most one takes): the collection keeps
// their order, positions follow on from the starter cards, and a card named again keeps its first copy.
TEST(PlayersIntake, ThreeThousandCardsKeepTheirOrderAndPositions) {
    // The raw files are loaded here so that cards can be added before the content is built from
    // them.
    json files;
    for (const char* name : content::GameContent::kFiles) {
        std::ifstream in(std::filesystem::path(DOZ_TEST_SOURCE_DIR) / "assets" / "content" / name);
        files[name] = json::parse(in);
    }
    json& cartes = files["cartes.json"];
    const json model = cartes.begin().value();
    std::vector<json> requests(3, json::array());
    for (std::int64_t id = 100000; id < 103000; ++id) {
        json card = model;
        // Only the id differs from the model, and it must agree with the key the card is stored
        // under.
        card["id"] = id;
        cartes[std::to_string(id)] = card;
        // The division picks the request: 100999 gives 999 / 1000 = 0, and 101000 gives 1000 /
        // 1000 = 1.
        requests[static_cast<std::size_t>(id - 100000) / 1000].push_back({{"card", id}});
    }
    // The last entry, 102999, is replaced by a card the first request already brought in. That
    // leaves 2,999 new cards, the last of them 102998.
    requests.back().back() = {{"card", 100000}};
    TemporaryFolder folder;
    Database db(folder.path() / "players.sqlite");
    Players players(db, std::make_shared<const content::GameContent>(content::GameContent::fromJson(files)));
    const std::int64_t player = players.create({}, true, "", PasswordHash(PasswordHash::kMinIterations));
    const std::size_t starters = players.cards(player).size();
    for (const json& entries : requests) {
        // Each request runs in a transaction of its own, so the later ones must carry on from the
        // positions already stored.
        db.transaction([&] { PlayerControl::addOwned(players, player, {{"cards", entries}}); });
    }
    const std::vector<Players::OwnedCard> owned = players.cards(player);
    ASSERT_EQ(owned.size(), starters + 2999);
    for (std::size_t i = 0; i < owned.size(); ++i) {
        // Positions count from 0 without gaps across starters and new cards, so the repeated card
        // must not use one up.
        EXPECT_EQ(owned[i].position, static_cast<std::int64_t>(i));
        if (i >= starters) {
            EXPECT_EQ(owned[i].cardId, 100000 + static_cast<std::int64_t>(i - starters));
        }
    }
}

TEST(PasswordHashTest, HashesAreSaltedSlowAndCheckedStrictly) {
    PasswordHash hasher(PasswordHash::kMinIterations);
    const std::string first = hasher.make("correct horse");
    const std::string second = hasher.make("correct horse");
    EXPECT_NE(first, second) << "each password has its own salt";
    // A stored hash is text in four fields parted by dollar signs: method, iterations, salt and
    // hash. Searching backwards from position 0 can match only at the start, so this tests the
    // prefix.
    EXPECT_EQ(first.rfind("pbkdf2-sha256$100000$", 0), 0u) << first;
    EXPECT_EQ(first.find("correct"), std::string::npos);
    EXPECT_TRUE(PasswordHash::matches("correct horse", first));
    EXPECT_TRUE(PasswordHash::matches("correct horse", second));
    EXPECT_FALSE(PasswordHash::matches("correct horsE", first));
    EXPECT_FALSE(PasswordHash::matches("", first));

    std::string flipped = first;
    // Whatever the last character is, this replaces it with a different one.
    flipped.back() = flipped.back() == '0' ? '1' : '0';
    // Stored text that is damaged or foreign must give false and not an exception. The list has a
    // changed and a shortened hash, another method name, no iterations, a count too large for 32
    // bits, an empty salt and a surplus field.
    for (const std::string& stored :
         {flipped, std::string(), std::string("correct horse"), first.substr(0, first.size() - 2),
          "scrypt" + first.substr(first.find('$')), std::string("pbkdf2-sha256$0$00$") + std::string(64, '0'),
          std::string("pbkdf2-sha256$99999999999$00$") + std::string(64, '0'),
          std::string("pbkdf2-sha256$1000$$") + std::string(64, '0'), first + "$extra"}) {
        EXPECT_FALSE(PasswordHash::matches("correct horse", stored)) << stored;
    }
    EXPECT_THROW(PasswordHash(1000), std::invalid_argument) << "a setting too low to slow a guesser is refused";
    EXPECT_THROW(hasher.make(std::string(PasswordHash::kMaxPasswordBytes + 1, 'a')), std::invalid_argument);
}

TEST(LoginSecretTest, APairOpensOnlyWithItsKeyAndUnchanged) {
    TemporaryFolder folder;
    LoginSecret secret = LoginSecret::fromKeyFile(folder.path() / "login.key");
    // The two numbers sealed are the player's id and the version of the credentials, and open must
    // give back both.
    LoginSecret::Sealed pair = secret.seal(42, 3);
    std::optional<LoginSecret::Opened> opened = secret.open(pair.pass, pair.iv);
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->playerId, 42);
    EXPECT_EQ(opened->credentialVersion, 3);
    EXPECT_NE(secret.seal(42, 3).pass, pair.pass) << "a random nonce and IV in every pair";

    LoginSecret::Sealed other = secret.seal(43, 1);
    // The text is taken by value, so the genuine pair stays intact, and the character put in
    // always differs from the one replaced.
    auto flip = [](std::string text, std::size_t at) {
        text[at] = text[at] == 'A' ? 'B' : 'A';
        return text;
    };
    // Besides altered, lengthened and shortened values, the list crosses the halves of two genuine
    // pairs. Both halves are valid there, so refusing them shows that a pass opens only with the
    // iv it was sealed with.
    const std::vector<std::pair<std::string, std::string>> forged = {
        {flip(pair.pass, 0), pair.iv}, {flip(pair.pass, pair.pass.size() - 3), pair.iv},
        {pair.pass, flip(pair.iv, 0)}, {pair.pass, other.iv},
        {other.pass, pair.iv},         {"", ""},
        {pair.pass + "AAAA", pair.iv}, {pair.pass.substr(4), pair.iv},
        {pair.pass, pair.iv + "="},    {std::string(300, 'A'), pair.iv},
        {pair.iv, pair.pass}};
    for (const auto& [pass, iv] : forged) {
        EXPECT_FALSE(secret.open(pass, iv)) << pass << " / " << iv;
    }

    // The key file keeps the key for the next start, readable by its owner only; another key opens nothing.
    struct stat info {};
    ASSERT_EQ(stat((folder.path() / "login.key").c_str(), &info), 0);
    // The mask drops the bits for the file type, leaving the permissions alone.
    EXPECT_EQ(info.st_mode & 0777, 0600);
    EXPECT_TRUE(LoginSecret::fromKeyFile(folder.path() / "login.key").open(pair.pass, pair.iv));
    // No file of this name exists yet, so the call makes a new key, and a pair sealed with the
    // first key must fail with it.
    EXPECT_FALSE(LoginSecret::fromKeyFile(folder.path() / "other.key").open(pair.pass, pair.iv));
    // The unnamed stream is destroyed at the end of the statement, so the text is on disk before
    // the next line reads it.
    std::ofstream(folder.path() / "bad.key") << "not a key";
    EXPECT_THROW(LoginSecret::fromKeyFile(folder.path() / "bad.key"), std::runtime_error);
}

} // namespace
} // namespace standin
