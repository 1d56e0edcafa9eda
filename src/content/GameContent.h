#pragma once

#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace content {

// The game's content (cards, abilities, decks, boosters, trophies, leagues, reference items, texts and server
// constants): JSON files of our own in one folder (assets/content), read by the stand-in and by whatever else serves
// the game. Everything is checked as it is read, so a handler never meets a malformed record:
//
//     GameContent content = GameContent::read(folder);   // throws GameContent::Error naming file and place
//     content.trophee(3)                                // the trophy record, or nothing
//
// Each card's abilities gain the "script_effet" texts of the ability they name, and the card groups by grade
// ("groupes") are made from the cards' "groupe" and "niveau", so no fact is written twice.
//
// Every text a player reads is in textes.json, by number, in each language the app offers (the "langToLoad" codes
// of the define "LANGUES"): {"2001": {"fr": "Coup franc", "us": "Free strike"}}. A text that lacks one of them is
// refused. Records name their texts by id ("id_nom"); what the app reads as a text itself (a deck's and a
// competence's "nom") is written in for each language.
class GameContent {
public:
    class Error : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    // The files, each holding one JSON value.
    static constexpr const char* kFiles[] = {"cartes.json",   "capas.json",  "decks.json",     "boosters.json",
                                             "trophees.json", "ligues.json", "aggregats.json", "textes.json",
                                             "defines.json",  "emotes.json"};

    static GameContent read(const std::filesystem::path& folder);
    // A JSON object of file name to that file's value: the checks of read without the files.
    static GameContent fromJson(const nlohmann::json& files);
    // The same from JSON text (the entry point for fuzzing).
    static GameContent fromText(std::string_view text);

    // "cartes": card id (as text) to card record.
    const nlohmann::json& cartes() const { return cartes_; }
    // "groupes": group id to grade (1, 2, 3) to the card ids, ascending.
    const nlohmann::json& groupes() const { return groupes_; }
    const nlohmann::json& capas() const { return capas_; }
    // The decks as the content writes them, named by text id (for the app, see decks(code)).
    const nlohmann::json& decks() const { return decks_; }
    const nlohmann::json& boosters() const { return boosters_; }
    const nlohmann::json& trophees() const { return trophees_; }
    const nlohmann::json& ligues() const { return ligues_; }
    const nlohmann::json& aggregats() const { return aggregats_; }
    const nlohmann::json& defines() const { return defines_; }
    // The emotes (file "emotes.json", optional): id -> {"id", "slug", "delai" (cool-down, ms), "defaut" (owned by
    // every player), "url" (the picture under the image root), "version", "sound"}; empty without the file.
    const nlohmann::json& emotes() const { return emotes_; }

    std::optional<nlohmann::json> trophee(std::int64_t id) const;

    // The language the interface falls back to for a code it has no texts for; the content's texts do the same.
    static constexpr const char* kFallbackLanguage = "us";
    // The texts of the computer opponent's name and of the word a guest's suggested nickname starts with.
    static constexpr std::int64_t kComputerNameText = 7001;
    static constexpr std::int64_t kGuestNameText = 7002;
    // Two or three lower-case letters, the form of the app's language codes.
    static bool isLanguageCode(std::string_view code);
    // The languages of the texts, in the define's order.
    const std::vector<std::string>& languages() const { return languages_; }
    // The content's language for a language code: the code's own, else the fallback language, else the first.
    const std::string& language(std::string_view code) const;
    // "textes" in the language of the code (see language): text id to text.
    const nlohmann::json& textes(std::string_view code) const;
    // The decks as the app reads them in the language of the code: "nom" written in, in each competence too.
    const nlohmann::json& decks(std::string_view code) const;
    // The text of that id (one of the k...Text above) in the language of the code.
    std::string text(std::int64_t id, std::string_view code) const;

    // What a finished duel brings its player, by result (0 won, 1 lost, 2 draw): the define "GAINS_COMBAT".
    struct DuelGains {
        std::int64_t cash = 0;
        std::int64_t xp = 0;
        std::int64_t leaguePoints = 0;
    };
    static constexpr std::int64_t kMaxDuelGain = 1000000;
    const DuelGains& duelGains(int result) const;

private:
    GameContent() = default;

    nlohmann::json emotes_ = nlohmann::json::object();
    nlohmann::json cartes_;
    nlohmann::json groupes_;
    nlohmann::json capas_;
    nlohmann::json decks_;
    nlohmann::json boosters_;
    nlohmann::json trophees_;
    nlohmann::json ligues_;
    nlohmann::json aggregats_;
    nlohmann::json textes_;
    nlohmann::json defines_;
    std::map<std::int64_t, std::size_t> tropheeIndex_;
    std::vector<std::string> languages_;
    struct Localized {
        nlohmann::json textes = nlohmann::json::object();
        nlohmann::json decks = nlohmann::json::object();
    };
    std::map<std::string, Localized, std::less<>> localized_;
    std::array<DuelGains, 3> duelGains_{};
};

} // namespace content
