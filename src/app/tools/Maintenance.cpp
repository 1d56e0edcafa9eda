/*
 * Turns the maintenance record of server answers into two flags, a badge, a popup text and calls
 * to delegates. update() is the entry point: it stores the record, derives the flags from the
 * clock, starts the timer, redraws the badge, then tells the screen manager and the delegates,
 * each step relying on the ones before. The timer asks the gateway again while a record is in
 * force, and the answer is expected back through update(). The flags change only there, so between
 * updates they can lag behind the clock.
 */
#include "app/tools/Maintenance.h"

#include "app/assets/Assets.h"
#include "app/core/IPopMessageMgr.h"
#include "app/core/IScreenMgr.h"
#include "app/core/PopMessageMgr.h"
#include "app/tools/IMaintenanceDelegate.h"
#include "framework/controls/TimerTextField.h"
#include "framework/events/ListenerMgr.h"
#include "framework/i18n/Translator.h"
#include "framework/net/Gateway.h"
#include "ondrel/controls/UIFTEText.h"
#include "platform/core/Log.h"
#include "platform/display/MovieClip.h"
#include "platform/events/MouseEvent.h"
#include "platform/events/TimerEvent.h"
#include "platform/text/TextFormat.h"
#include "platform/time/Loop.h"
#include "platform/time/Timer.h"

#include <algorithm>
#include <cmath>

namespace app {

namespace {

using framework::Translator;
using nlohmann::json;

constexpr double kHourMs = 3600000;
constexpr double kMinuteMs = 60000;
constexpr double kSecondMs = 1000;

std::shared_ptr<Maintenance>& instanceSlot() {
    static std::shared_ptr<Maintenance> held;
    return held;
}

// A time of the record: present when it is a number (null counts as absent).
bool timeOf(const json& data, const char* key, double& into) {
    auto it = data.find(key);
    // Leaves `into` untouched when there is no number, so the caller sets its default first.
    if (it == data.end() || !it->is_number()) {
        return false;
    }
    // The record counts in seconds and the clock in milliseconds: 1700 becomes 1700000.
    into = it->get<double>() * 1000;
    return true;
}

// A null clip gives null, and the helpers below skip a null child, so art that lacks a part is
// tolerated.
std::shared_ptr<platform::DisplayObject> childOf(const std::shared_ptr<platform::MovieClip>& clip, const char* name) {
    return clip ? clip->getChildByName(name) : nullptr;
}

void setVisible(const std::shared_ptr<platform::MovieClip>& clip, const char* name, bool visible) {
    if (auto child = childOf(clip, name)) {
        child->setVisible(visible);
    }
}

void moveBy(const std::shared_ptr<platform::MovieClip>& clip, const char* name, double dx) {
    if (auto child = childOf(clip, name)) {
        child->setX(child->x() + dx);
    }
}

} // namespace

Maintenance::Maintenance() = default;

Maintenance::~Maintenance() {
    // The timer is stopped and the badge's listeners are taken off, as the clip may still be held
    // by the display list after this object is gone.
    if (timer_) {
        timer_->stop();
    }
    if (clipMaintenance_) {
        framework::ListenerMgr::removeAllOnTarget(clipMaintenance_);
    }
}

// Created on first use and held by a shared_ptr, which update() needs: shared_from_this() throws
// on an object that has no such owner.
std::shared_ptr<Maintenance> Maintenance::gI() {
    auto& held = instanceSlot();
    if (!held) {
        held = std::make_shared<Maintenance>();
    }
    return held;
}

void Maintenance::resetForTesting() {
    instanceSlot().reset();
}

double Maintenance::nowMs() {
    return static_cast<double>(platform::Loop::current().clock().unixMillis());
}

void Maintenance::update(const json& data) {
    // Held while the screen manager and the delegates run: either may drop the app's reference.
    auto self = shared_from_this();
    // The order matters: contains() is asked only of an object, and the const lookup of "type" is
    // valid only once the key is known to exist.
    if (!data.is_object() || !data.contains("type") || data["type"].is_null()) {
        exist_ = false;
        if (timer_) {
            timer_->stop();
            timer_.reset();
        }
        debutAnnonce_ = debut_ = fin_ = 0;
        clearBadge();
        hasDateAnnonce_ = hasDebut_ = hasFin_ = false;
        // Cleared by hand because recomputeFlags() returns early without a start or an end and
        // would leave an old window active.
        active_ = announced_ = false;
    } else {
        exist_ = true;
        // Taken in before refreshBadge() and the delegates run, so they already use the new
        // wording.
        if (auto texts = data.find("textes"); texts != data.end() && texts->is_object()) {
            for (const auto& [key, text] : texts->items()) {
                if (text.is_string()) {
                    Translator::setTranslation(key, text.get<std::string>());
                }
            }
        }
        // Without the art the pointer stays null, so each later record tries again. A badge made
        // once is kept and reused for later windows.
        if (!clipMaintenance_) {
            makeBadge();
        }
        // Zeroed first because timeOf() leaves a missing time alone, and the time of the previous
        // record would otherwise remain.
        debutAnnonce_ = 0;
        debut_ = 0;
        fin_ = 0;
        hasDateAnnonce_ = timeOf(data, "debutAnnonce", debutAnnonce_);
        hasDebut_ = timeOf(data, "debut", debut_);
        hasFin_ = timeOf(data, "fin", fin_);
        // A type that is not a string is kept as its JSON text, so 3 becomes "3", which matches
        // neither "game" nor "combat".
        type_ = data["type"].is_string() ? data["type"].get<std::string>() : data["type"].dump();
    }
    recomputeFlags();
    startTimerIfNeeded();
    refreshBadge();
    if (auto screens = services_.screenMgr.lock()) {
        screens->afficherMaintenance();
    }
    updateDelegates();
}

void Maintenance::recomputeFlags() {
    // A record with neither a start nor an end leaves the flags as they were.
    if (!hasDebut_ && !hasFin_) {
        return;
    }
    double now = nowMs();
    bool beforeEnd = !hasFin_ || now < fin_;
    // The comparisons are strict. With announcement 50, start 100 and end 200, the window is
    // announced from just after 50 up to and including 100, active after that, and neither from
    // 200 on. A missing start is 0, so a record with only an end is active until that end.
    active_ = debut_ < now && beforeEnd;
    announced_ = !active_ && debutAnnonce_ < now && beforeEnd;
}

void Maintenance::startTimerIfNeeded() {
    // A running timer is kept, so the updates its own ticks bring do not restart it. Only an
    // answer without a record stops it; passing the end of the window does not.
    if (timer_ || !(active_ || announced_) || !exist_) {
        return;
    }
    timer_ = std::make_shared<platform::Timer>(kRecheckMs, 0);
    // Weak because this object owns the timer: a strong capture would form a cycle and keep both
    // alive.
    std::weak_ptr<Maintenance> weak = weak_from_this();
    timer_->addEventListener(platform::TimerEvent::TIMER, [weak](platform::Event&) {
        if (auto self = weak.lock()) {
            self->recheck();
        }
    });
    timer_->start();
}

void Maintenance::recheck() {
    // The answer is not waited for: it reaches update through the gateway like any other, and a lost one is asked
    // again at the next tick.
    if (auto gateway = services_.gateway.lock()) {
        gateway->executeWithCallback(CHECK_ACTION, nullptr, {});
    }
}

void Maintenance::makeBadge() {
    // Null both when the art is missing and when it is not a MovieClip.
    clipMaintenance_ = std::dynamic_pointer_cast<platform::MovieClip>(Assets::get("clipAlerteMAJ"));
    if (!clipMaintenance_) {
        platform::Log::error("Maintenance: no art clipAlerteMAJ");
        return;
    }
    clipMaintenance_->setName("clipMaintenance");
    clipMaintenance_->setWidth(kBadgeWidth);
    clipMaintenance_->setHeight(kBadgeHeight);
    // Tapped as a whole.
    clipMaintenance_->setMouseEnabled(true);
    clipMaintenance_->setMouseChildren(false);
    clipMaintenance_->setButtonMode(true);
    clipMaintenance_->setUseHandCursor(true);
}

void Maintenance::clearBadge() {
    if (!clipMaintenance_) {
        return;
    }
    // The clip leaves the display but is kept; refreshBadge() attaches the click again for the
    // next window.
    framework::ListenerMgr::removeAllOnTarget(clipMaintenance_);
    if (platform::DisplayObjectContainer* parent = clipMaintenance_->parent()) {
        parent->removeChild(clipMaintenance_.get());
    }
}

void Maintenance::refreshBadge() {
    // With neither flag set the badge is left as last drawn.
    if (!clipMaintenance_ || !(active_ || announced_)) {
        return;
    }
    // The art's own timer part stays hidden and serves only as the source of the font and filters
    // for the field made below.
    setVisible(clipMaintenance_, "clipTxtTimer", false);
    // Done once per object. The shifts of 5 at the end are relative, so repeating them at each
    // update would push the icons further each time.
    if (!timerTxt_) {
        timerTxt_ = std::make_shared<framework::TimerTextField>();
        timerTxt_->setName("timerTxt");
        auto clipTxtTimer = childOf(clipMaintenance_, "clipTxtTimer");
        auto* holder = clipTxtTimer ? clipTxtTimer->asContainer() : nullptr;
        auto style =
            holder ? std::dynamic_pointer_cast<ondrel::UIFTEText>(holder->getChildByName("txt_titre_timer")) : nullptr;
        platform::TextFormat format;
        if (style) {
            format.font = style->font();
            // Two less than the art's size but at least 1: 14 gives 12, and 2 gives 1.
            format.size = std::max(1.0, static_cast<double>(style->fontSize()) - 2);
            format.color = style->fontColor();
            format.bold = style->fontBold();
            format.italic = style->fontItalic();
        }
        timerTxt_->setDefaultTextFormat(format);
        timerTxt_->setMultiline(true);
        timerTxt_->setX(22);
        timerTxt_->setY(4);
        timerTxt_->setWidth(110);
        // Two lines inside the badge (a new field's box is 100 high).
        timerTxt_->setHeight(kBadgeHeight - 8);
        timerTxt_->afficheSecondes(true);
        timerTxt_->afficheJours(false);
        if (clipTxtTimer) {
            timerTxt_->setFilters(clipTxtTimer->filters());
        }
        timerTxt_->setMouseEnabled(false);
        clipMaintenance_->addChild(timerTxt_);
        moveBy(clipMaintenance_, "clipGame", 5);
        moveBy(clipMaintenance_, "clipCombat", 5);
        moveBy(clipMaintenance_, "warning", -5);
        moveBy(clipMaintenance_, "cancel", -5);
    }
    // Announced counts down to the start, active to the end. The times go back to seconds for
    // startUntil().
    if (announced_) {
        setVisible(clipMaintenance_, "warning", true);
        setVisible(clipMaintenance_, "cancel", false);
        timerTxt_->setPrefixe(Translator::getForceTranslation("_MAJ_DANS") + "\n");
        timerTxt_->startUntil(debut_ / 1000);
    } else {
        setVisible(clipMaintenance_, "warning", false);
        setVisible(clipMaintenance_, "cancel", true);
        if (hasFin_) {
            timerTxt_->setPrefixe(Translator::getForceTranslation("_MAJ_PENDANT") + "\n");
            timerTxt_->startUntil(fin_ / 1000);
        } else {
            // Nothing to count: an earlier countdown would tell a wrong time.
            timerTxt_->wait();
            timerTxt_->setText("");
        }
    }
    // With any other type both icons are hidden.
    setVisible(clipMaintenance_, "clipGame", type_ == "game");
    setVisible(clipMaintenance_, "clipCombat", type_ == "combat");

    // This runs at each update of a window, so the old click listener goes first; otherwise one
    // tap would open the message several times.
    framework::ListenerMgr::removeAllOnTarget(clipMaintenance_);
    std::weak_ptr<Maintenance> weak = weak_from_this();
    framework::ListenerMgr::addListener(clipMaintenance_, platform::MouseEvent::CLICK,
                                        platform::Listener::function([weak](platform::Event&) {
                                            if (auto self = weak.lock()) {
                                                self->showInformation();
                                            }
                                        }),
                                        LISTENER_GROUP);
}

std::string Maintenance::durationText(double milliseconds) {
    // Negative input counts as 0 and gives "0" with the seconds unit. 5400000 gives 1 hour 30
    // minutes, and 3600000 gives 1 hour with no minutes part. Hours are not folded into days, so
    // two days read as 48 hours.
    double ms = std::floor(std::max(0.0, milliseconds));
    auto hours = static_cast<long long>(std::floor(ms / kHourMs));
    auto minutes = static_cast<long long>(std::floor(ms / kMinuteMs)) % 60;
    std::string out;
    if (hours > 0) {
        out += std::to_string(hours) + Translator::getForceTranslation("_HEURE_ABREVIATION");
    }
    if (minutes > 0) {
        out += std::to_string(minutes) + Translator::getForceTranslation("_MINUTE_ABREVIATION");
    }
    // Seconds appear only below one minute, which is why they need no remainder: 45000 gives 45
    // seconds, but 90000 gives just 1 minute.
    if (hours == 0 && minutes == 0) {
        auto seconds = static_cast<long long>(std::floor(ms / kSecondMs));
        out += std::to_string(seconds) + Translator::getForceTranslation("_SECONDE_ABREVIATION");
    }
    return out;
}

std::string Maintenance::informationText() const {
    if (!active_ && !announced_) {
        return "";
    }
    std::string second;
    if (hasFin_) {
        // Before the start this tells the whole length, afterwards what remains: for a window from
        // 12:00 to 14:00 it is 2 hours while announced and 30 minutes at 13:30.
        if (announced_) {
            second = Translator::getForceTranslation("_MESSAGE_MAJ_DUREE", durationText(fin_ - debut_));
        } else {
            second = Translator::getForceTranslation("_MESSAGE_MAJ_FIN", durationText(fin_ - nowMs()));
        }
    }
    const char* firstKey = nullptr;
    // Any type but "combat" gets the game texts, even one for which the badge shows no icon.
    if (type_ == "combat") {
        firstKey = active_ ? "_MESSAGE_MAJ_COMBAT_FIN" : "_MESSAGE_MAJ_COMBAT_DUREE";
    } else {
        firstKey = active_ ? "_MESSAGE_MAJ_GAME_FIN" : "_MESSAGE_MAJ_GAME_DUREE";
    }
    return Translator::getForceTranslation(firstKey) + " " + second;
}

void Maintenance::showInformation() {
    // A window past its end keeps its badge until the next update; it has nothing to tell.
    if (!active_ && !announced_) {
        return;
    }
    std::string text = informationText();
    // The injected popup manager goes first; the shared one stands in when none is set or it is
    // gone.
    if (auto popups = services_.popMessageMgr.lock()) {
        popups->showAlertMessage(text, {}, {});
    } else {
        PopMessageMgr::gI()->showAlertMessage(text);
    }
}

void Maintenance::addDelegate(const std::shared_ptr<IMaintenanceDelegate>& delegate) {
    // Held weakly, so being listed does not keep a delegate alive. One added twice is told twice,
    // and removeDelegate() takes off one entry per call.
    if (delegate) {
        delegates_.push_back(delegate);
    }
}

void Maintenance::removeDelegate(const IMaintenanceDelegate* delegate) {
    // Needed because an expired entry locks to null and would otherwise match a null argument.
    if (delegate == nullptr) {
        return;
    }
    auto it = std::find_if(delegates_.begin(), delegates_.end(),
                           [delegate](const auto& held) { return held.lock().get() == delegate; });
    if (it != delegates_.end()) {
        delegates_.erase(it);
    }
}

void Maintenance::updateDelegates() {
    std::erase_if(delegates_, [](const auto& held) { return held.expired(); });
    // A copy: a delegate may add or remove delegates while it is told.
    auto delegates = delegates_;
    for (const auto& held : delegates) {
        // Locked again for each one, since an earlier delegate may have destroyed a later one. A
        // delegate removed during the round but still alive is told once more.
        if (auto delegate = held.lock()) {
            delegate->onMaintenanceChange();
        }
    }
}

} // namespace app
