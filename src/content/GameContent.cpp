/*
 * Turns the game's content files, held as one JSON record of file name to value, into a
 * GameContent whose records and cross-references have been checked. read and fromText only gather
 * that record; fromJson does the checking and throws at the first fault, so no half-checked
 * content gets out. Its order matters: texts need the languages, abilities need the texts, cards
 * need abilities and ranks, and decks need cards. Last, it builds the texts and decks of each
 * language, which the accessors then serve with a fallback for a language the content lacks.
 */
#include "content/GameContent.h"

#include "platform/core/JsonText.h"

#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <map>
#include <set>

namespace content {
namespace {

using json = nlohmann::json;

// Content files are small; this bounds what a wrong path can make the stand-in read.
constexpr std::uintmax_t kMaxFileBytes = 4u * 1024 * 1024;

// Faults read as file, place and reason, such as "cartes.json: card 12: must be a record". Since
// it never returns, the checks below can use a value right after testing it.
[[noreturn]] void fail(std::string_view file, std::string_view where, std::string_view what) {
    throw GameContent::Error(fmt::format("{}: {}: {}", file, where, what));
}

// The reference points into record and lives only as long as it does. A null value counts as
// present, so its type is left to the caller.
const json& field(const json& record, const char* name, std::string_view file, std::string_view where) {
    auto it = record.find(name);
    if (it == record.end()) {
        fail(file, where, fmt::format("\"{}\" is missing", name));
    }
    return *it;
}

std::int64_t wholeField(const json& record, const char* name, std::string_view file, std::string_view where,
                        std::int64_t min = 0, std::int64_t max = INT32_MAX) {
    // Both bounds are allowed values, and 3.0 is refused because JSON reads it as a floating-point
    // number. The type is tested before get, which would otherwise throw the JSON library's own
    // error without file and place. An unsigned value too large for int64 turns negative in the
    // conversion and falls below the minimum, which is 0 or 1 for every caller here.
    const json& value = field(record, name, file, where);
    if (!value.is_number_integer() || value.get<std::int64_t>() < min || value.get<std::int64_t>() > max) {
        fail(file, where, fmt::format("\"{}\" must be a whole number from {} to {}", name, min, max));
    }
    return value.get<std::int64_t>();
}

// Fields that must hold a text that is not empty.
void textFields(const json& record, std::initializer_list<const char*> names, std::string_view file,
                std::string_view where) {
    for (const char* name : names) {
        const json& text = field(record, name, file, where);
        // The type test has to come first, as get_ref throws on a value that is not a string.
        if (!text.is_string() || text.get_ref<const std::string&>().empty()) {
            fail(file, where, fmt::format("\"{}\" must be a text", name));
        }
    }
}

void textId(const json& record, const char* name, const json& textes, std::string_view file, std::string_view where) {
    std::int64_t id = wholeField(record, name, file, where, 1);
    // Texts are keyed by decimal strings, so id 12 is looked up as "12". Passing textes before its
    // own check would prove only that the key exists, not that it has each language.
    if (!textes.contains(std::to_string(id))) {
        fail(file, where, fmt::format("\"{}\" {} names no text of textes.json", name, id));
    }
}

// A record keyed by the ids of its records: every key is the decimal id of its value's "id".
void checkKeyed(const json& value, std::string_view file) {
    if (!value.is_object()) {
        fail(file, "top", "must be a record keyed by id");
    }
    for (auto it = value.begin(); it != value.end(); ++it) {
        std::string where = fmt::format("entry \"{}\"", it.key());
        if (!it->is_object()) {
            fail(file, where, "must be a record");
        }
        // Key "007" with id 7 fails, since "7" is not "007". Later code relies on this when it
        // finds a record through to_string of an id.
        if (std::to_string(wholeField(*it, "id", file, where, 1)) != it.key()) {
            fail(file, where, "the key must be the record's \"id\"");
        }
    }
}

// A list of records with distinct ids.
void checkListed(const json& value, std::string_view file) {
    if (!value.is_array()) {
        fail(file, "top", "must be a list of records");
    }
    std::set<std::int64_t> seen;
    for (std::size_t i = 0; i < value.size(); ++i) {
        std::string where = fmt::format("element {}", i);
        if (!value[i].is_object()) {
            fail(file, where, "must be a record");
        }
        // insert reports false in second when the id is already there, which catches a repeat
        // wherever it stands in the list.
        if (!seen.insert(wholeField(value[i], "id", file, where, 1)).second) {
            fail(file, where, "repeats an id");
        }
    }
}

// A list of records with distinct ids, each with a name among the texts and an image version.
void checkNamedList(const json& value, const json& textes, std::string_view file, std::string_view kind) {
    // Comes first because the loop below takes for granted that the value is a list of records.
    checkListed(value, file);
    for (std::size_t i = 0; i < value.size(); ++i) {
        std::string where = fmt::format("{} {}", kind, i);
        textId(value[i], "id_nom", textes, file, where);
        wholeField(value[i], "version", file, where);
    }
}

// The languages the app offers: the "langToLoad" code of each entry of the define "LANGUES", distinct.
std::vector<std::string> languagesOf(const json& defines) {
    std::vector<std::string> languages;
    const auto langues = defines.find("LANGUES");
    if (langues != defines.end() && langues->is_array()) {
        for (const json& entry : *langues) {
            // An entry that is no record, or has no code, becomes null here and fails the string
            // test below.
            const json code = entry.is_object() ? entry.value("langToLoad", json()) : json();
            if (!code.is_string() || !GameContent::isLanguageCode(code.get_ref<const std::string&>()) ||
                std::find(languages.begin(), languages.end(), code.get<std::string>()) != languages.end()) {
                // One bad entry empties the whole list, so a missing define, an empty list, a
                // malformed code and a repeated code all end in the same failure below.
                languages.clear();
                break;
            }
            languages.push_back(code.get<std::string>());
        }
    }
    if (languages.empty()) {
        fail("defines.json", "LANGUES",
             "must list the languages the app offers, each with its own \"langToLoad\" code of two or three letters");
    }
    // The order of the define is kept: the first language is the last resort of language().
    return languages;
}

// One text: a record of language to text with each language of the content and no other.
void checkLanguages(const json& text, const std::vector<std::string>& languages, std::string_view where) {
    if (!text.is_object()) {
        fail("textes.json", where, "must be a record of language to text");
    }
    // Two passes make the keys match the languages exactly: this one finds what is lacking, the
    // next one what is too much. With fr and en offered, a text with only fr fails here and one
    // with fr, en and de fails below. An empty string is accepted.
    for (const std::string& language : languages) {
        const auto it = text.find(language);
        if (it == text.end()) {
            fail("textes.json", where, fmt::format("lacks the language \"{}\"", language));
        }
        if (!it->is_string()) {
            fail("textes.json", where, fmt::format("the \"{}\" text must be a text", language));
        }
    }
    for (auto it = text.begin(); it != text.end(); ++it) {
        if (std::find(languages.begin(), languages.end(), it.key()) == languages.end()) {
            fail("textes.json", where, fmt::format("\"{}\" is not a language of the define LANGUES", it.key()));
        }
    }
}

// A text the app reads as it stands is a text of one language: the content names it by id instead.
void noLiteralName(const json& record, std::string_view file, std::string_view where) {
    // The mere presence of the key is refused, even with a null value. fromJson writes "nom"
    // itself into the decks of each language.
    if (record.contains("nom")) {
        fail(file, where, "\"nom\" would be in one language only: name it by \"id_nom\"");
    }
}

// Returns a reference into files; fromJson copies it into the content, so the caller's record is
// left untouched when fields are added.
const json& fileValue(const json& files, const char* name) {
    auto it = files.find(name);
    if (it == files.end()) {
        fail(name, "top", "the file is missing");
    }
    return *it;
}

} // namespace

GameContent GameContent::read(const std::filesystem::path& folder) {
    json files = json::object();
    for (const char* name : kFiles) {
        std::filesystem::path path = folder / name;
        std::error_code error;
        // The error_code form turns a missing file into a content error with its path, where the
        // other form would throw a filesystem exception.
        std::uintmax_t size = std::filesystem::file_size(path, error);
        if (error) {
            fail(path.string(), "top", "cannot be read");
        }
        // Checked before the file is read into memory; a file of exactly 4 MiB still passes.
        if (size > kMaxFileBytes) {
            fail(path.string(), "top", "is larger than a content file may be");
        }
        // Binary mode hands the bytes to the decoder as they are, without newline translation.
        std::ifstream in(path, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string reason;
        std::optional<json> value = platform::JsonText::tryDecode(text, &reason);
        // Tested before the decoded value, so that a file that did not open is reported as
        // unreadable and not as bad JSON.
        if (!in.good() && !in.eof()) {
            fail(path.string(), "top", "cannot be read");
        }
        if (!value) {
            fail(path.string(), "top", fmt::format("is not JSON: {}", reason));
        }
        files[name] = std::move(*value);
    }
    // The emote table is optional: a content folder without it has no emotes.
    const std::filesystem::path emotes = folder / "emotes.json";
    std::error_code missing;
    // With the error_code form, a folder that cannot be queried counts as having no emote table
    // instead of throwing.
    if (std::filesystem::exists(emotes, missing)) {
        if (std::filesystem::file_size(emotes, missing) > kMaxFileBytes || missing) {
            fail(emotes.string(), "top", "is larger than a content file may be");
        }
        std::ifstream in(emotes, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string reason;
        std::optional<json> value = platform::JsonText::tryDecode(text, &reason);
        if (!value) {
            fail(emotes.string(), "top", fmt::format("is not JSON: {}", reason));
        }
        files["emotes.json"] = std::move(*value);
    }
    // The file names are the keys from here on, so both ways in share the same checks.
    return fromJson(files);
}

GameContent GameContent::fromText(std::string_view text) {
    std::string reason;
    // Expects one JSON record whose keys are the file names, such as "defines.json" and
    // "cartes.json", each with that file's content as its value.
    std::optional<json> files = platform::JsonText::tryDecode(text, &reason);
    if (!files || !files->is_object()) {
        throw Error(fmt::format("the content is not a JSON record of files: {}", reason));
    }
    return fromJson(*files);
}

GameContent GameContent::fromJson(const json& files) {
    if (!files.is_object()) {
        throw Error("the content must be a record of files");
    }
    // Filled step by step as a local value; a failure on the way throws it away whole.
    GameContent content;

    if (const auto emotes = files.find("emotes.json"); emotes != files.end()) {
        if (!emotes->is_object()) {
            fail("emotes.json", "top", "must be a record of emote id to emote");
        }
        for (auto it = emotes->begin(); it != emotes->end(); ++it) {
            const std::string where = fmt::format("entry \"{}\"", it.key());
            // Emote ids may be 0, which checkKeyed would refuse, so the key is compared here: id 5
            // has to stand under "5". The order of the tests matters, as each one makes the next
            // read valid.
            if (!it->is_object() || !it->contains("id") || !(*it)["id"].is_number_integer() ||
                std::to_string((*it)["id"].get<long long>()) != it.key() || (*it)["id"].get<long long>() < 0 ||
                (*it)["id"].get<long long>() > 1000) {
                fail("emotes.json", where, "must be a record whose \"id\" (0 to 1000) is its key");
            }
            // The cool-down is required, and 0 is allowed; the upper bound is one hour.
            if (!it->contains("delai") || !(*it)["delai"].is_number_integer() || (*it)["delai"].get<long long>() < 0 ||
                (*it)["delai"].get<long long>() > 3600000) {
                fail("emotes.json", where, "\"delai\" must be a cool-down of 0 to 3600000 ms");
            }
            if (!it->contains("defaut") || !(*it)["defaut"].is_boolean()) {
                fail("emotes.json", where, "\"defaut\" must be true or false");
            }
            // What the app shows: the picture, its version and the sound played with the bubble.
            textFields(*it, {"url", "sound"}, "emotes.json", where);
            wholeField(*it, "version", "emotes.json", where);
        }
        // Without the file this step is skipped and emotes_ keeps its initial value.
        content.emotes_ = *emotes;
    }

    content.defines_ = fileValue(files, "defines.json");
    if (!content.defines_.is_object()) {
        fail("defines.json", "top", "must be a record of define name to value");
    }
    // Read before the texts, because each text is checked against this list.
    content.languages_ = languagesOf(content.defines_);

    content.textes_ = fileValue(files, "textes.json");
    if (!content.textes_.is_object()) {
        fail("textes.json", "top", "must be a record of text id to text");
    }
    for (auto it = content.textes_.begin(); it != content.textes_.end(); ++it) {
        std::string where = fmt::format("entry \"{}\"", it.key());
        std::size_t used = 0;
        long long id = 0;
        try {
            // stoll also takes leading spaces, a plus sign and zeros, so "+7" or "07" would parse
            // as 7. Comparing the key with to_string(id) below refuses those spellings, which
            // textId could never find.
            id = std::stoll(it.key(), &used);
        } catch (const std::exception&) {
            // After a throw id is still 0, so the test below refuses the key even when it is empty
            // and used equals its size.
            used = 0;
        }
        if (used != it.key().size() || id < 1 || std::to_string(id) != it.key()) {
            fail("textes.json", where, "the key must be a text id of 1 or more");
        }
        checkLanguages(*it, content.languages_, where);
    }

    // These two ids are constants in the code and not references in a record, so the other checks
    // would not notice that they are gone.
    for (const auto& [id, what] : {std::pair{kComputerNameText, "the computer opponent's name"},
                                   std::pair{kGuestNameText, "the start of a guest's suggested nickname"}}) {
        if (!content.textes_.contains(std::to_string(id))) {
            fail("textes.json", "top", fmt::format("text {}, {}, is missing", id, what));
        }
    }

    // The define may be absent; only a table that is there has to be well formed.
    if (auto steps = content.defines_.find("JOUEUR_XP_NIVEAUX"); steps != content.defines_.end()) {
        // The experience at which each level starts: from 0, rising.
        bool rising = steps->is_array() && !steps->empty();
        // 0, 100, 250 passes, while 0, 100, 100 and 5, 10 fail. The loop stops at the first bad
        // step, so the previous element read in the comparison is known to be a whole number.
        for (std::size_t i = 0; rising && i < steps->size(); ++i) {
            const json& step = (*steps)[i];
            rising =
                step.is_number_integer() && (i == 0 ? step.get<std::int64_t>() == 0
                                                    : step.get<std::int64_t>() > (*steps)[i - 1].get<std::int64_t>());
        }
        if (!rising) {
            fail("defines.json", "JOUEUR_XP_NIVEAUX", "must list whole numbers rising from 0");
        }
    }

    const auto gains = content.defines_.find("GAINS_COMBAT");
    // The number of entries has to equal the size of duelGains_, as the loop below fills it by
    // position: 0 won, 1 lost, 2 drawn.
    if (gains == content.defines_.end() || !gains->is_array() || gains->size() != content.duelGains_.size()) {
        fail("defines.json", "GAINS_COMBAT", "must list the gains of a won, a lost and a drawn duel");
    }
    for (std::size_t i = 0; i < content.duelGains_.size(); ++i) {
        const json& entry = (*gains)[i];
        const std::string where = fmt::format("GAINS_COMBAT {}", i);
        if (!entry.is_object()) {
            fail("defines.json", where, "must be a record");
        }
        auto& g = content.duelGains_[i];
        // Each gain is required, may be 0 and is capped by kMaxDuelGain, so a duel can give
        // nothing but never take anything away.
        g.cash = wholeField(entry, "cash", "defines.json", where, 0, kMaxDuelGain);
        g.xp = wholeField(entry, "xp", "defines.json", where, 0, kMaxDuelGain);
        g.leaguePoints = wholeField(entry, "points_ligue", "defines.json", where, 0, kMaxDuelGain);
    }

    content.aggregats_ = fileValue(files, "aggregats.json");
    checkListed(content.aggregats_, "aggregats.json");
    // Collected here for the cards, whose "rang" has to match one of these slugs; aggregates of
    // another type are checked but not gathered.
    std::set<std::string> rangSlugs;
    for (std::size_t i = 0; i < content.aggregats_.size(); ++i) {
        const json& aggregat = content.aggregats_[i];
        std::string where = fmt::format("element {}", i);
        textFields(aggregat, {"type", "slug"}, "aggregats.json", where);
        wholeField(aggregat, "version", "aggregats.json", where);
        if (aggregat["type"] == "rang") {
            rangSlugs.insert(aggregat["slug"].get<std::string>());
        }
    }

    content.capas_ = fileValue(files, "capas.json");
    // Has to pass before the cards are read, since they find their abilities by key.
    checkKeyed(content.capas_, "capas.json");
    for (auto it = content.capas_.begin(); it != content.capas_.end(); ++it) {
        std::string where = fmt::format("ability {}", it.key());
        textId(*it, "id_nom", content.textes_, "capas.json", where);
        textId(*it, "id_description", content.textes_, "capas.json", where);
        wholeField(*it, "version", "capas.json", where);
        // The duel applies an ability by these two; another value would fire and do nothing.
        static const std::set<std::string> types = {"degat", "bouclier", "soin", "alteration", "bonus", "malus"};
        const json& type = field(*it, "type", "capas.json", where);
        // The string test protects get, which would throw the JSON library's own error on a number
        // or null.
        if (!type.is_string() || types.count(type.get<std::string>()) == 0) {
            fail("capas.json", where, "\"type\" must be degat, bouclier, soin, alteration, bonus or malus");
        }
        const json& cible = field(*it, "cible", "capas.json", where);
        // Comparing JSON with a literal is simply false for a value that is not a string, so no
        // type test is needed here.
        if (cible != "adversaire" && cible != "soi") {
            fail("capas.json", where, "\"cible\" must be adversaire or soi");
        }
    }

    content.cartes_ = fileValue(files, "cartes.json");
    checkKeyed(content.cartes_, "cartes.json");
    // Filled while the cards are checked, so that it lists exactly the catalogue's cards by group
    // and then by level.
    content.groupes_ = json::object();
    for (auto it = content.cartes_.begin(); it != content.cartes_.end(); ++it) {
        // Not const, because the abilities of the card get a field added below.
        json& card = *it;
        std::string where = fmt::format("card {}", it.key());
        textId(card, "id_nom", content.textes_, "cartes.json", where);
        std::int64_t groupe = wholeField(card, "groupe", "cartes.json", where, 1);
        std::int64_t niveau = wholeField(card, "niveau", "cartes.json", where, 1, 3);
        std::int64_t force = wholeField(card, "force", "cartes.json", where);
        // The two strengths have to be equal in the content: a card with force 5 and force_init 4
        // is refused.
        if (wholeField(card, "force_init", "cartes.json", where) != force) {
            fail("cartes.json", where, "a catalogue card starts at its strength");
        }
        wholeField(card, "gloire", "cartes.json", where, 0, 3);
        wholeField(card, "rarete", "cartes.json", where, 0, 2);
        wholeField(card, "version", "cartes.json", where);
        const json& rang = field(card, "rang", "cartes.json", where);
        // Each test guards the next: the slug is read only from a record that has it as a string.
        if (!rang.is_object() || !rang.contains("slug") || !rang["slug"].is_string() ||
            rangSlugs.count(rang["slug"].get<std::string>()) == 0) {
            fail("cartes.json", where, "\"rang\" must name a rank of aggregats.json by its slug");
        }
        // On a card without the field this adds a null, which the list test then refuses; a card
        // with no ability needs an empty list.
        json& capacites = card["capacites"];
        if (!capacites.is_array() || capacites.size() > 3) {
            fail("cartes.json", where, "\"capacites\" must be a list of at most three abilities");
        }
        for (std::size_t i = 0; i < capacites.size(); ++i) {
            json& capa = capacites[i];
            std::string at = fmt::format("{}, ability {}", where, i);
            if (!capa.is_object()) {
                fail("cartes.json", at, "must be a record");
            }
            std::string capaId = std::to_string(wholeField(capa, "id", "cartes.json", at, 1));
            // Tested before content.capas_ is indexed below, where an unknown id would silently
            // add an empty entry.
            if (!content.capas_.contains(capaId)) {
                fail("cartes.json", at, "names no ability of capas.json");
            }
            wholeField(capa, "valeur", "cartes.json", at, 0);
            const json& activation = field(capa, "activation", "cartes.json", at);
            // One to six faces, each from 0 to 4; the same face may be listed more than once.
            if (!activation.is_array() || activation.empty() || activation.size() > 6) {
                fail("cartes.json", at, "\"activation\" must list one to six dice faces");
            }
            for (const json& face : activation) {
                if (!face.is_number_integer() || face.get<std::int64_t>() < 0 || face.get<std::int64_t>() > 4) {
                    fail("cartes.json", at, "a dice face is a whole number from 0 to 4");
                }
            }
            const json& source = content.capas_[capaId];
            // The card carries the text ids of its ability, so a reader of the card need not look
            // into capas.json. They are ids and not words, which keeps the cards the same for
            // every language. A "script_effet" already in the file is overwritten.
            capa["script_effet"] = {{"id_nom", source["id_nom"]}, {"id_description", source["id_description"]}};
        }
        // Card 12 with groupe 4 and niveau 2 is added to the list at "4", "2". Missing levels are
        // created by the access, and several cards may share one.
        content.groupes_[std::to_string(groupe)][std::to_string(niveau)].push_back(card["id"]);
    }
    // The cards a card unlocks, once every card is known.
    for (auto it = content.cartes_.begin(); it != content.cartes_.end(); ++it) {
        // An absent field and a null one both mean that the card unlocks nothing.
        const json& unlocks = it->value("debloque_cartes", json());
        if (unlocks.is_null()) {
            continue;
        }
        if (!unlocks.is_array()) {
            fail("cartes.json", fmt::format("card {}", it.key()), "\"debloque_cartes\" must be a list of card ids");
        }
        for (const json& id : unlocks) {
            // The type is tested first; a negative or unknown id then fails the lookup, as no card
            // has such a key.
            if (!id.is_number_integer() || !content.cartes_.contains(std::to_string(id.get<std::int64_t>()))) {
                fail("cartes.json", fmt::format("card {}", it.key()),
                     "\"debloque_cartes\" names a card that cartes.json lacks");
            }
        }
    }

    content.decks_ = fileValue(files, "decks.json");
    checkKeyed(content.decks_, "decks.json");
    for (auto it = content.decks_.begin(); it != content.decks_.end(); ++it) {
        std::string where = fmt::format("deck {}", it.key());
        noLiteralName(*it, "decks.json", where);
        textId(*it, "id_nom", content.textes_, "decks.json", where);
        const json& cards = field(*it, "cards", "decks.json", where);
        // Fewer than five cards, even none, is fine for a deck in general; only owned decks have
        // to be full, as checked further down.
        if (!cards.is_array() || cards.size() > 5) {
            fail("decks.json", where, "\"cards\" must list at most five card ids");
        }
        for (const json& id : cards) {
            if (!id.is_number_integer() || !content.cartes_.contains(std::to_string(id.get<std::int64_t>()))) {
                fail("decks.json", where, "\"cards\" names a card that cartes.json lacks");
            }
        }
        // Required even when the deck has none, in which case it is an empty list.
        const json& competences = field(*it, "competences", "decks.json", where);
        if (!competences.is_array()) {
            fail("decks.json", where, "\"competences\" must be a list");
        }
        for (std::size_t i = 0; i < competences.size(); ++i) {
            std::string at = fmt::format("{}, competence {}", where, i);
            if (!competences[i].is_object()) {
                fail("decks.json", at, "must be a record");
            }
            // A competence is called by its ability's name.
            noLiteralName(competences[i], "decks.json", at);
            wholeField(competences[i], "id", "decks.json", at, 1);
            wholeField(competences[i], "niveau", "decks.json", at, 1);
            // Makes sure that the naming step at the end finds an ability for each competence.
            if (!content.capas_.contains(std::to_string(wholeField(competences[i], "id_capa", "decks.json", at, 1)))) {
                fail("decks.json", at, "\"id_capa\" names no ability of capas.json");
            }
        }
    }

    // A deck a new player gets must hold cards that fill the five rank slots, so that the player can fight at once.
    for (auto it = content.decks_.begin(); it != content.decks_.end(); ++it) {
        // A deck without "possede" counts as not owned and skips the rank rule.
        if (!it->value("possede", false)) {
            continue;
        }
        std::map<std::string, int> ranks;
        for (const json& id : (*it)["cards"]) {
            // Card and slug are known to exist from the checks above, so these accesses add
            // nothing. A card listed twice counts twice.
            ++ranks[content.cartes_[std::to_string(id.get<std::int64_t>())]["rang"]["slug"].get<std::string>()];
        }
        // The maps have to be equal, so a missing rank, a wrong count or a fourth kind of rank all
        // fail. The counts add up to the five cards a deck may hold.
        if (ranks != std::map<std::string, int>{{"rang1", 2}, {"rang2", 2}, {"rang3", 1}}) {
            fail("decks.json", fmt::format("deck {}", it.key()),
                 "an owned deck holds one card of rank 3, two of rank 2 and two of rank 1");
        }
    }

    content.boosters_ = fileValue(files, "boosters.json");
    checkNamedList(content.boosters_, content.textes_, "boosters.json", "booster");
    for (std::size_t i = 0; i < content.boosters_.size(); ++i) {
        wholeField(content.boosters_[i], "rarete", "boosters.json", fmt::format("booster {}", i), 0, 2);
        // No promotion is written by leaving the field out: 0 is refused, and so is 100, which
        // would make the booster free.
        if (content.boosters_[i].contains("promo")) {
            // Percent off while the promotion runs.
            wholeField(content.boosters_[i], "promo", "boosters.json", fmt::format("booster {}", i), 1, 99);
        }
    }

    content.trophees_ = fileValue(files, "trophees.json");
    checkListed(content.trophees_, "trophees.json");
    for (std::size_t i = 0; i < content.trophees_.size(); ++i) {
        const json& trophee = content.trophees_[i];
        std::string where = fmt::format("trophy {}", i);
        textId(trophee, "id_nom", content.textes_, "trophees.json", where);
        textId(trophee, "id_description", content.textes_, "trophees.json", where);
        wholeField(trophee, "version", "trophees.json", where);
        wholeField(trophee, "target", "trophees.json", where);
        // The record and both of its amounts are required; a trophy that gives nothing says so
        // with 0.
        const json& rewards = field(trophee, "rewards", "trophees.json", where);
        if (!rewards.is_object()) {
            fail("trophees.json", where, "\"rewards\" must be a record");
        }
        wholeField(rewards, "cash", "trophees.json", where);
        wholeField(rewards, "xp", "trophees.json", where);
        // Maps a trophy's id to its position in the list, which trophee() uses. Reordering or
        // shortening trophees_ afterwards would make the positions wrong.
        content.tropheeIndex_[trophee["id"].get<std::int64_t>()] = i;
    }

    content.ligues_ = fileValue(files, "ligues.json");
    checkNamedList(content.ligues_, content.textes_, "ligues.json", "league");

    for (const std::string& language : content.languages_) {
        // Creates the entry for each language offered, so localized_ and languages_ hold the same
        // codes; language() counts on that.
        Localized& localized = content.localized_[language];
        for (auto it = content.textes_.begin(); it != content.textes_.end(); ++it) {
            // An entry "12" with fr "Oui" and en "Yes" becomes "12": "Oui" in the fr table.
            // checkLanguages has made sure that the language is there.
            localized.textes[it.key()] = (*it)[language];
        }
        // Reads the table filled just above, so the texts of a language have to be in place before
        // its decks are named.
        const auto textOf = [&](const json& id) { return localized.textes[std::to_string(id.get<std::int64_t>())]; };
        // A copy for each language: decks_ itself keeps only the ids.
        localized.decks = content.decks_;
        for (json& deck : localized.decks) {
            deck["nom"] = textOf(deck["id_nom"]);
            for (json& competence : deck["competences"]) {
                // The name comes from the ability: id_capa leads to the entry in capas_, and its
                // id_nom to the text.
                competence["nom"] =
                    textOf(content.capas_[std::to_string(competence["id_capa"].get<std::int64_t>())]["id_nom"]);
            }
        }
    }
    return content;
}

bool GameContent::isLanguageCode(std::string_view code) {
    // Only plain lower-case letters count, so "fr" passes while "FR", "f" and "fr-be" do not.
    return code.size() >= 2 && code.size() <= 3 &&
           std::all_of(code.begin(), code.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

const std::string& GameContent::language(std::string_view code) const {
    // Tries the code asked for, then the fallback language; if the content has neither, the first
    // language listed is used.
    for (std::string_view wanted : {code, std::string_view(kFallbackLanguage)}) {
        if (const auto it = localized_.find(wanted); it != localized_.end()) {
            // Returns the stored key and not the argument, so the reference stays valid after the
            // caller's buffer is gone.
            return it->first;
        }
    }
    return languages_.front();
}

const nlohmann::json& GameContent::textes(std::string_view code) const {
    // The result of find is used unchecked because language() returns a code that localized_
    // holds.
    return localized_.find(language(code))->second.textes;
}

const nlohmann::json& GameContent::decks(std::string_view code) const {
    // These decks carry "nom" in the language found, for the deck and for its competences.
    return localized_.find(language(code))->second.decks;
}

std::string GameContent::text(std::int64_t id, std::string_view code) const {
    const json& texts = textes(code);
    const auto it = texts.find(std::to_string(id));
    // An unknown id gives an empty string and not an error, so a caller that needs the text has to
    // test for it.
    return it == texts.end() ? std::string() : it->get<std::string>();
}

std::optional<nlohmann::json> GameContent::trophee(std::int64_t id) const {
    auto it = tropheeIndex_.find(id);
    // Returns a copy, or nothing for an unknown id. The name and description in it are still text
    // ids, to be resolved with text().
    return it == tropheeIndex_.end() ? std::nullopt : std::optional<json>(trophees_[it->second]);
}

const GameContent::DuelGains& GameContent::duelGains(int result) const {
    // Any other result is a draw, as the real-time server reports it.
    return duelGains_[result == 0 || result == 1 ? static_cast<std::size_t>(result) : 2];
}

} // namespace content
