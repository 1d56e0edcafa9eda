/*
 * Holds the player's record and keeps the balances, energy and experience on the panel in step
 * with server answers. Values pass through toInt() into 32-bit counters, and the write methods set
 * a counter and its text together. The balances can be set at once or rolled by a tween, which
 * finds them as registered properties. Update counts for cash and coins tell a badge in flight
 * whether a newer value has arrived. Gateway and dialog callbacks hold the panel weakly, so it
 * must be owned by a shared pointer, and after release() the energy, experience and roll updates
 * are ignored.
 */
#include "app/gui/player/PlayerInfos.h"

#include "ondrel/core/Application.h"
#include "platform/core/JsonText.h"

#include "app/Globals.h"
#include "app/Vandro.h"
#include "app/assets/Assets.h"
#include "app/core/PopMessageMgr.h"
#include "app/core/RecordKey.h"
#include "app/core/ServerDefMgr.h"
#include "app/core/VandroGateway.h"
#include "app/gui/common/Avatar.h"
#include "app/gui/common/BtnAction.h"
#include "app/gui/common/SlotCash.h"
#include "app/gui/common/SlotPlix.h"
#include "app/gui/player/PlayerInfosPanel.h"
#include "app/tools/sound/SoundMgrGetTimer.h"
#include "framework/core/LogMgr.h"
#include "framework/i18n/Translator.h"
#include "framework/mobile/ConfigXMLManager.h"
#include "framework/tools/TimerChrono.h"
#include "ondrel/controls/UIFTEText.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/MovieClip.h"
#include "platform/reflect/ClassRegistry.h"
#include "platform/time/Loop.h"
#include "platform/tween/Easing.h"
#include "platform/tween/Tween.h"

#include <cmath>
#include <limits>

namespace app {

namespace {

// The limits are tested before the cast, because converting an out-of-range double to an integer
// is undefined in C++. For example, -2.9 gives -2, 3e9 gives 2147483647, and NaN or infinity gives
// 0.
std::int32_t toIntD(double number) {
    if (!std::isfinite(number)) {
        return 0;
    }
    number = std::trunc(number);
    if (number >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (number <= static_cast<double>(std::numeric_limits<std::int32_t>::min())) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(number);
}

// A value of an answer as the 32-bit integer the counters hold: fractions cut toward zero, out of range clamped.
std::int32_t toInt(const nlohmann::json& value) {
    // Null, arrays and objects match no branch and stay 0.
    double number = 0;
    if (value.is_number()) {
        number = value.get<double>();
    } else if (value.is_string()) {
        // std::stod reads a leading number, so "12abc" gives 12. It throws on "" or "abc", and
        // also on a number too large for a double, which then gives 0 and not the upper limit.
        try {
            number = std::stod(value.get<std::string>());
        } catch (const std::exception&) {
            number = 0;
        }
    } else if (value.is_boolean()) {
        number = value.get<bool>() ? 1 : 0;
    }
    return toIntD(number);
}

// A missing member and a record that is not an object both give null, which toInt() turns into 0.
nlohmann::json member(const nlohmann::json& record, const char* name) {
    if (!record.is_object()) {
        return nullptr;
    }
    auto it = record.find(name);
    return it == record.end() ? nlohmann::json(nullptr) : *it;
}

} // namespace

// The setters registered here are the write methods and not setNbCash() or setNbCoins(). A tween
// calls them at each step, and those steps must not raise the update counts. The check at the top
// lets every constructor call this.
void PlayerInfos::registerClass(platform::ClassRegistry& registry) {
    if (registry.find("app.gui.player::PlayerInfos") != nullptr) {
        return;
    }
    ondrel::UIGroup::registerClass(registry);
    registry.define<PlayerInfos, ondrel::UIGroup>("app.gui.player::PlayerInfos")
        .property(
            "nbCash", [](const PlayerInfos& p) { return static_cast<double>(p.nbCash()); },
            [](PlayerInfos& p, double value) { p.writeCash(value); })
        .property(
            "nbCoins", [](const PlayerInfos& p) { return static_cast<double>(p.nbCoins()); },
            [](PlayerInfos& p, double value) { p.writeCoins(value); })
        .property(
            "nbXP", [](const PlayerInfos& p) { return static_cast<double>(p.nbXP()); },
            [](PlayerInfos& p, double value) { p.writeXP(value); });
}

PlayerInfos::PlayerInfos(std::shared_ptr<nlohmann::json> record)
    : record_(record ? std::move(record) : std::make_shared<nlohmann::json>(nlohmann::json::object())) {
    registerClass(platform::ClassRegistry::instance());
    // The screens that hide the panel take it off the stage and put it back: it lives until it is released.
    setCleanOnRemove(false);
    // The record is replaced in place, so other holders of the pointer see the same object. set()
    // needs an object, as indexing any other JSON value by key throws, except null.
    if (!record_->is_object()) {
        *record_ = nlohmann::json::object();
    }
    // The mute is written into the record itself, where soundChange() reads it.
    if (Globals::app && !Globals::app->hasAccess("sounds")) {
        (*record_)["sound_mute"] = 1;
    }
    // Without the art clip_ stays null, part() finds nothing and the label and gauge calls do
    // nothing, but the balances are still kept.
    clip_ = std::dynamic_pointer_cast<platform::MovieClip>(Assets::get("clipInfosJoueur"));
    if (clip_) {
        addChild(clip_);
        setWidth(clip_->width());
        setHeight(clip_->height());
        const nlohmann::json pseudo = get("pseudo");
        setLabel({"txt_pseudo", "txt"}, pseudo.is_string() ? pseudo.get<std::string>() : std::string());
        if (auto holder = part({"clip_avatar", "imgavatar"})) {
            // The avatar is square, with its side taken from the holder's width, or 100 when the
            // holder has none.
            const double size = holder->width() > 0 ? holder->width() : 100;
            avatar_ = std::make_shared<Avatar>(get("avatar"), size, size);
            if (auto* container = holder->asContainer()) {
                container->addChild(avatar_);
            }
        }
        // The button stays hidden until setEnergyValues() finds a countdown to show.
        if (auto refill = part({"energie_infos", "btn_energie_refill"})) {
            refill->setVisible(false);
            // The button takes the tap itself: art starts without pointer input.
            if (auto* sprite = dynamic_cast<platform::Sprite*>(refill.get())) {
                sprite->setButtonMode(true);
                sprite->setMouseEnabled(true);
                sprite->setMouseChildren(false);
            }
            refill->addEventListener("click", [this](platform::Event&) { onClickRefill(); });
        }
        if (auto chronoText = part({"txt_chrono"})) {
            chronoText->setVisible(false);
        }
        panel_ = std::make_unique<PlayerInfosPanel>(*this, clip_);
    } else {
        framework::LogMgr::log("PlayerInfos - the panel art is missing");
    }
    // The timer must exist before setEnergyValues() is called below, which starts or stops it
    // without a null check. Its first callback asks the server for fresh energy, its second writes
    // the remaining time.
    chrono_ = std::make_unique<framework::TimerChrono>([this] { onEnergyEndTime(); },
                                                       [this](const std::string& text) {
                                                           setLabel({"txt_chrono", "txt"}, text);
                                                       });
    chrono_->setText("", "", ":", ":", ":", ":", "", "");
    chrono_->afficheSecondes(true);
    chrono_->afficheZeros(true);
    setNbCash(toInt(get("cash")));
    setNbCoins(toInt(get("coins")));
    // This shows the record's plain "xp"; setXpValues() below then replaces it, with the level
    // bounds, if "xpInfos" is an object.
    setNbXP(toInt(get("xp")));
    setEnergyValues(get("energyInfos"));
    setXpValues(get("xpInfos"));
}

PlayerInfos::~PlayerInfos() {
    release();
}

void PlayerInfos::release() {
    // onDestroy() and the destructor both lead here, so each step has to bear a second run. The
    // flag goes up first, so that nothing starts a new roll or countdown while the old ones are
    // being ended.
    released_ = true;
    setCleanOnRemove(true);
    if (chrono_) {
        chrono_->destroy();
    }
    if (auto chronoText = part({"txt_chrono"})) {
        chronoText->setVisible(false);
    }
    // A roll still running would go on writing to the counters of this object.
    platform::Tween::killTweensOf(*this);
}

void PlayerInfos::onDestroy() {
    release();
    UIGroup::onDestroy();
}

// A missing key gives null, and the caller gets a copy, so changes have to go through set().
nlohmann::json PlayerInfos::get(const std::string& key) const {
    auto it = record_->find(key);
    return it == record_->end() ? nlohmann::json(nullptr) : *it;
}

void PlayerInfos::set(const std::string& key, nlohmann::json value) {
    (*record_)[key] = std::move(value);
}

// The value may come as a boolean, a number or a text: true, 1 and "1" pass, while 2 and "true" do
// not.
bool PlayerInfos::isAdmin() const {
    const nlohmann::json admin = get("admin");
    if (admin.is_boolean()) {
        return admin.get<bool>();
    }
    if (admin.is_number()) {
        return admin.get<double>() == 1;
    }
    return admin.is_string() && admin.get<std::string>() == "1";
}

// Walks down from the art by child name. The first name that is missing, or a node that cannot
// hold children, makes the result null, so callers test only the end of the path.
std::shared_ptr<platform::DisplayObject> PlayerInfos::part(std::initializer_list<const char*> path) const {
    std::shared_ptr<platform::DisplayObject> node = clip_;
    for (const char* name : path) {
        auto* container = node ? node->asContainer() : nullptr;
        node = container ? container->getChildByName(name) : nullptr;
    }
    return node;
}

// Null also when the part exists but is not a text control.
std::shared_ptr<ondrel::UIFTEText> PlayerInfos::label(std::initializer_list<const char*> path) const {
    return std::dynamic_pointer_cast<ondrel::UIFTEText>(part(path));
}

void PlayerInfos::setLabel(std::initializer_list<const char*> path, const std::string& text) const {
    if (auto shown = label(path)) {
        shown->setText(text);
    }
}

void PlayerInfos::showGauge(const std::shared_ptr<platform::DisplayObject>& gauge, int frame) {
    if (auto clip = std::dynamic_pointer_cast<platform::MovieClip>(gauge)) {
        clip->gotoAndStop(frame);
    }
}

// ---- balances ----

void PlayerInfos::writeCash(double value) {
    nbCash_ = toIntD(value);
    setLabel({"txt_crystaux", "txt"}, std::to_string(nbCash_));
}

void PlayerInfos::writeCoins(double value) {
    nbCoins_ = toIntD(value);
    setLabel({"txt_plix", "txt"}, std::to_string(nbCoins_));
}

// Raising the count marks this as a newer balance, so a badge already in flight will not roll the
// counter to its older target.
void PlayerInfos::setNbCash(double value) {
    ++cashUpdates_;
    writeCash(value);
}

void PlayerInfos::setNbCoins(double value) {
    ++coinsUpdates_;
    writeCoins(value);
}

// The text and gauge count from the start of the level. With 250 points in a level from 200 to
// 400, the text is "50/200" and the frame is 25. The differences are taken in 64 bits so they
// cannot overflow.
void PlayerInfos::writeXP(double value) {
    nbXP_ = toIntD(value);
    const std::int64_t a = static_cast<std::int64_t>(nbXP_) - xpMin_;
    const std::int64_t b = static_cast<std::int64_t>(xpMax_) - xpMin_;
    setLabel({"xp_infos", "txt_xp"}, std::to_string(a) + "/" + std::to_string(b));
    // Rounding up lets the first points show: 1 of 200 gives frame 1. Equal bounds give frame 0
    // and avoid a division by zero.
    const int frame = b == 0 ? 0 : static_cast<int>(std::ceil(static_cast<double>(a) / static_cast<double>(b) * 100));
    showGauge(part({"xp_infos", "barre_anim", "jauge"}), frame);
}

void PlayerInfos::setNbXP(double value) {
    writeXP(value);
}

void PlayerInfos::setNbLvl(double value) {
    nbLvl_ = toIntD(value);
    setLabel({"xp_infos", "txt_lvl"}, std::to_string(nbLvl_));
}

// The property must be one of the two registered names; anything other than "nbCash" is counted as
// coins. The update count rises once, when the roll starts, and not at each step.
void PlayerInfos::rollTo(const char* property, const nlohmann::json& target) {
    if (released_) {
        return;
    }
    const bool cash = std::string_view(property) == "nbCash";
    ++(cash ? cashUpdates_ : coinsUpdates_);
    // A later roll of the same counter takes over from one still running.
    (cash ? cashRoll_ : coinsRoll_) =
        platform::Tween::to(*this, kCounterSeconds, {.properties = {{property, static_cast<double>(toInt(target))}}});
}

void PlayerInfos::setCash(const nlohmann::json& value) {
    rollTo("nbCash", value);
}

void PlayerInfos::setCoins(const nlohmann::json& value) {
    rollTo("nbCoins", value);
}

// Both balances must be present: an answer with only one of them changes neither.
void PlayerInfos::onCashCheck(const nlohmann::json& balances) {
    if (released_ || !balances.is_object() || !balances.contains("cash") || !balances.contains("coins")) {
        return;
    }
    // The rolls are ended before the values are set, or their next step would overwrite the new
    // balances. A roll that no longer exists locks to null and is skipped.
    for (const auto& roll : {cashRoll_.lock(), coinsRoll_.lock()}) {
        if (roll) {
            roll->kill();
        }
    }
    setNbCash(toInt(balances["cash"]));
    setNbCoins(toInt(balances["coins"]));
}

void PlayerInfos::reloadCreditInfos() {
    if (!Globals::gateway) {
        return;
    }
    std::weak_ptr<PlayerInfos> weak = std::static_pointer_cast<PlayerInfos>(sharedFromThis());
    Globals::gateway->executeWithCallback(ACTION_CASH_CHECK, [weak](const nlohmann::json& answer) {
        if (auto self = weak.lock()) {
            self->onCashCheck(answer);
        }
    });
}

void PlayerInfos::addCash(std::int64_t amount, const Source& source, std::function<void()> onComplete) {
    flyIn(true, amount, source, std::move(onComplete));
}

namespace {

// The centre of the scaled stage, in the panel's own space (a badge's start).
PlayerInfos::Source screenCentre(const PlayerInfos& panel) {
    // With no application, scaled bounds or stage the result is the empty source, and flyIn() then
    // rolls the counter without a badge.
    auto* application = ondrel::Application::instance();
    if (application == nullptr || !application->boundsScaled() || panel.stage() == nullptr) {
        return {};
    }
    // A copy: the optional comes back by value and is gone at the end of this line.
    const platform::Rectangle bounds = *application->boundsScaled();
    // Bounds of 800 by 600 at 0,0 give the point 400,300, which is then converted to the panel's
    // space.
    return panel.globalToLocal(platform::Point{bounds.x + bounds.width / 2, bounds.y + bounds.height / 2});
}

} // namespace

void PlayerInfos::grantCash(int amount) {
    addCash(amount, screenCentre(*this));
}

void PlayerInfos::grantCoins(int amount) {
    addCoins(amount, screenCentre(*this));
}

// The sum is made as a double, so a total beyond 32 bits is clamped by the write. The level and
// its bounds stay as they are until the next setXpValues().
void PlayerInfos::addXp(int amount) {
    if (!released_) {
        setNbXP(static_cast<double>(nbXP_) + amount);
    }
}

void PlayerInfos::addCoins(std::int64_t amount, const Source& source, std::function<void()> onComplete) {
    flyIn(false, amount, source, std::move(onComplete));
}

// The target is fixed at the start of the flight as the counter plus the amount, in 64 bits;
// rollTo() clamps it. The counter itself starts to move only when the badge lands.
void PlayerInfos::flyIn(bool cash, std::int64_t amount, const Source& source, std::function<void()> onComplete) {
    const char* property = cash ? "nbCash" : "nbCoins";
    const std::int64_t target = static_cast<std::int64_t>(cash ? nbCash_ : nbCoins_) + amount;
    if (std::holds_alternative<std::monostate>(source)) {
        rollTo(property, target);
        return;
    }
    std::shared_ptr<SlotCash> badge =
        cash ? std::make_shared<SlotCash>(amount, true) : std::make_shared<SlotPlix>(amount, true);
    platform::Rectangle start;
    // An object gives its bounds in the panel's space, a point gives a rectangle without size, so
    // the centre taken below works for both.
    if (const auto* object = std::get_if<std::shared_ptr<platform::DisplayObject>>(&source); object && *object) {
        start = (*object)->getBounds(this);
    } else if (const auto* point = std::get_if<platform::Point>(&source)) {
        start = platform::Rectangle{point->x, point->y, 0, 0};
    }
    platform::Point end{0, 0};
    if (auto icon = part({cash ? "slot_ico_cash" : "slot_ico_coins"})) {
        const platform::Rectangle r = icon->getBounds(this);
        end = {r.x, r.y};
    }
    // The full size is read before the badge is scaled to 0, because the first tween needs it to
    // keep the badge centred.
    const double w = badge->width();
    const double h = badge->height();
    const double cx = start.x + start.width / 2;
    const double cy = start.y + start.height / 2;
    badge->setX(cx);
    badge->setY(cy);
    badge->setScaleX(0);
    badge->setScaleY(0);
    addChild(badge);
    // If the count is 4 here and a balance answer makes it 5 during the flight, the landing skips
    // its roll and only removes the badge.
    const std::uint64_t updatesAtStart = cash ? cashUpdates_ : coinsUpdates_;
    std::weak_ptr<PlayerInfos> weak = std::static_pointer_cast<PlayerInfos>(sharedFromThis());
    std::weak_ptr<SlotCash> weakBadge = badge;
    // Panel and badge are held weakly, so a flight does not keep either alive. The badge is
    // removed before onComplete runs.
    auto land = [weak, weakBadge, cash, property, target, updatesAtStart, onComplete] {
        auto self = weak.lock();
        if (!self) {
            return;
        }
        // A balance that an answer set during the flight is newer than this one: it stays.
        if ((cash ? self->cashUpdates_ : self->coinsUpdates_) == updatesAtStart) {
            self->rollTo(property, target);
        }
        if (auto shown = weakBadge.lock()) {
            self->removeChild(shown.get());
        }
        if (onComplete) {
            onComplete();
        }
    };
    // Position and scale move together so that the badge grows around its centre. With a width of
    // 80 and a centre at 400, x goes from 400 to 360; at half scale it is at 380 and 40 wide,
    // still centred on 400. The second tween starts from the end of the first, so the counter
    // rolls after 1.25 s.
    platform::Tween::to(badge, 0.75,
                        {.properties = {{"scaleX", 1.0}, {"scaleY", 1.0}, {"x", cx - w / 2}, {"y", cy - h / 2}},
                         .ease = platform::Easing::elasticOut(),
                         .onComplete = [weakBadge, end, land] {
                             if (auto shown = weakBadge.lock()) {
                                 platform::Tween::to(
                                     shown, 0.5,
                                     {.properties = {{"scaleX", 0.2}, {"scaleY", 0.2}, {"x", end.x}, {"y", end.y}},
                                      .onComplete = land});
                             }
                         }});
}

// A balance equal to the price is enough, and a currency other than "cash" or "coins" is never
// short. When the balance is short, the error is passed on in the form of a gateway answer, so the
// app's common error handling deals with it.
bool PlayerInfos::checkCurrency(const std::string& currency, std::int64_t price, bool forceInapp,
                                const std::string& inAppId, const std::string& type) {
    nlohmann::json error = {{"type", "currency"}, {"currency", currency}};
    if (forceInapp) {
        error["forceInApp"] = true;
        error["inAppId"] = inAppId.empty() ? framework::ConfigXMLManager::getOption("defaultSKU") : inAppId;
        error["typeinapp"] = type;
    }
    const bool short_ = (currency == "cash" && nbCash_ < price) || (currency == "coins" && nbCoins_ < price);
    if (!short_) {
        return true;
    }
    if (Globals::app) {
        Globals::app->handleGatewayCommonErrors({{"error", error}});
    }
    return false;
}

// ---- experience and energy ----

void PlayerInfos::setXpValues(const nlohmann::json& xp) {
    if (released_ || !xp.is_object()) {
        return;
    }
    setNbLvl(toInt(member(xp, "niveau")));
    // Both bounds must be set before setNbXP(), which works out the text and gauge from them.
    xpMin_ = toInt(member(xp, "xp_min"));
    xpMax_ = toInt(member(xp, "xp_max"));
    setNbXP(toInt(member(xp, "xp")));
}

// Adds the time passed since the server's stamp was taken, rounded to the nearest second: a stamp
// of 1000 and 2600 ms give 1003, 2400 ms give 1002. Without a running loop the stamp is returned
// as it is.
std::int64_t PlayerInfos::serverNow() {
    double elapsedMs = 0;
    if (auto* loop = platform::Loop::currentOrNull()) {
        elapsedMs = loop->now() - Globals::timeStampPhpAtMs;
    }
    return Globals::timeStampPhp + static_cast<std::int64_t>(std::floor(elapsedMs / 1000 + 0.5));
}

void PlayerInfos::setEnergyValues(const nlohmann::json& energy) {
    if (released_ || !clip_ || !energy.is_object()) {
        return;
    }
    pe_ = toInt(member(energy, "pe"));
    peMax_ = toInt(member(energy, "pe_max"));
    // A server time: 64 bits, so that it outlives 2038.
    const nlohmann::json regen = member(energy, "pe_regen");
    regen_ = platform::JsonText::whole<std::int64_t>(regen) + kRegenMarginSeconds;
    // This gauge cuts down where the experience gauge rounds up: 5 of 20 gives frame 25, 1 of 30
    // gives frame 3. A maximum of 0 gives frame 0.
    const int frame = peMax_ == 0 ? 0 : static_cast<int>(static_cast<double>(pe_) / peMax_ * 100);
    showGauge(part({"energie_infos", "barre_anim", "jauge"}), frame);
    setLabel({"energie_infos", "txt_xp"}, std::to_string(pe_) + "/" + std::to_string(peMax_));
    const nlohmann::json refillMinutes = ServerDefMgr::getDefine("JOUEUR_ENERGIE_REFILL_TIME");
    const double minutes = refillMinutes.is_number() ? refillMinutes.get<double>() : -1;
    // The countdown ends the refill time after regen_, which already includes the margin. With
    // regen_ at 1000, 5 minutes and a server time of 1100, 200 seconds remain.
    const double remaining = std::trunc(static_cast<double>(regen_) + 60 * minutes - static_cast<double>(serverNow()));
    auto refill = part({"energie_infos", "btn_energie_refill"});
    auto chronoText = part({"txt_chrono"});
    // Full energy shows no countdown, even with time left. The timer, its text and the refill
    // button are switched together in both branches.
    if (remaining > 0 && pe_ < peMax_) {
        chrono_->start(remaining);
        if (refill) {
            refill->setVisible(true);
        }
        if (chronoText) {
            chronoText->setVisible(true);
        }
    } else {
        if (chronoText) {
            chronoText->setVisible(false);
        }
        chrono_->stop();
        if (refill) {
            refill->setVisible(false);
        }
    }
}

// The released flag is tested first, because release() destroys the timer but leaves the pointer
// set. Art without the countdown text counts as visible, so the timer alone then decides.
bool PlayerInfos::countdownRunning() const {
    return !released_ && chrono_ && !std::isnan(chrono_->getTimeRestant()) && chrono_->getTimeRestant() > 0 &&
           (part({"txt_chrono"}) ? part({"txt_chrono"})->visible() : true);
}

std::string PlayerInfos::countdownText() const {
    auto shown = label({"txt_chrono", "txt"});
    return shown && shown->text() ? *shown->text() : std::string();
}

// The timer calls this when it runs out, and the answer goes to setEnergyValues(), which may start
// it again: this is what keeps the energy refilling on the panel.
void PlayerInfos::onEnergyEndTime() {
    if (released_ || !Globals::gateway) {
        return;
    }
    std::weak_ptr<PlayerInfos> weak = std::static_pointer_cast<PlayerInfos>(sharedFromThis());
    Globals::gateway->executeWithCallback(ACTION_ENERGY_CHECK, [weak](const nlohmann::json& answer) {
        if (auto self = weak.lock(); self && self->clip_) {
            self->setEnergyValues(answer);
        }
    });
}

void PlayerInfos::onClickRefill() {
    BtnAction::playSoundById("_clic");
    const nlohmann::json price = ServerDefMgr::getDefine("COUT_ENERGIE_REFILL_PLIX");
    const std::int64_t cost = platform::JsonText::whole<std::int64_t>(price, -1);
    // A player who is short of coins gets the currency error from checkCurrency() and never sees
    // the question.
    if (!checkCurrency("coins", cost)) {
        return;
    }
    std::string text = framework::Translator::tr("_CONFIRM_ACHAT_ENERGIE");
    // Only the first "{X}" is replaced, and the 3 is its length. A price that is a text is used
    // directly, since dump() would put it in quotes.
    if (const auto at = text.find("{X}"); at != std::string::npos) {
        text.replace(at, 3, price.is_string() ? price.get<std::string>() : price.dump());
    }
    std::weak_ptr<PlayerInfos> weak = std::static_pointer_cast<PlayerInfos>(sharedFromThis());
    PopMessageMgr::gI()->showConfirmMessage(text, [weak](const nlohmann::json& answer) {
        // The panel can go while the question is open and again while the purchase is under way,
        // so each callback locks it anew.
        auto self = weak.lock();
        if (!self || !answer.is_number() || answer.get<int>() != PopMessageMgr::CONFIRM_YES || !Globals::gateway) {
            return;
        }
        Globals::gateway->executeWithCallback(ACTION_ENERGY_ACHAT, [weak](const nlohmann::json& bought) {
            auto shown = weak.lock();
            if (!shown) {
                return;
            }
            if (RecordKey::truthy(member(bought, "success"))) {
                // setNbCoins() also counts as an update, so a coin badge in flight cannot bring
                // back the balance from before the purchase.
                shown->setNbCoins(toInt(member(bought, "coins")));
                shown->setEnergyValues(member(bought, "energyInfos"));
            } else if (Globals::app) {
                Globals::app->handleGatewayCommonErrors(bought);
            }
        });
    });
}

// ---- sound and avatar ----

void PlayerInfos::soundChange() {
    auto mute = std::dynamic_pointer_cast<platform::MovieClip>(part({"btn_mute"}));
    if (mute && Globals::app) {
        // The mute button shows only while the access "amis" is missing.
        mute->setVisible(!Globals::app->hasAccess("amis"));
    }
    auto* sounds = SoundMgrGetTimer::getInstance();
    // Going through toInt() lets 1, true and "1" all mean muted. The stored volumes stay in the
    // record and apply again once the mute is lifted.
    const bool muted = toInt(get("sound_mute")) == 1;
    if (sounds) {
        sounds->setVolume("fxs", muted ? 0 : toInt(get("volume_fx")));
        sounds->setVolume("musics", muted ? 0 : toInt(get("volume_music")));
    }
    if (mute) {
        try {
            mute->gotoAndStop(muted ? "son_off" : "son_on");
        } catch (const std::exception&) {
            // Art without the two labels keeps its frame.
        }
    }
}

void PlayerInfos::soundMute() {
    // The record is left alone here, so a later soundChange() brings its own volumes back.
    if (auto* sounds = SoundMgrGetTimer::getInstance()) {
        sounds->setVolume("fxs", 0);
        sounds->setVolume("musics", 0);
    }
}

void PlayerInfos::changeAvatar(const std::string& source) {
    set("avatar", source);
    // The record has the new source by now, even when the art had no place for an avatar.
    if (avatar_) {
        avatar_->setSource(nlohmann::json(source));
    }
    // FIXME: the options icon of the panel's menu takes the source too once the menu is built.
}

void PlayerInfos::updateAmis(const nlohmann::json& answer) {
    // The inner panel exists only when the art was found.
    if (panel_) {
        panel_->updateAmis(answer);
    }
}

} // namespace app
