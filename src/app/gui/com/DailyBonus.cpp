/*
 * Shows the daily reward popup and claims the reward from the gateway. The constructor completes
 * the reward list, then build() fills the art from the static helpers, works out the cash to
 * credit and arms the action button. A click runs claim(), which hides the button, sends the
 * request and, on success, credits the cash before it runs the completion. Three members keep late
 * callbacks in order: alive_ tells whether the screen still exists, answered_ lets only the first
 * answer count, and claims_ numbers the tries.
 */
#include "app/gui/com/DailyBonus.h"
#include "app/Globals.h"
#include "app/Vandro.h"
#include "app/core/VandroGateway.h"
#include "app/gui/common/BtnAction.h"
#include "app/gui/common/WidgetArt.h"
#include "app/gui/player/PlayerInfos.h"
#include "framework/core/LogMgr.h"
#include "framework/events/ListenerMgr.h"
#include "framework/i18n/Translator.h"
#include "ondrel/controls/UIFTEText.h"
#include "platform/core/JsonText.h"
#include "platform/display/MovieClip.h"
#include "platform/events/MouseEvent.h"
#include "platform/reflect/ClassRegistry.h"
#include "platform/text/TextField.h"
#include "platform/tween/Tween.h"

#include <algorithm>
#include <limits>

namespace app {
namespace {

using json = nlohmann::json;

// Anything but a number reads as 0, a numeric string included.
std::int64_t intOf(const json& record, const char* key) {
    if (!record.is_object()) {
        return 0;
    }
    auto it = record.find(key);
    if (it == record.end() || !it->is_number()) {
        return 0;
    }
    return platform::JsonText::whole<std::int64_t>(*it);
}

// Returns a reference into the record, valid as long as the record is, or to a static null.
// Lookups can therefore be chained through missing members without a test at each step.
const json& memberOf(const json& record, const char* key) {
    static const json none;
    if (!record.is_object()) {
        return none;
    }
    auto it = record.find(key);
    return it == record.end() ? none : *it;
}

// The reward entry of a day (from 1): a day without an entry takes the fifth.
json rewardOf(const json& daily, std::int64_t day) {
    const json& rewards = memberOf(daily, "dailyRewards");
    if (!rewards.is_array()) {
        return json();
    }
    // Day 1 is index 0, and a day below 1 is read as day 1 rather than wrapping to a huge index.
    const auto index = static_cast<std::size_t>(std::max<std::int64_t>(day - 1, 0));
    if (index < rewards.size() && !rewards[index].is_null()) {
        return rewards[index];
    }
    // With five entries, day 8 (index 7) gets the fifth. A list shorter than five has no such
    // fallback and gives null, whose amount reads as 0.
    return rewards.size() > 4 ? rewards[4] : json();
}

// The raw pointer is still owned by its parent. A null parent gives null, so calls can be nested.
platform::DisplayObject* childOf(platform::DisplayObject* parent, const char* name) {
    auto* container = parent ? parent->asContainer() : nullptr;
    return container ? container->getChildByName(name).get() : nullptr;
}

// The art's texts are toolkit labels once converted, plain text fields otherwise.
void setText(platform::DisplayObject* shown, const std::string& text) {
    // Both casts and childOf accept null, so a text missing from the art is simply not set. For
    // another container the call repeats on its child "txt".
    if (auto* label = dynamic_cast<ondrel::UIFTEText*>(shown)) {
        label->setText(text);
    } else if (auto* field = dynamic_cast<platform::TextField*>(shown)) {
        field->setText(text);
    } else if (auto* inner = childOf(shown, "txt")) {
        setText(inner, text);
    }
}

// Multiplies the current scale, so a second call on the same object would shrink it again.
void shrink(platform::DisplayObject* shown, double factor, double down) {
    if (shown) {
        shown->setScaleX(shown->scaleX() * factor);
        shown->setScaleY(shown->scaleY() * factor);
        shown->setY(shown->y() + down);
    }
}

} // namespace

// NaN means that no time has been received yet. It compares unequal even to itself, so it has to
// be tested with std::isnan.
double DailyBonus::nextCheckTimestamp = std::numeric_limits<double>::quiet_NaN();

// A missing, non-numeric or zero "next_check" leaves the earlier time in place.
void DailyBonus::takeNextCheck(const nlohmann::json& daily) {
    if (!daily.is_object()) {
        return;
    }
    auto it = daily.find("next_check");
    if (it == daily.end() || !it->is_number()) {
        return;
    }
    const double value = it->get<double>();
    if (value != 0) {
        nextCheckTimestamp = value;
    }
}

void DailyBonus::resetForTesting() {
    nextCheckTimestamp = std::numeric_limits<double>::quiet_NaN();
}

// Adds up only the rewards of type "cash": 50 cash for the day with a bonus of 20 cash gives 70,
// but a bonus of another type leaves 50.
DailyBonus::CompiledRewards DailyBonus::CompiledRewards::of(const nlohmann::json& daily) {
    std::int64_t sum = 0;
    for (const char* key : {"daily", "bonus"}) {
        const json& reward = memberOf(daily, key);
        if (memberOf(reward, "type") == "cash") {
            sum += intOf(reward, "amount");
        }
    }
    CompiledRewards compiled;
    // Clamped before the cast, since a negative sum would turn into a huge unsigned amount.
    compiled.sumCash = static_cast<std::uint32_t>(std::clamp<std::int64_t>(sum, 0, 0xFFFFFFFF));
    return compiled;
}

// From the third day in a row on, today stands in the third slot: 5 days start at day 3. Below
// that the slots start at day 1.
std::int64_t DailyBonus::firstDay(std::int64_t consecutiveDays) {
    return consecutiveDays < 3 ? 1 : consecutiveDays - 2;
}

// A fifth day still to come gets its own frame, a day already reached the validated one, and
// another day to come keeps the default, which build() shows as frame 1. The amount of each fifth
// day includes "bonus5": an entry of 30 with a bonus of 100 shows 130.
DailyBonus::Slot DailyBonus::slotOf(const nlohmann::json& daily, std::int64_t day) {
    const std::int64_t consecutive = intOf(daily, "consecutive_days");
    Slot slot;
    slot.day = day;
    if (day % 5 == 0 && day > consecutive) {
        slot.frame = "dernier_slot";
    } else if (day <= consecutive) {
        slot.frame = "slot_valide";
    }
    slot.amount =
        intOf(rewardOf(daily, day), "amount") + (day % 5 == 0 ? intOf(memberOf(daily, "bonus5"), "amount") : 0);
    return slot;
}

// Adds both amounts whatever their type, unlike CompiledRewards, which counts cash alone.
std::int64_t DailyBonus::todayAmount(const nlohmann::json& daily) {
    return intOf(memberOf(daily, "daily"), "amount") + intOf(memberOf(daily, "bonus"), "amount");
}

std::int64_t DailyBonus::tomorrowAmount(const nlohmann::json& daily) {
    const std::int64_t consecutive = intOf(daily, "consecutive_days");
    // The entry at index "consecutive_days" is tomorrow's (day consecutive + 1).
    return intOf(rewardOf(daily, consecutive + 1), "amount") +
           ((consecutive + 1) % 5 == 0 ? intOf(memberOf(daily, "bonus5"), "amount") : 0);
}

DailyBonus::DailyBonus(nlohmann::json daily, std::function<void(const nlohmann::json&)> onDone)
    : daily_(std::move(daily)), onDone_(std::move(onDone)) {
    registerClass(platform::ClassRegistry::instance());
    setName("dailyBonus");
    // The missing entries are written into the list, as the window reads them.
    if (daily_.is_object() && daily_.contains("dailyRewards") && daily_["dailyRewards"].is_array()) {
        json& rewards = daily_["dailyRewards"];
        // The count of days in a row is also tomorrow's index, as the list starts at 0 for day 1.
        const auto tomorrow = static_cast<std::size_t>(std::max<std::int64_t>(intOf(daily_, "consecutive_days"), 0));
        if (rewards.size() > 4 && (tomorrow >= rewards.size() || rewards[tomorrow].is_null())) {
            // Padded with nulls up to tomorrow's index. With 5 entries and 7 days in a row,
            // indexes 5 to 7 are added and only 7 gets a copy of the fifth; rewardOf reads the
            // other nulls as the fifth anyway.
            while (rewards.size() <= tomorrow) {
                rewards.push_back(nullptr);
            }
            rewards[tomorrow] = rewards[4];
        }
    }
    build();
}

// The click and timer callbacks hold alive_ weakly and test only whether it still locks, which
// fails once this object's members are gone.
DailyBonus::~DailyBonus() {
    *alive_ = false;
}

// Can be called for each instance, since a class already registered returns at once. The parent is
// registered first because the definition refers to it.
void DailyBonus::registerClass(platform::ClassRegistry& registry) {
    if (registry.find("app.gui.com::DailyBonus") != nullptr) {
        return;
    }
    ondrel::UIVGroup::registerClass(registry);
    registry.define<DailyBonus, ondrel::UIVGroup>("app.gui.com::DailyBonus");
}

void DailyBonus::build() {
    clip_ = WidgetArt::clip("popupDGR");
    clip_->setMouseEnabled(false);
    clip_->setMouseChildren(false);
    setWidth(clip_->width());
    setHeight(clip_->height());
    addChild(clip_);

    using framework::Translator;
    setText(childOf(clip_.get(), "txt_titre"), Translator::tr("_DAILY_BONUS_TITRE", "BONUS DU JOUR*"));
    setText(childOf(clip_.get(), "txt_crystaux"), std::to_string(todayAmount(daily_)));
    setText(childOf(clip_.get(), "txt"), Translator::tr("_DAILY_BONUS_REVIENS", "REVIENS ET GAGNE*"));
    setText(childOf(clip_.get(), "txt_crystaux_demain"), std::to_string(tomorrowAmount(daily_)));

    // An unset language compares unequal to "ru", so the texts then keep their size.
    const bool russian = Globals::app && Globals::app->lang() == std::optional<std::string>("ru");
    const std::int64_t first = firstDay(intOf(daily_, "consecutive_days"));
    for (int k = 1; k <= kSlots; ++k) {
        auto* shown = childOf(clip_.get(), ("slot" + std::to_string(k)).c_str());
        auto* slotClip = dynamic_cast<platform::MovieClip*>(shown);
        if (!slotClip) {
            continue;
        }
        // With 5 days in a row first is 3, so slot1 shows day 3 and slot3 shows day 5, today.
        const Slot slot = slotOf(daily_, first + k - 1);
        if (slot.frame.empty()) {
            slotClip->gotoAndStop(1);
        } else {
            slotClip->gotoAndStop(slot.frame);
        }
        // Looked up after the frame change, because a frame can bring its own children.
        setText(childOf(slotClip, "txt_jour"),
                Translator::tr("_DAILY_BONUS_JOURS", "JOUR {0}*", std::to_string(slot.day)));
        setText(childOf(slotClip, "txt_crystaux"), std::to_string(slot.amount));
        if (russian) {
            shrink(childOf(slotClip, "txt_jour"), 0.8, 2);
        }
    }
    if (russian) {
        shrink(childOf(clip_.get(), "txt_titre"), 0.8, 4);
        shrink(childOf(clip_.get(), "txt_crystaux"), 0.7, 4);
        shrink(childOf(clip_.get(), "txt_crystaux_demain"), 0.7, 4);
        shrink(childOf(clip_.get(), "txt"), 0.6, 4);
    }

    // Worked out before the button is armed, so that a claim finds its amount ready.
    compiled_ = CompiledRewards::of(daily_);
    armClaim();
}

// Runs from build() and again when a claim has gone unanswered. Without the app, or when it gives
// no button, nothing is armed.
void DailyBonus::armClaim() {
    using framework::Translator;
    if (!Globals::app) {
        return;
    }
    if (auto button = Globals::app->activeBtnAction(Translator::tr("_OBTENIR_RECOMPENSE", "OBTENIR RECOMPENSE*"))) {
        button->setMouseEnabled(true);
        button->setMouseChildren(false);
        std::weak_ptr<bool> alive = alive_;
        framework::ListenerMgr::addListener(button, platform::MouseEvent::CLICK,
                                            platform::Listener(platform::ListenerKey::unique(),
                                                               [this, alive](platform::Event&) {
                                                                   // The button comes from the app and can outlive this
                                                                   // screen, so "this" is used only after the lock
                                                                   // succeeds.
                                                                   if (alive.lock()) {
                                                                       claim();
                                                                   }
                                                               }),
                                            "dgr");
    }
}

void DailyBonus::claim() {
    // Hidden before the request goes out, so that a second tap can't send another claim during the
    // wait.
    if (Globals::app) {
        Globals::app->hideBtnAction(true);
    }
    if (!Globals::gateway) {
        return;
    }
    framework::LogMgr::log("DailyBonus - claim");
    // The completion runs also when the screen is gone meanwhile: the start-up waits on it. Of a claim sent again
    // after one that got no answer, the first answer to come completes and the other is dropped.
    auto done = onDone_;
    auto answered = answered_;
    const std::uint32_t cash = compiled_.sumCash;
    // If a first claim is followed by a second, claims_ is 2 when the first one's timer fires with
    // ticket 1, so only the newest claim's timer can bring the button back.
    const std::uint64_t ticket = ++claims_;
    std::weak_ptr<bool> alive = alive_;
    // The gateway calls back nothing after a network failure: the button comes back once the time is over.
    platform::Tween::delayedCall(VandroGateway::kNoAnswerSeconds, [this, alive, answered, ticket] {
        // The lock has to be tested first: stage() and claims_ are read through "this".
        if (alive.lock() && stage() != nullptr && !*answered && claims_ == ticket) {
            armClaim();
        }
    });
    // Captures copies and not "this", so an answer can be handled after the screen has gone.
    Globals::gateway->executeWithCallback(ACTION_GET, [done, cash, answered](const nlohmann::json& answer) {
        if (*answered) {
            return;
        }
        *answered = true;
        // Only the boolean true counts as success; the number 1 or the string "true" goes to the
        // error handling below.
        if (answer.is_object() && answer.contains("success") && answer["success"] == true) {
            if (cash > 0 && Globals::app) {
                if (auto record = Globals::app->playerInfo()) {
                    // The cash is credited before the completion runs, so that the completion
                    // already finds the new total.
                    record->setNbCash(record->nbCash() + static_cast<double>(cash));
                }
            }
            if (done) {
                done(answer);
            }
            return;
        }
        if (Globals::app) {
            // The completion is handed on to the app's error handling and runs when that calls
            // back, with the value it passes instead of the first answer.
            Globals::app->handleGatewayCommonErrors(answer, [done](const nlohmann::json& closed) {
                if (done) {
                    done(closed);
                }
            });
        }
    });
}

} // namespace app
