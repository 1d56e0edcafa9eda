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

namespace standin {

// The game's content (cards, abilities, decks, boosters, trophies, leagues, reference items, texts and server
// constants): JSON files of our own in one folder (assets/content), read by the stand-in and by whatever else serves
// the game. Everything is checked as it is read, so a handler never meets a malformed record:
//
//     GameContent content = GameContent::read(folder);   // throws GameContent::Error naming file and place
//     content.trophee(3)                                // the trophy record, or nothing
//
// Each card's abilities gain the "script_effet" texts of the ability they name, and the card groups by grade
// ("groupes") are made from the cards' "groupe" and "niveau", so no fact is written twice.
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
    const nlohmann::json& decks() const { return decks_; }
    const nlohmann::json& boosters() const { return boosters_; }
    const nlohmann::json& trophees() const { return trophees_; }
    const nlohmann::json& ligues() const { return ligues_; }
    const nlohmann::json& aggregats() const { return aggregats_; }
    const nlohmann::json& textes() const { return textes_; }
    const nlohmann::json& defines() const { return defines_; }
    // The emotes (file "emotes.json", optional): id -> {"id", "slug", "delai" (cool-down, ms), "defaut" (owned by
    // every player), "url" (the picture under the image root), "version", "sound"}; empty without the file.
    const nlohmann::json& emotes() const { return emotes_; }

    std::optional<nlohmann::json> trophee(std::int64_t id) const;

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
    std::array<DuelGains, 3> duelGains_{};
};

} // namespace standin
