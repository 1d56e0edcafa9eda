/*
 * Keeps the accounts and what each player owns in SQL tables: balances, energy, cards, decks and
 * items. Accounts come in through signUp or guest, which both end in create, and create hands out
 * the starting decks and emotes through giveStarter. find turns a row into a Player by column
 * position; save writes most of it back, while balances, energy and passwords also have narrower
 * updates. No timer adds energy: settled works out what time has brought when it is called.
 * Transactions nest here, as when guest calls create and create reaches addCard.
 */
#include "standin/Players.h"

#include "content/GameContent.h"
#include "standin/PasswordHash.h"

#include "platform/core/JsonText.h"

#include <fmt/format.h>
#include <openssl/rand.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <set>

namespace standin {
namespace {

using json = nlohmann::json;

// UNIQUE columns that may be unset hold NULL, of which SQLite allows any number, so many guests
// can lack an email or pseudo. NOCASE makes comparisons ignore the case of ASCII letters.
// player_cards.id names an entry in one player's collection, card_id the card in the catalogue;
// the two are easily confused.
constexpr const char* kSchema = R"sql(
    CREATE TABLE IF NOT EXISTS players (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        email TEXT UNIQUE COLLATE NOCASE,
        login TEXT COLLATE NOCASE,
        pseudo TEXT UNIQUE COLLATE NOCASE,
        password_hash TEXT,
        device_id TEXT UNIQUE,
        credential_version INTEGER NOT NULL DEFAULT 1,
        coins INTEGER NOT NULL DEFAULT 0,
        cash INTEGER NOT NULL DEFAULT 0,
        xp INTEGER NOT NULL DEFAULT 0,
        energy INTEGER NOT NULL DEFAULT 0,
        energy_max INTEGER NOT NULL DEFAULT 0,
        energy_regen INTEGER NOT NULL DEFAULT 0,
        admin INTEGER NOT NULL DEFAULT 0,
        lang TEXT NOT NULL DEFAULT 'fr',
        sound_mute INTEGER NOT NULL DEFAULT 0,
        volume_fx INTEGER NOT NULL DEFAULT 100,
        volume_music INTEGER NOT NULL DEFAULT 100,
        avatar TEXT NOT NULL DEFAULT '',
        sponsor_code TEXT UNIQUE,
        sponsor_id INTEGER REFERENCES players(id) ON DELETE SET NULL,
        platform TEXT NOT NULL DEFAULT '',
        tutoriel INTEGER,
        opt_in INTEGER NOT NULL DEFAULT 0,
        created_at INTEGER NOT NULL
    );
    CREATE TABLE IF NOT EXISTS player_cards (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        player_id INTEGER NOT NULL REFERENCES players(id) ON DELETE CASCADE,
        card_id INTEGER NOT NULL,
        xp INTEGER NOT NULL DEFAULT 0,
        type_cadre INTEGER NOT NULL DEFAULT 0,
        position INTEGER NOT NULL,
        active INTEGER NOT NULL DEFAULT 0,
        UNIQUE (player_id, card_id)
    );
    -- The end of a collection is found without walking it.
    CREATE INDEX IF NOT EXISTS player_cards_position ON player_cards (player_id, position);
    CREATE TABLE IF NOT EXISTS player_decks (
        player_id INTEGER NOT NULL REFERENCES players(id) ON DELETE CASCADE,
        deck_id INTEGER NOT NULL,
        active INTEGER NOT NULL DEFAULT 0,
        competences TEXT NOT NULL DEFAULT '[]',
        PRIMARY KEY (player_id, deck_id)
    );
    CREATE TABLE IF NOT EXISTS player_items (
        player_id INTEGER NOT NULL REFERENCES players(id) ON DELETE CASCADE,
        kind TEXT NOT NULL,
        item_id INTEGER NOT NULL,
        PRIMARY KEY (player_id, kind, item_id)
    );
)sql";

// playerOf reads these by position, so a column added or moved here needs the same change there.
// The password hash stays in the database; only whether there is one is read.
constexpr const char* kColumns =
    "id, email, login, pseudo, password_hash IS NOT NULL, device_id, credential_version, coins, cash, xp, energy, "
    "energy_max, energy_regen, admin, lang, sound_mute, volume_fx, volume_music, avatar, sponsor_code, sponsor_id, "
    "platform, tutoriel, opt_in, created_at";

// Two empty strings would collide in a UNIQUE column, two NULLs do not.
Database::Value textOrNull(const std::string& text) {
    return text.empty() ? Database::Value(nullptr) : Database::Value(text);
}

Database::Value optionalValue(const std::optional<std::int64_t>& value) {
    return value ? Database::Value(*value) : Database::Value(nullptr);
}

Players::Player playerOf(const Database::Row& row) {
    Players::Player p;
    std::size_t i = 0;
    p.id = Database::integer(row[i++]);
    p.email = Database::text(row[i++]);
    p.login = Database::text(row[i++]);
    p.pseudo = Database::text(row[i++]);
    p.hasPassword = Database::integer(row[i++]) != 0;
    p.deviceId = Database::text(row[i++]);
    p.credentialVersion = Database::integer(row[i++]);
    p.coins = Database::integer(row[i++]);
    p.cash = Database::integer(row[i++]);
    p.xp = Database::integer(row[i++]);
    p.energy = Database::integer(row[i++]);
    p.energyMax = Database::integer(row[i++]);
    p.energyRegen = Database::integer(row[i++]);
    p.admin = Database::integer(row[i++]) != 0;
    p.lang = Database::text(row[i++]);
    p.soundMute = Database::integer(row[i++]) != 0;
    p.volumeFx = Database::integer(row[i++]);
    p.volumeMusic = Database::integer(row[i++]);
    p.avatar = Database::text(row[i++]);
    p.sponsorCode = Database::text(row[i++]);
    // sponsor and tutoriel may be NULL and are then left unset. i moves on outside the test, so
    // the fields after them stay aligned with their columns.
    if (!std::holds_alternative<std::nullptr_t>(row[i])) {
        p.sponsor = Database::integer(row[i]);
    }
    ++i;
    p.platform = Database::text(row[i++]);
    if (!std::holds_alternative<std::nullptr_t>(row[i])) {
        p.tutoriel = Database::integer(row[i]);
    }
    ++i;
    p.optIn = Database::integer(row[i++]) != 0;
    p.createdAt = Database::integer(row[i++]);
    return p;
}

// A sponsor code people can type: eight letters and digits without the ones that look alike.
std::string newSponsorCode() {
    static constexpr char alphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    std::array<unsigned char, 8> bytes{};
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
        throw std::runtime_error("No random bytes for a sponsor code");
    }
    std::string code;
    for (unsigned char b : bytes) {
        // sizeof counts the closing zero byte, hence the - 1. The 32 characters left divide the
        // 256 byte values evenly, so each is equally likely; byte 33 gives index 1, "B".
        code.push_back(alphabet[b % (sizeof(alphabet) - 1)]);
    }
    return code;
}

bool isUtf8Text(std::string_view text) {
    // Printable: no control characters; bytes above 0x7F are left to the JSON layer, which already checked UTF-8.
    return std::none_of(text.begin(), text.end(), [](char c) {
        auto u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7F;
    });
}

} // namespace

Players::Refused::Refused(std::string code, std::string key, const std::string& text)
    : std::runtime_error(text), code_(std::move(code)), key_(std::move(key)) {}

Players::Players(Database& db, std::shared_ptr<const content::GameContent> content, Clock clock)
    : db_(db), content_(std::move(content)), clock_(std::move(clock)) {
    // IF NOT EXISTS leaves existing tables as they are, which is why a column added later needs
    // the check below.
    db_.execScript(kSchema);
    // Stores made before accounts had an identifier of their own get the column.
    bool hasLogin = false;
    for (const auto& column : db_.query("PRAGMA table_info(players)")) {
        hasLogin = hasLogin || Database::text(column[1]) == "login";
    }
    if (!hasLogin) {
        db_.execScript("ALTER TABLE players ADD COLUMN login TEXT COLLATE NOCASE;");
    }
    // Has to follow the check, when the column is certain to exist. SQLite cannot add a UNIQUE
    // column through ALTER TABLE, so an index carries the uniqueness.
    db_.execScript("CREATE UNIQUE INDEX IF NOT EXISTS players_login ON players(login);");
}

std::int64_t Players::now() const {
    if (clock_) {
        return clock_();
    }
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

json Players::defines() const {
    // The content's defines serve when no source is set or when it returns something other than an
    // object. The two are not merged: a name missing from the source is missing from the result,
    // even if the content has it.
    if (defines_) {
        json defines = defines_();
        if (defines.is_object()) {
            return defines;
        }
    }
    return content_->defines();
}

std::int64_t Players::define(const char* name, std::int64_t fallback) const {
    const json defines = this->defines();
    auto it = defines.find(name);
    return it != defines.end() && it->is_number_integer() ? it->get<std::int64_t>() : fallback;
}

// Refusing "@" keeps a name accepted here from equalling a valid e-mail address, which matters
// because checkLogin compares one identifier with login, pseudo and email.
bool Players::validPseudo(std::string_view pseudo) {
    if (pseudo.size() < 3 || pseudo.size() > kMaxPseudo || !isUtf8Text(pseudo)) {
        return false;
    }
    // No blanks at either end, so that two nicknames never differ by a space one cannot see.
    return pseudo.front() != ' ' && pseudo.back() != ' ' && pseudo.find('@') == std::string_view::npos;
}

bool Players::validEmail(std::string_view email) {
    if (email.size() < 3 || email.size() > kMaxEmail || !isUtf8Text(email) || email.find(' ') != std::string::npos) {
        return false;
    }
    auto at = email.find('@');
    return at != std::string_view::npos && at > 0 && at == email.rfind('@') && at + 1 < email.size() &&
           email.find('.', at) != std::string_view::npos && email.back() != '.';
}

bool Players::validDeviceId(std::string_view id) {
    return !id.empty() && id.size() <= kMaxDeviceId &&
           std::all_of(id.begin(), id.end(), [](char c) { return c > 0x20 && c < 0x7F; });
}

// Checks the form in the order login, password, e-mail, and reports only the first problem.
// Whether a name or address is already taken is found in create, which throws Refused as well.
std::int64_t Players::signUp(const SignUp& form, const PasswordHash& hasher) {
    if (!validPseudo(form.login)) {
        throw Refused("bad_pseudo", "_INSCR_ER_PSEUDO", "The identifier must be 3 to 24 characters, without \"@\"");
    }
    if (form.password.size() < kMinPassword || form.password.size() > PasswordHash::kMaxPasswordBytes) {
        throw Refused("bad_password", "_INSCR_ER_PASSWORD", "The password must be 6 characters or more");
    }
    if (!validEmail(form.email)) {
        throw Refused("bad_email", "_INSCR_ER_EMAIL", "The e-mail address is not valid");
    }
    // The identifier names the account; the nickname others see is chosen after the first login.
    Player facts;
    facts.login = form.login;
    facts.email = form.email;
    facts.optIn = form.optIn;
    facts.platform = "zumrak";
    // A new account starts with the tutorial.
    facts.tutoriel = 1;
    return create(std::move(facts), true, form.password, hasher);
}

// Accounts without a password, such as guests, are not matched. The same text may be one account's
// login and another's nickname, so a login match comes first, then a nickname, then an e-mail
// address; with LIMIT 1 only that row's password is tried.
std::optional<std::int64_t> Players::checkLogin(std::string_view identifier, std::string_view password,
                                                const PasswordHash& hasher) {
    std::optional<std::string> stored;
    std::int64_t id = 0;
    if (!identifier.empty() && identifier.size() <= kMaxEmail) {
        auto rows =
            db_.query("SELECT id, password_hash FROM players WHERE (login = ?1 OR pseudo = ?1 OR email = ?1) AND "
                      "password_hash IS NOT NULL ORDER BY login = ?1 DESC, pseudo = ?1 DESC LIMIT 1",
                      {std::string(identifier)});
        if (!rows.empty()) {
            id = Database::integer(rows[0][0]);
            stored = Database::text(rows[0][1]);
        }
    }
    if (!stored) {
        // Spends the time of a check even without a stored hash, so that an unknown identifier is
        // not answered noticeably sooner than a wrong password.
        hasher.spendCheckTime(password);
        return std::nullopt;
    }
    if (!PasswordHash::matches(password, *stored)) {
        return std::nullopt;
    }
    return id;
}

// Finds or makes the account of a device. Lookup and creation share one transaction, and a device
// that comes back gets the same player.
std::int64_t Players::guest(std::string_view deviceId) {
    if (!validDeviceId(deviceId)) {
        throw Refused("bad_device", "_ERREUR_GENERALE", "The device identifier is not valid");
    }
    std::int64_t id = 0;
    db_.transaction([&] {
        auto rows = db_.query("SELECT id FROM players WHERE device_id = ?", {std::string(deviceId)});
        if (!rows.empty()) {
            id = Database::integer(rows[0][0]);
            return;
        }
        Player facts;
        facts.deviceId = std::string(deviceId);
        facts.platform = "mobile";
        facts.tutoriel = 1;
        // Guests have no password; the hasher is not used.
        static const PasswordHash unused;
        id = create(std::move(facts), true, {}, unused);
    });
    return id;
}

// Zeros in facts mean "not given": energy, its clock and the starting balances are then filled in
// from the defines or the current time. The password is hashed before the transaction opens, so
// that slow step does not prolong it. An empty password makes an account without one.
std::int64_t Players::create(Player facts, bool starter, std::string_view password, const PasswordHash& hasher) {
    std::string hash = password.empty() ? std::string() : hasher.make(password);
    if (facts.energyMax == 0 && facts.energy == 0) {
        facts.energyMax = define("JOUEUR_ENERGIE_MAX", 5);
        facts.energy = facts.energyMax;
    }
    if (facts.energyRegen == 0) {
        facts.energyRegen = now();
    }
    std::int64_t id = 0;
    db_.transaction([&] {
        // The UNIQUE constraints would stop a duplicate too; these checks turn it into a Refused
        // with a key for the app. Empty facts are skipped, since they are stored as NULL.
        if (!facts.pseudo.empty() && !db_.query("SELECT 1 FROM players WHERE pseudo = ?", {facts.pseudo}).empty()) {
            throw Refused("pseudo_taken", "_INSCR_ER_PSEUDO_PRIS", "Another player has this nickname");
        }
        if (!facts.login.empty() &&
            !db_.query("SELECT 1 FROM players WHERE login = ?1 OR pseudo = ?1", {facts.login}).empty()) {
            throw Refused("login_taken", "_INSCR_ER_PSEUDO_PRIS", "Another account has this identifier");
        }
        if (!facts.email.empty() && !db_.query("SELECT 1 FROM players WHERE email = ?", {facts.email}).empty()) {
            throw Refused("email_taken", "_INSCR_ER_MAIL_PRIS", "Another account has this e-mail address");
        }
        if (!facts.deviceId.empty() &&
            !db_.query("SELECT 1 FROM players WHERE device_id = ?", {facts.deviceId}).empty()) {
            throw Refused("device_taken", "_ERREUR_GENERALE", "Another account has this device");
        }
        std::string code = facts.sponsorCode;
        // A code given by the caller is tried once and refused when taken, not replaced. Without
        // one, the loop starts on the empty text and draws until no player has the code.
        while (code.empty() || !db_.query("SELECT 1 FROM players WHERE sponsor_code = ?", {code}).empty()) {
            if (!facts.sponsorCode.empty()) {
                throw Refused("sponsor_code_taken", "_ERREUR_GENERALE", "Another player has this sponsor code");
            }
            code = newSponsorCode();
        }
        // A player who brings any balance, say 0 coins and 20 cash, keeps it and gets no starting
        // sums.
        if (facts.coins == 0 && facts.cash == 0 && starter) {
            facts.coins = define("JOUEUR_DEPART_COINS", 0);
            facts.cash = define("JOUEUR_DEPART_CASH", 0);
        }
        // Sets the two columns that save does not write, the hash and the creation time; save then
        // fills in the rest under the new id.
        db_.run("INSERT INTO players (password_hash, created_at) VALUES (?, ?)", {textOrNull(hash), now()});
        facts.id = Database::integer(db_.query("SELECT last_insert_rowid()")[0][0]);
        facts.sponsorCode = code;
        facts.credentialVersion = 1;
        save(facts);
        id = facts.id;
        if (starter) {
            giveStarter(id);
        }
    });
    return id;
}

void Players::giveStarter(std::int64_t player) {
    // The decks the content marks owned come with their cards; the active one's cards are the first choice.
    std::vector<std::int64_t> chosen;
    for (const auto& [key, deck] : content_->decks().items()) {
        if (!deck.value("possede", false)) {
            continue;
        }
        const bool active = deck.value("active", 0) == 1;
        ownDeck(player, {deck["id"].get<std::int64_t>(), active, {}});
        std::vector<std::int64_t> collection;
        for (const json& card : deck["cards"]) {
            // addCard returns the id in the player's collection, which is what selectCards
            // expects, not the catalogue id listed in the deck.
            collection.push_back(addCard(player, card.get<std::int64_t>()));
        }
        if (active && chosen.empty()) {
            chosen = collection;
        }
    }
    // selectCards throws on any other count, which would end the creation of the account; the
    // player then simply starts without chosen cards.
    if (chosen.size() == 5) {
        selectCards(player, chosen);
    }
    for (const auto& [key, emote] : content_->emotes().items()) {
        if (emote.value("defaut", false)) {
            addItem(player, "emote", emote["id"].get<std::int64_t>());
        }
    }
}

// condition is pasted into the SQL text, so it has to be a constant from the code with one
// placeholder; the data goes in through value.
std::optional<Players::Player> Players::findWhere(std::string_view condition, const Database::Value& value) {
    auto rows = db_.query(fmt::format("SELECT {} FROM players WHERE {}", kColumns, condition), {value});
    if (rows.empty()) {
        return std::nullopt;
    }
    return playerOf(rows[0]);
}

std::optional<Players::Player> Players::find(std::int64_t id) {
    return findWhere("id = ?", id);
}

bool Players::exists(std::int64_t id) {
    return !db_.query("SELECT 1 FROM players WHERE id = ?", {id}).empty();
}

// Writes the whole record except password_hash and created_at. Balances go back as they stand in
// p, so a Player read earlier overwrites changes made since; spend, credit and the energy methods
// touch only their own columns.
void Players::save(const Player& p) {
    db_.run("UPDATE players SET email = ?, login = ?, pseudo = ?, device_id = ?, credential_version = ?, coins = ?, "
            "cash = ?, "
            "xp = ?, energy = ?, energy_max = ?, energy_regen = ?, admin = ?, lang = ?, sound_mute = ?, volume_fx = ?, "
            "volume_music = ?, avatar = ?, sponsor_code = ?, sponsor_id = ?, platform = ?, tutoriel = ?, opt_in = ? "
            "WHERE id = ?",
            {textOrNull(p.email),
             textOrNull(p.login),
             textOrNull(p.pseudo),
             textOrNull(p.deviceId),
             p.credentialVersion,
             p.coins,
             p.cash,
             p.xp,
             p.energy,
             p.energyMax,
             p.energyRegen,
             std::int64_t{p.admin},
             p.lang,
             std::int64_t{p.soundMute},
             p.volumeFx,
             p.volumeMusic,
             p.avatar,
             textOrNull(p.sponsorCode),
             optionalValue(p.sponsor),
             p.platform,
             optionalValue(p.tutoriel),
             std::int64_t{p.optIn},
             p.id});
}

// Hash and version change in one statement, so no reader sees the new password with the old
// version.
void Players::setPassword(std::int64_t id, std::string_view password, const PasswordHash& hasher) {
    db_.run("UPDATE players SET password_hash = ?, credential_version = credential_version + 1 WHERE id = ?",
            {hasher.make(password), id});
}

// An unknown player, an account without a password and an overlong password all give false, after
// the time of a check has been spent on text cut to the length limit.
bool Players::checkPassword(std::int64_t id, std::string_view password, const PasswordHash& hasher) {
    auto rows = db_.query("SELECT password_hash FROM players WHERE id = ? AND password_hash IS NOT NULL", {id});
    if (rows.empty() || password.size() > PasswordHash::kMaxPasswordBytes) {
        hasher.spendCheckTime(password.substr(0, PasswordHash::kMaxPasswordBytes));
        return false;
    }
    return PasswordHash::matches(password, Database::text(rows[0][0]));
}

void Players::rememberLanguage(std::int64_t id, std::string_view code) {
    if (!content::GameContent::isLanguageCode(code)) {
        return;
    }
    // Read first: most requests carry the language the player has, and a read takes no write lock.
    const auto rows = db_.query("SELECT lang FROM players WHERE id = ?", {id});
    if (!rows.empty() && Database::text(rows[0][0]) != code) {
        db_.run("UPDATE players SET lang = ? WHERE id = ?", {std::string(code), id});
    }
}

// A valid requested code wins, then the language stored for the player; with neither,
// content_->language is asked with an empty code.
std::string Players::answerLanguage(std::string_view requested, std::optional<std::int64_t> player) {
    if (content::GameContent::isLanguageCode(requested)) {
        return content_->language(requested);
    }
    const std::optional<Player> known = player ? find(*player) : std::nullopt;
    return content_->language(known ? std::string_view(known->lang) : std::string_view());
}

// Either amount may be negative, but the result stops at zero: 30 cash with -50 gives 0. Nothing
// is refused here, so a price has to go through spend.
void Players::credit(std::int64_t id, std::int64_t cash, std::int64_t xp) {
    db_.run("UPDATE players SET cash = MAX(0, cash + ?), xp = MAX(0, xp + ?) WHERE id = ?", {cash, xp, id});
}

// Takes both amounts or neither. The balance test is part of the UPDATE, so nothing can change
// between test and payment: with 10 coins and a price of 12 no row matches and the answer is
// false, as it is for an unknown player. Negative amounts are turned away first, since subtracting
// them would add to the balance.
bool Players::spend(std::int64_t id, std::int64_t coins, std::int64_t cash) {
    if (coins < 0 || cash < 0) {
        return false;
    }
    return db_.run("UPDATE players SET coins = coins - ?1, cash = cash - ?2 WHERE id = ?3 AND coins >= ?1 AND "
                   "cash >= ?2",
                   {coins, cash, id}) > 0;
}

// Adds the energy regained since energyRegen and stores it when there is any. With a period of 600
// seconds, energyRegen 1000 and time 2500, two points are gained and energyRegen becomes 2200, so
// the 300 seconds already waited count towards the next point.
Players::Player Players::settled(Player p) {
    const std::int64_t period = 60 * define("JOUEUR_ENERGIE_REFILL_TIME", 10);
    const std::int64_t time = now();
    // A period of zero or less cannot serve as a divisor, and a clock behind energyRegen would
    // give a negative gain; both leave the player unchanged.
    if (p.energy >= p.energyMax || period <= 0 || time <= p.energyRegen) {
        return p;
    }
    const std::int64_t gained = (time - p.energyRegen) / period;
    if (gained == 0) {
        return p;
    }
    if (p.energy + gained >= p.energyMax) {
        // Capped at the maximum: 4 of 5 with 3 gained becomes 5, and the surplus waiting time is
        // dropped.
        p.energy = p.energyMax;
        p.energyRegen = time;
    } else {
        p.energy += gained;
        p.energyRegen += gained * period;
    }
    db_.run("UPDATE players SET energy = ?, energy_regen = ? WHERE id = ?", {p.energy, p.energyRegen, p.id});
    return p;
}

// Energy regained so far is added before the comparison, so a player is not refused for points
// that time has already given back.
bool Players::spendEnergy(std::int64_t id, std::int64_t points) {
    bool spent = false;
    db_.transaction([&] {
        std::optional<Player> found = find(id);
        if (!found || points < 0) {
            return;
        }
        const Player p = settled(*found);
        if (p.energy < points) {
            return;
        }
        // settled does not move energyRegen while the bar is full, so it may lie far in the past.
        // Starting it now keeps the points spent from coming back at once; below the maximum, the
        // running wait continues.
        const std::int64_t regen = p.energy >= p.energyMax ? now() : p.energyRegen;
        db_.run("UPDATE players SET energy = ?, energy_regen = ? WHERE id = ?", {p.energy - points, regen, id});
        spent = true;
    });
    return spent;
}

// The full check comes before the payment, so a full bar costs nothing. The price is in coins.
// outcome starts as Short, which is also the answer for an unknown player.
Players::Refill Players::refillEnergy(std::int64_t id, std::int64_t price) {
    Refill outcome = Refill::Short;
    db_.transaction([&] {
        std::optional<Player> found = find(id);
        if (!found) {
            return;
        }
        const Player p = settled(*found);
        if (p.energy >= p.energyMax) {
            outcome = Refill::Full;
            return;
        }
        if (!spend(id, price, 0)) {
            return;
        }
        db_.run("UPDATE players SET energy = energy_max, energy_regen = ? WHERE id = ?", {now(), id});
        outcome = Refill::Done;
    });
    return outcome;
}

// JOUEUR_XP_NIVEAUX has to list in rising order the xp at which each level begins, because the
// search stops at the first start above xp. With 0, 100, 250, an xp of 120 stops at index 1: level
// 2, bounds 100 to 250. An xp of 300 reaches the last index: level 3, again with bounds 100 to
// 250.
Players::Level Players::level(std::int64_t xp) const {
    std::vector<std::int64_t> starts;
    const json defines = this->defines();
    if (auto it = defines.find("JOUEUR_XP_NIVEAUX"); it != defines.end() && it->is_array()) {
        for (const json& value : *it) {
            if (value.is_number_integer()) {
                starts.push_back(value.get<std::int64_t>());
            }
        }
    }
    // Guarantees the one start that the indexing below relies on; every player is then at level 1
    // with both bounds 0.
    if (starts.empty()) {
        starts = {0};
    }
    Level level;
    level.xp = xp;
    std::size_t index = 0;
    while (index + 1 < starts.size() && xp >= starts[index + 1]) {
        ++index;
    }
    level.niveau = static_cast<std::int64_t>(index) + 1;
    if (index + 1 < starts.size()) {
        level.xpMin = starts[index];
        level.xpMax = starts[index + 1];
    } else {
        // The last level: its bounds stay those of the step that led to it.
        level.xpMin = index > 0 ? starts[index - 1] : starts[index];
        level.xpMax = starts[index];
    }
    return level;
}

namespace {
// Shared by cards and card, whose SELECT lists have to name the columns in this order.
Players::OwnedCard ownedCardOf(const Database::Row& row) {
    return {Database::integer(row[0]), Database::integer(row[1]), Database::integer(row[2]),
            Database::integer(row[3]), Database::integer(row[4]), Database::integer(row[5]) != 0};
}
} // namespace

std::vector<Players::OwnedCard> Players::cards(std::int64_t player) {
    std::vector<OwnedCard> out;
    for (const auto& row : db_.query("SELECT id, card_id, xp, type_cadre, position, active FROM player_cards WHERE "
                                     "player_id = ? ORDER BY position, id",
                                     {player})) {
        out.push_back(ownedCardOf(row));
    }
    return out;
}

// The player is part of the condition, so an id from another player's collection gives nothing.
std::optional<Players::OwnedCard> Players::card(std::int64_t player, std::int64_t id) {
    auto rows = db_.query("SELECT id, card_id, xp, type_cadre, position, active FROM player_cards WHERE "
                          "player_id = ? AND id = ?",
                          {player, id});
    if (rows.empty()) {
        return std::nullopt;
    }
    return ownedCardOf(rows.front());
}

// Returns the id in the collection, whether new or already there; adding a card again changes
// nothing.
std::int64_t Players::addCard(std::int64_t player, std::int64_t cardId) {
    if (!content_->cartes().contains(std::to_string(cardId))) {
        throw Refused("unknown_card", "_ERREUR_GENERALE", fmt::format("The catalogue has no card {}", cardId));
    }
    std::int64_t id = 0;
    db_.transaction([&] {
        auto owned = db_.query("SELECT id FROM player_cards WHERE player_id = ? AND card_id = ?", {player, cardId});
        if (!owned.empty()) {
            id = Database::integer(owned[0][0]);
            return;
        }
        // A new card goes to the end: after positions 0 to 4 it gets 5. MAX is NULL for an empty
        // collection, which COALESCE turns into 0.
        std::int64_t position = Database::integer(
            db_.query("SELECT COALESCE(MAX(position) + 1, 0) FROM player_cards WHERE player_id = ?", {player})[0][0]);
        db_.run("INSERT INTO player_cards (player_id, card_id, position) VALUES (?, ?, ?)", {player, cardId, position});
        id = Database::integer(db_.query("SELECT last_insert_rowid()")[0][0]);
    });
    return id;
}

void Players::saveCard(std::int64_t player, const OwnedCard& card) {
    db_.run("UPDATE player_cards SET xp = ?, type_cadre = ?, position = ?, active = ? WHERE id = ? AND player_id = ?",
            {card.xp, card.typeCadre, card.position, std::int64_t{card.active}, card.id, player});
}

// Gives an empty text for a card the catalogue does not have and for a rank without a slug.
std::string Players::rankOf(std::int64_t cardId) const {
    auto it = content_->cartes().find(std::to_string(cardId));
    if (it == content_->cartes().end()) {
        return {};
    }
    return (*it)["rang"].value("slug", std::string());
}

// Fills the slots in the order of kDeckRanks, each with the first unused active card of that rank
// in collection order. used keeps one card from filling two slots when a rank is repeated. A slot
// without a matching card is skipped, not left blank, so the result can be shorter than a deck.
std::vector<Players::OwnedCard> Players::chosenCards(std::int64_t player) {
    std::vector<OwnedCard> active;
    for (const OwnedCard& card : cards(player)) {
        if (card.active) {
            active.push_back(card);
        }
    }
    std::vector<OwnedCard> slots;
    std::vector<bool> used(active.size(), false);
    for (const char* rank : kDeckRanks) {
        for (std::size_t i = 0; i < active.size(); ++i) {
            if (!used[i] && rankOf(active[i].cardId) == rank) {
                used[i] = true;
                slots.push_back(active[i]);
                break;
            }
        }
    }
    return slots;
}

// Takes ids from the player's collection, not catalogue ids. All checks come before the first
// write, so a refused choice leaves the former one in place.
void Players::selectCards(std::int64_t player, const std::vector<std::int64_t>& collectionIds) {
    if (collectionIds.size() != std::size(kDeckRanks)) {
        throw Refused("bad_deck", "_ERREUR_GENERALE", "A deck holds five cards");
    }
    std::map<std::string, int> needed;
    for (const char* rank : kDeckRanks) {
        ++needed[rank];
    }
    // A repeated id could pass the rank count below and leave fewer than five cards active.
    std::set<std::int64_t> distinct(collectionIds.begin(), collectionIds.end());
    if (distinct.size() != collectionIds.size()) {
        throw Refused("bad_deck", "_ERREUR_GENERALE", "A card is named twice");
    }
    std::map<std::int64_t, std::int64_t> owned;
    for (const OwnedCard& card : cards(player)) {
        owned[card.id] = card.cardId;
    }
    for (std::int64_t id : collectionIds) {
        auto it = owned.find(id);
        if (it == owned.end()) {
            throw Refused("bad_deck", "_ERREUR_GENERALE", fmt::format("The player has no card {}", id));
        }
        // Each card uses up one place of its rank. A third card of a rank with two places takes
        // the count to -1, and a rank no deck asks for starts at 0 and fails at once. There are as
        // many cards as places, so when none goes over, all places are filled.
        if (--needed[rankOf(it->second)] < 0) {
            throw Refused("bad_deck", "_ERREUR_GENERALE",
                          "A deck holds one card of rank 3, two of rank 2 and two of rank 1");
        }
    }
    db_.transaction([&] {
        db_.run("UPDATE player_cards SET active = 0 WHERE player_id = ?", {player});
        for (std::int64_t id : collectionIds) {
            db_.run("UPDATE player_cards SET active = 1 WHERE player_id = ? AND id = ?", {player, id});
        }
    });
}

std::vector<Players::OwnedDeck> Players::decks(std::int64_t player) {
    std::vector<OwnedDeck> out;
    for (const auto& row : db_.query(
             "SELECT deck_id, active, competences FROM player_decks WHERE player_id = ? ORDER BY deck_id", {player})) {
        OwnedDeck deck{Database::integer(row[0]), Database::integer(row[1]) != 0, {}};
        // Text that does not decode or is not an array gives an empty list, and entries that are
        // not integers are dropped, so one bad row does not lose the other decks.
        json competences = platform::JsonText::tryDecode(Database::text(row[2])).value_or(json());
        if (competences.is_array()) {
            for (const json& id : competences) {
                if (id.is_number_integer()) {
                    deck.competences.push_back(id.get<std::int64_t>());
                }
            }
        }
        out.push_back(std::move(deck));
    }
    return out;
}

// Adds the deck or, when the player already has it, replaces its active flag and competences.
// Other decks keep their flags, so a caller that switches decks has to clear the former one
// itself.
void Players::ownDeck(std::int64_t player, const OwnedDeck& deck) {
    if (!content_->decks().contains(std::to_string(deck.deckId))) {
        throw Refused("unknown_deck", "_ERREUR_GENERALE", fmt::format("The content has no deck {}", deck.deckId));
    }
    db_.run("INSERT INTO player_decks (player_id, deck_id, active, competences) VALUES (?, ?, ?, ?) "
            "ON CONFLICT (player_id, deck_id) DO UPDATE SET active = excluded.active, "
            "competences = excluded.competences",
            {player, deck.deckId, std::int64_t{deck.active}, json(deck.competences).dump()});
}

// When several decks are flagged, the one with the lowest deck_id is given, since decks sorts by
// it.
std::optional<Players::OwnedDeck> Players::activeDeck(std::int64_t player) {
    for (OwnedDeck& deck : decks(player)) {
        if (deck.active) {
            return std::move(deck);
        }
    }
    return std::nullopt;
}

std::vector<std::int64_t> Players::items(std::int64_t player, std::string_view kind) {
    std::vector<std::int64_t> out;
    for (const auto& row :
         db_.query("SELECT item_id FROM player_items WHERE player_id = ? AND kind = ? ORDER BY item_id",
                   {player, std::string(kind)})) {
        out.push_back(Database::integer(row[0]));
    }
    return out;
}

// The three columns form the primary key, so giving an item again is ignored instead of failing.
void Players::addItem(std::int64_t player, std::string_view kind, std::int64_t item) {
    db_.run("INSERT OR IGNORE INTO player_items (player_id, kind, item_id) VALUES (?, ?, ?)",
            {player, std::string(kind), item});
}

void Players::removeAll() {
    db_.transaction([&] {
        db_.run("DELETE FROM players");
        // Clears the counters that AUTOINCREMENT keeps, so that numbering can start afresh. Cards,
        // decks and items have no DELETE of their own here: they depend on ON DELETE CASCADE,
        // which SQLite applies only with foreign keys enabled.
        db_.run("DELETE FROM sqlite_sequence WHERE name IN ('players', 'player_cards')");
    });
}

} // namespace standin
