/*
 * Checks that the committed game content reads, and that altered copies of it are refused with an
 * error naming the file and the place. contentFiles loads the JSON files into one record keyed by
 * file name; a test changes an entry of that record and hands it to GameContent::fromJson, which
 * applies the same rules as to real content. The tests lean on the shipped data, so the ids and
 * texts they name, such as text 2001 or deck 1, have to stay in it.
 */
#include "content/GameContent.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

namespace content {
namespace {

using nlohmann::json;

// The build supplies the source folder as a macro, so the tests do not depend on the directory
// they are started from.
std::filesystem::path contentFolder() {
    return std::filesystem::path(DOZ_TEST_SOURCE_DIR) / "assets" / "content";
}

// Returns a newly parsed copy on each call, so a test may spoil it freely. A file that is missing
// or is not JSON makes json::parse throw, which fails the test at once.
json contentFiles() {
    json files = json::object();
    for (const char* name : GameContent::kFiles) {
        std::ifstream in(contentFolder() / name);
        files[name] = json::parse(in);
    }
    // The emotes are read by name in addition to the files listed in kFiles.
    std::ifstream emotes(contentFolder() / "emotes.json");
    files["emotes.json"] = json::parse(emotes);
    return files;
}

TEST(GameContentTest, TheCommittedContentReadsWithGroupsAndAbilityTextsMadeFromTheCards) {
    GameContent content = GameContent::read(contentFolder());
    // These are lower bounds, so adding cards or decks does not break the test, while an emptied
    // file does.
    EXPECT_GE(content.cartes().size(), 60u);
    EXPECT_GE(content.emotes().size(), 6u);
    EXPECT_GE(content.trophees().size(), 10u);
    EXPECT_GE(content.decks().size(), 3u);
    EXPECT_GE(content.boosters().size(), 3u);
    EXPECT_GE(content.ligues().size(), 3u);
    EXPECT_EQ(content.defines()["TICK_AMIS_PERIODE"], 3000);
    for (const auto& [id, card] : content.cartes().items()) {
        // The groups are keyed by group number, then by level, both as text because JSON object
        // keys are strings. A card with groupe 4 and niveau 2 must therefore be listed in
        // groupes["4"]["2"].
        const json& grade =
            content.groupes()[std::to_string(card["groupe"].get<int>())][std::to_string(card["niveau"].get<int>())];
        EXPECT_NE(std::find(grade.begin(), grade.end(), card["id"]), grade.end()) << id;
        for (const json& capa : card["capacites"]) {
            // A card names its ability by id alone; the text id inside "script_effet" is filled in
            // while reading and has to agree with the record in capas.
            EXPECT_EQ(capa["script_effet"]["id_nom"], content.capas()[std::to_string(capa["id"].get<int>())]["id_nom"]);
        }
    }
    ASSERT_TRUE(content.trophee(3));
    EXPECT_EQ((*content.trophee(3))["id"], 3);
    // An id without a trophy gives an empty result, not an error.
    EXPECT_FALSE(content.trophee(999));
}

// The texts in each language the app offers: a code the content lacks gets the fallback language, as the
// interface's translations do, and a content without the fallback its first language.
TEST(GameContentTest, TextsAndDeckNamesComeInTheLanguageOfTheCode) {
    const GameContent content = GameContent::read(contentFolder());
    EXPECT_EQ(content.languages(), (std::vector<std::string>{"fr", "us"}));
    struct Case {
        const char* code;
        const char* language;
        const char* ability; // text 2001
        const char* deck;    // deck 1, and its first competence
        const char* competence;
        const char* computer;
    };
    // "de" and the empty code are not offered, so both rows expect exactly the values of "us", the
    // fallback.
    for (const Case& c : {Case{"us", "us", "Free strike", "The Blades", "Heal", "Computer"},
                          Case{"fr", "fr", "Coup franc", "Les Lames", "Soin", "IA"},
                          Case{"de", "us", "Free strike", "The Blades", "Heal", "Computer"},
                          Case{"", "us", "Free strike", "The Blades", "Heal", "Computer"}}) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(content.language(c.code), c.language);
        EXPECT_EQ(content.textes(c.code)["2001"], c.ability);
        EXPECT_EQ(content.decks(c.code)["1"]["nom"], c.deck);
        EXPECT_EQ(content.decks(c.code)["1"]["competences"][0]["nom"], c.competence);
        EXPECT_EQ(content.text(GameContent::kComputerNameText, c.code), c.computer);
        // No text may be dropped on the way: each code yields as many texts as "fr" does.
        EXPECT_EQ(content.textes(c.code).size(), content.textes("fr").size());
    }
    // Without a code decks() gives the records as they are stored, with "id_nom". The name is
    // filled in by the variant that takes a code.
    EXPECT_FALSE(content.decks().at("1").contains("nom")) << "the content names decks by text id";

    json files = contentFiles();
    // A list with one record, which leaves French as the single language offered.
    files["defines.json"]["LANGUES"] = {{{"code", "fr"}, {"langToLoad", "fr"}}};
    for (auto& [id, text] : files["textes.json"].items()) {
        // The texts have to shrink along with LANGUES, because fromJson refuses a text in a
        // language that the define does not list.
        text.erase("us");
    }
    const GameContent french = GameContent::fromJson(files);
    // "us" is both the code asked for and the fallback, and the content has neither, so its first
    // language answers.
    EXPECT_EQ(french.language("us"), "fr");
    EXPECT_EQ(french.textes("us")["2001"], "Coup franc");
}

// A duel's gains and league points are content: won, lost and drawn, any other result counting as a draw.
TEST(GameContentTest, DuelGainsComeFromTheDefinesByResult) {
    json files = contentFiles();
    // The nine numbers all differ, so a swapped row or field would show in the checks. The rows
    // stand in the order won, lost, drawn.
    files["defines.json"]["GAINS_COMBAT"] = {{{"cash", 7}, {"xp", 8}, {"points_ligue", 9}},
                                             {{"cash", 1}, {"xp", 2}, {"points_ligue", 0}},
                                             {{"cash", 4}, {"xp", 5}, {"points_ligue", 6}}};
    const GameContent content = GameContent::fromJson(files);
    struct Case {
        int result;
        std::int64_t cash, xp, points;
    };
    // Results 0, 1 and 2 pick the row of that index. -1 and 3 lie outside the list and take the
    // drawn row, 4, 5 and 6.
    for (const Case& c : {Case{0, 7, 8, 9}, Case{1, 1, 2, 0}, Case{2, 4, 5, 6}, Case{-1, 4, 5, 6}, Case{3, 4, 5, 6}}) {
        const auto& gains = content.duelGains(c.result);
        EXPECT_EQ(gains.cash, c.cash) << c.result;
        EXPECT_EQ(gains.xp, c.xp) << c.result;
        EXPECT_EQ(gains.leaguePoints, c.points) << c.result;
    }
}

TEST(GameContentTest, BadContentIsRefusedNamingTheFileAndThePlace) {
    struct Case {
        // A part of the message, not necessarily all of it: it is searched for in the error text.
        const char* expected;
        std::function<void(json&)> spoil;
    };
    // Each case makes one change to content that is valid before it, so the error can be traced to
    // that change. Numbers are tried just past their limits: niveau 4 for 1 to 3, a dice face 5
    // for 0 to 4, promo 100 for 1 to 99. Key "01" is refused because it is not the plain form of a
    // number, which would let two keys mean the same text.
    const std::vector<Case> cases = {
        {"cartes.json: top: the file is missing", [](json& f) { f.erase("cartes.json"); }},
        {"cartes.json: entry \"1\": the key must be the record's \"id\"",
         [](json& f) { f["cartes.json"]["1"]["id"] = 2; }},
        {"cartes.json: card 1: \"niveau\" must be a whole number from 1 to 3",
         [](json& f) { f["cartes.json"]["1"]["niveau"] = 4; }},
        {"cartes.json: card 1, ability 0: names no ability of capas.json",
         [](json& f) { f["cartes.json"]["1"]["capacites"][0]["id"] = 999; }},
        {"cartes.json: card 1, ability 0: a dice face is a whole number from 0 to 4",
         [](json& f) { f["cartes.json"]["1"]["capacites"][0]["activation"] = {5}; }},
        {"cartes.json: card 1: \"rang\" must name a rank", [](json& f) { f["cartes.json"]["1"]["rang"] = "rang1"; }},
        {"decks.json: deck 1: \"cards\" names a card that cartes.json lacks",
         [](json& f) { f["decks.json"]["1"]["cards"] = {12345}; }},
        {"boosters.json: booster 2: \"promo\" must be a whole number from 1 to 99",
         [](json& f) { f["boosters.json"][2]["promo"] = 100; }},
        {"trophees.json: element 1: repeats an id", [](json& f) { f["trophees.json"][1]["id"] = 1; }},
        {"trophees.json: trophy 0: \"target\" must be a whole number",
         [](json& f) { f["trophees.json"][0]["target"] = -1; }},
        {"trophees.json: trophy 0: \"id_nom\" 999999 names no text",
         [](json& f) { f["trophees.json"][0]["id_nom"] = 999999; }},
        {"textes.json: entry \"01\": the key must be a text id", [](json& f) { f["textes.json"]["01"] = "x"; }},
        // Every text in every language the app offers, and only those.
        {"textes.json: entry \"2001\": lacks the language \"us\"",
         [](json& f) { f["textes.json"]["2001"].erase("us"); }},
        {"textes.json: entry \"2001\": must be a record of language to text",
         [](json& f) { f["textes.json"]["2001"] = "Coup franc"; }},
        {"textes.json: entry \"2001\": the \"fr\" text must be a text",
         [](json& f) { f["textes.json"]["2001"]["fr"] = 3; }},
        {"textes.json: entry \"2001\": \"de\" is not a language of the define LANGUES",
         [](json& f) { f["textes.json"]["2001"]["de"] = "Freistoss"; }},
        {"textes.json: entry \"1001\": lacks the language \"de\"",
         [](json& f) {
             // Offering one more language makes the existing texts incomplete, so the error comes
             // from textes.json although defines.json was changed.
             f["defines.json"]["LANGUES"].push_back({{"code", "de"}, {"langToLoad", "de"}});
         }},
        {"defines.json: LANGUES: must list the languages the app offers",
         [](json& f) { f["defines.json"].erase("LANGUES"); }},
        {"defines.json: LANGUES: must list the languages the app offers",
         [](json& f) {
             // The code is new, but the record repeats the langToLoad "fr" that the list already
             // has.
             f["defines.json"]["LANGUES"].push_back({{"code", "fr2"}, {"langToLoad", "fr"}});
         }},
        {"defines.json: LANGUES: must list the languages the app offers",
         [](json& f) { f["defines.json"]["LANGUES"][0]["langToLoad"] = "FR"; }},
        {"textes.json: top: text 7001, the computer opponent's name, is missing",
         [](json& f) { f["textes.json"].erase("7001"); }},
        {"decks.json: deck 1: \"nom\" would be in one language only: name it by \"id_nom\"",
         [](json& f) { f["decks.json"]["1"]["nom"] = "Les Lames"; }},
        {"decks.json: deck 1, competence 0: \"nom\" would be in one language only",
         [](json& f) { f["decks.json"]["1"]["competences"][0]["nom"] = "Soin"; }},
        {"decks.json: deck 1: \"id_nom\" 999999 names no text",
         [](json& f) { f["decks.json"]["1"]["id_nom"] = 999999; }},
        {"defines.json: top: must be a record", [](json& f) { f["defines.json"] = json::array(); }},
        {"ligues.json: top: must be a list of records", [](json& f) { f["ligues.json"] = json::object(); }},
        {"cartes.json: card 3: \"debloque_cartes\" names a card that cartes.json lacks",
         [](json& f) { f["cartes.json"]["3"]["debloque_cartes"] = {99999}; }},
        {"capas.json: ability 1: \"type\" must be degat", [](json& f) { f["capas.json"]["1"]["type"] = "magie"; }},
        {"capas.json: ability 1: \"cible\" must be adversaire or soi",
         [](json& f) { f["capas.json"]["1"]["cible"] = "tous"; }},
        {"decks.json: deck 1, competence 0: \"id_capa\" names no ability",
         [](json& f) { f["decks.json"]["1"]["competences"][0]["id_capa"] = 999; }},
        {"decks.json: deck 1: an owned deck holds one card of rank 3",
         [](json& f) { f["decks.json"]["1"]["cards"][0] = f["decks.json"]["1"]["cards"][1]; }},
        {"defines.json: GAINS_COMBAT: must list the gains of a won, a lost and a drawn duel",
         [](json& f) { f["defines.json"].erase("GAINS_COMBAT"); }},
        {"defines.json: GAINS_COMBAT: must list the gains of a won, a lost and a drawn duel",
         [](json& f) { f["defines.json"]["GAINS_COMBAT"].erase(2); }},
        {"defines.json: GAINS_COMBAT 1: \"points_ligue\" must be a whole number from 0 to 1000000",
         [](json& f) { f["defines.json"]["GAINS_COMBAT"][1]["points_ligue"] = -5; }},
        {"defines.json: JOUEUR_XP_NIVEAUX: must list whole numbers rising from 0",
         [](json& f) {
             // The second 100 is not above the first, and equal steps do not count as rising.
             f["defines.json"]["JOUEUR_XP_NIVEAUX"] = {0, 100, 100};
         }},
        {"defines.json: JOUEUR_XP_NIVEAUX: must list whole numbers rising from 0",
         [](json& f) {
             // These numbers do rise, but they start at 10 and not at 0.
             f["defines.json"]["JOUEUR_XP_NIVEAUX"] = {10, 100};
         }},
        {"emotes.json: entry \"2\": must be a record whose \"id\"", [](json& f) { f["emotes.json"]["2"]["id"] = 1; }},
        {"emotes.json: entry \"1\": \"sound\" must be a text", [](json& f) { f["emotes.json"]["1"]["sound"] = 3; }},
        {"emotes.json: entry \"1\": \"version\" is missing", [](json& f) { f["emotes.json"]["1"].erase("version"); }},
    };
    for (const Case& c : cases) {
        // Read again for each case, so that the damage done by one does not reach the next.
        json files = contentFiles();
        c.spoil(files);
        try {
            GameContent::fromJson(files);
            // Reached when the spoiled content was accepted. The failure names the case and the
            // loop continues.
            ADD_FAILURE() << "accepted: " << c.expected;
        } catch (const GameContent::Error& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
    }
    // Broken JSON and a folder that does not exist must surface as GameContent::Error too, so a
    // caller has one type to catch and not the JSON library's own exceptions.
    EXPECT_THROW(GameContent::fromText("[1"), GameContent::Error);
    EXPECT_THROW(GameContent::read(contentFolder() / "missing"), GameContent::Error);
}

} // namespace
} // namespace content
