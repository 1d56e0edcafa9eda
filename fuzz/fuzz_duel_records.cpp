// The duel's server records as the duel client takes them in: decoded JSON of any shape as anim lists for the
// sequencer (with a screen host that records what it is asked), as match results, as emote tables and as the
// fields the dice phase and the fight read.
#include "app/gui/emotes/Emote.h"
#include "app/gui/emotes/EmoteChooser.h"
#include "app/gui/game/GameAnim.h"
#include "app/gui/game/GameAnimMcMgr.h"
#include "app/gui/game/GameMatchResult.h"
#include "app/gui/game/GameRecord.h"
#include "app/gui/game/IGameAnimHost.h"
#include "platform/core/JsonText.h"
#include "platform/display/Sprite.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

// Takes the place of the duel screen. Each callback folds its arguments into one tally, so the
// values the sequencer hands over are really read.
class Host : public app::IGameAnimHost {
public:
    void displayRoundSequence(const nlohmann::json& args) override { calls += args.size(); }
    void displayRoundResult(const nlohmann::json& anim) override {
        calls += static_cast<std::size_t>(app::GameRecord::intOr(anim, "scoreUser", 0) != 0);
    }
    void displayMatchResult(const nlohmann::json& anim) override {
        for (const char* deck : {"deckUser", "deckOpp"}) {
            // The order matters: contains comes before the const operator[], which must not be
            // used with a missing key.
            if (anim.is_object() && anim.contains(deck) && anim[deck].is_array()) {
                for (const auto& card : anim[deck]) {
                    // Cards are passed on unchecked, so outcomeOf meets entries of any JSON type.
                    calls += static_cast<std::size_t>(app::GameMatchResult::outcomeOf(card));
                }
            }
        }
    }
    void setScore(int userId, int value) override { calls += static_cast<std::size_t>(userId == value); }
    void setRelance(int value) override { calls += static_cast<std::size_t>(value > 0); }
    std::size_t calls = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto value = platform::JsonText::tryDecode(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!value) {
        return 0;
    }
    const nlohmann::json& record = *value;
    // Falls back to the whole record when the name is missing, so an input such as [1, 2] still
    // reaches every reader, while {"emotes": []} gives the emote table its own list and the
    // sequencer the full object.
    auto part = [&](const char* name) { return record.is_object() && record.contains(name) ? record[name] : record; };

    // Declared before the sequencer that is given it, so it is destroyed after it.
    Host host;
    auto screen = std::make_shared<platform::Sprite>();
    auto sequencer = std::make_shared<app::GameAnim>(screen, host);
    sequencer->addAnims(part("anim_list"));
    sequencer->addSequence(record);
    // At most 64 frames, since an anim list from the input may run for long; stopSequence then
    // cuts off what is left.
    for (int frame = 0; frame < 64 && !sequencer->idle(); ++frame) {
        sequencer->onFrame();
    }
    sequencer->stopSequence();
    // Static state outlives a run and one process takes many inputs, so it is reset to keep a
    // failure tied to its own input.
    app::GameAnimMcMgr::resetForTesting();

    app::EmoteChooser::setEmotesList(part("emotes"));
    for (const auto& [id, emote] : app::EmoteChooser::emotesById()) {
        app::EmoteChooser::owned(emote);
        app::Emote::pictureUrl(emote);
    }
    // The emote table is static too, so this input's list is replaced before the next run.
    app::EmoteChooser::setEmotesList(nullptr);

    for (const char* key : {"nb_retry", "stack_try", "user_nb_dice", "id_emote", "delay", "value", "time"}) {
        app::GameRecord::intOf(record, key);
        app::GameRecord::truthy(record, key);
        app::GameRecord::textOf(record, key);
    }
    return 0;
}
