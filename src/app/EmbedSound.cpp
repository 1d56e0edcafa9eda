/*
 * Maps sound ids to asset classes through a fixed table of ids and file names. The constructor
 * walks that table once and fills a map, which find then only reads. The folder comes from the
 * settings or from the data folder search.
 */
#include "app/EmbedSound.h"

#include "app/assets/SoundAssetClass.h"
#include "platform/core/Settings.h"
#include "platform/storage/DataFolder.h"

namespace app {

namespace {

// The id is what find looks up and the file is what gets loaded; they may differ by more than the
// underscore, as "_ameliorations_arena" shows.
constexpr EmbedSound::Entry kEntries[] = {
    {"_punch_arena", "punch_arena"},
    {"_malus_arena", "malus_arena"},
    {"_bouclier_absorb_arena", "bouclier_absorb_arena"},
    {"_bonus_arena", "bonus_arena"},
    {"_epee_arena", "epee_arena"},
    {"_ameliorations_arena", "bonus_arena"},
    {"_des_block", "des_block"},
    {"_miss", "miss"},
    {"_success", "success"},
    {"_des_melange", "des_melange"},
    {"_youloose", "youloose"},
    {"_youwin", "youwin"},
    {"_activation_des", "activation_des"},
    {"_clic_relancer", "clic_relancer"},
    {"_force", "force"},
    {"_whip_1_joueur_gauche", "whip_1_joueur_gauche"},
    {"_whip_2_joueur_gauche", "whip_2_joueur_gauche"},
    {"_aahh", "aahh"},
    {"_qv", "qv"},
    {"_hehe", "hehe"},
    {"_hihi", "hihi"},
    {"_thanks", "thanks"},
    {"_why", "why"},
    {"_apparition_carte", "apparition_carte"},
    {"_boxes", "boxes"},
    {"_clic", "clic"},
    {"_clic_moins", "clic_moins"},
    {"_close_menu", "close_menu"},
    {"_door_open_close", "door_open_close"},
    {"_double_pop_up_in", "double_pop_up_in"},
    {"_double_pop_up_out", "double_pop_up_out"},
    {"_gain", "gain"},
    {"_moins_plus_1", "moins_plus_1"},
    {"_open_menu", "open_menu"},
    {"_volets_up_down", "volets_up_down"},
    {"_music_menu1", "music_menu1"},
    {"_fight_theme1", "fight_theme1"},
};

} // namespace

std::span<const EmbedSound::Entry> EmbedSound::entries() {
    return kEntries;
}

std::filesystem::path EmbedSound::defaultFolder() {
    std::string configured = platform::Settings::instance().getString("sounds.folder");
    // An empty setting counts as none and falls through to the search.
    if (!configured.empty()) {
        return configured;
    }
    return platform::DataFolder::find("sounds");
}

EmbedSound::EmbedSound(const std::filesystem::path& folder) {
    // Entries that share an audio file share its class, so it is decoded once.
    std::map<std::string, std::shared_ptr<const AssetClass>> byFile;
    for (const auto& e : kEntries) {
        // The reference points into the map, and a new file name starts as null. "_bonus_arena"
        // therefore creates the class for "bonus_arena", and "_ameliorations_arena" later finds it
        // set and reuses it.
        auto& cls = byFile[e.file];
        if (!cls) {
            cls = std::make_shared<SoundAssetClass>(e.file, folder / (std::string(e.file) + ".ogg"));
        }
        // emplace keeps the first class if an id were listed twice.
        classes_.emplace(e.id, cls);
    }
}

EmbedSound::~EmbedSound() = default;

std::shared_ptr<const AssetClass> EmbedSound::find(std::string_view name) const {
    // The map's transparent comparator lets a string_view be looked up without building a string.
    // The match is exact: "_miss" is found, "miss" gives null.
    auto it = classes_.find(name);
    return it != classes_.end() ? it->second : nullptr;
}

} // namespace app
