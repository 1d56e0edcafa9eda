#pragma once

#include "ondrel/containers/UIVGroup.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace platform {
class MovieClip;
}

namespace app {

// The daily bonus: today's reward, tomorrow's and a window of five days of the series (the art "popupDGR"), and
// the claim through the application object's shared action button. The server decides the rewards.
class DailyBonus : public ondrel::UIVGroup {
public:
    static constexpr const char* ACTION_GET = "DailyBonus_get";
    static constexpr int kSlots = 5;

    // The server time (Unix seconds) from which the bonus is asked for again; NaN until a daily record gave one.
    static double nextCheckTimestamp;

    // Takes a daily record's "next_check" when it is present and not 0.
    static void takeNextCheck(const nlohmann::json& daily);
    static void resetForTesting();

    // The crystals the claim adds: today's "daily" and "bonus" of type "cash".
    struct CompiledRewards {
        std::uint32_t sumCash = 0;
        static CompiledRewards of(const nlohmann::json& daily);
    };

    // One slot of the window as shown: its day, its frame ("" for the first: a day to come) and amount.
    struct Slot {
        std::int64_t day = 0;
        std::string frame;
        std::int64_t amount = 0;
    };

    // `onDone` runs after a claim (or with the alert of a refused one).
    DailyBonus(nlohmann::json daily, std::function<void(const nlohmann::json&)> onDone);
    ~DailyBonus() override;

    static void registerClass(platform::ClassRegistry& registry);

    // The first day of the window and the five slots of a daily block.
    static std::int64_t firstDay(std::int64_t consecutiveDays);
    static Slot slotOf(const nlohmann::json& daily, std::int64_t day);
    static std::int64_t todayAmount(const nlohmann::json& daily);
    static std::int64_t tomorrowAmount(const nlohmann::json& daily);

    void claim();
    const CompiledRewards& compiled() const { return compiled_; }
    const std::shared_ptr<platform::MovieClip>& clip() const { return clip_; }

private:
    void build();
    // The shared action button, shown, claims on a tap.
    void armClaim();

    nlohmann::json daily_;
    std::function<void(const nlohmann::json&)> onDone_;
    CompiledRewards compiled_;
    std::shared_ptr<platform::MovieClip> clip_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    // Set by the first answer of any claim of this screen.
    std::shared_ptr<bool> answered_ = std::make_shared<bool>(false);
    std::uint64_t claims_ = 0;
};

} // namespace app
