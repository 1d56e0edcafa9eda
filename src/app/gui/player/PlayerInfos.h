#pragma once

#include "app/gui/amis/IAmisDelegate.h"
#include "app/gui/player/IPlayerInfos.h"
#include "ondrel/containers/UIGroup.h"
#include "platform/geom/Point.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>

namespace platform {
class ClassRegistry;
class DisplayObject;
class MovieClip;
class Tween;
} // namespace platform

namespace framework {
class TimerChrono;
}

namespace ondrel {
class UIFTEText;
}

namespace app {

class Avatar;
class PlayerInfosPanel;

// The logged-in player's record and the panel at the top of the menu screens: the keyed record of the start-up data
// and, beside it, the live balances (plix `nbCoins`, crystals `nbCash`), experience, level and energy with its refill
// countdown. Server answers update the live values, never the record.
class PlayerInfos : public ondrel::UIGroup, public IPlayerInfos, public IAmisDelegate {
public:
    static constexpr const char* LISTENER_GROUP = "playerInfos";
    static constexpr const char* ACTION_CASH_CHECK = "Player_cashCheck";
    static constexpr const char* ACTION_ENERGY_CHECK = "Player_energyCheck";
    static constexpr const char* ACTION_ENERGY_ACHAT = "Player_energyAchat";
    static constexpr double kCounterSeconds = 1;
    static constexpr int kRegenMarginSeconds = 5;

    // The balances are tweened by name (the counter animation); each written value is cut to an integer.
    static void registerClass(platform::ClassRegistry& registry);

    // The record is the start-up data's "player"; this object keeps it and builds the panel from the art
    // "clipInfosJoueur".
    explicit PlayerInfos(std::shared_ptr<nlohmann::json> record);
    ~PlayerInfos() override;

    // The record's value of the key; null when it has none.
    nlohmann::json get(const std::string& key) const;
    void set(const std::string& key, nlohmann::json value);
    const std::shared_ptr<nlohmann::json>& record() const { return record_; }

    bool isAdmin() const override;

    std::int32_t nbCash() const { return nbCash_; }
    std::int32_t nbCoins() const { return nbCoins_; }
    std::int32_t nbXP() const { return nbXP_; }
    std::int32_t nbLvl() const { return nbLvl_; }
    // Written at once into the counters (a running counter animation of that currency stops).
    void setNbCash(double value);
    void setNbCoins(double value);
    void setNbXP(double value);
    void setNbLvl(double value);

    // The counters roll to the target over 1 s.
    void setCash(const nlohmann::json& value) override;
    void setCoins(const nlohmann::json& value) override;
    // A record with "cash" and "coins": both counters at once.
    void onCashCheck(const nlohmann::json& balances) override;
    void reloadCreditInfos() override;

    // Where a fly-in badge starts: a display object (its centre), a point of the panel, or nowhere.
    using Source = std::variant<std::monostate, std::shared_ptr<platform::DisplayObject>, platform::Point>;
    // A badge of the amount flies to its counter, then the counter rolls to balance + amount. Without a source the
    // counter rolls at once and the completion is not called.
    void addCash(std::int64_t amount, const Source& source = {}, std::function<void()> onComplete = nullptr);
    void addCoins(std::int64_t amount, const Source& source = {}, std::function<void()> onComplete = nullptr);
    // addCash / addCoins from the centre of the screen.
    void grantCash(int amount) override;
    void grantCoins(int amount) override;
    void addXp(int amount) override;

    // The affordability test before a purchase: false, after handing the currency error to the common handler,
    // when the balance of "cash" or "coins" is below the price.
    bool checkCurrency(const std::string& currency, std::int64_t price, bool forceInapp = false,
                       const std::string& inAppId = "", const std::string& type = "");

    void setXpValues(const nlohmann::json& xp) override;
    void setEnergyValues(const nlohmann::json& energy) override;
    // The countdown's end: asks the server for the energy record.
    void onEnergyEndTime() override;
    // The panel's refill button: the price check, a confirmation, then the purchase.
    void onClickRefill();

    void soundChange() override;
    void soundMute() override;
    void changeAvatar(const std::string& source);

    // The panel's friends badge and sound switch.
    void updateAmis(const nlohmann::json& answer) override;
    // The panel's menu and controls; null without the panel art.
    PlayerInfosPanel* panel() const { return panel_.get(); }

    // The record was replaced: its countdown stops and it takes no more server answers.
    void release();

    // What tests and the panel read.
    const std::shared_ptr<platform::MovieClip>& clip() const { return clip_; }
    bool countdownRunning() const;
    std::string countdownText() const;
    std::int32_t energy() const { return pe_; }
    std::int32_t energyMax() const { return peMax_; }
    const std::shared_ptr<Avatar>& avatar() const { return avatar_; }
    // The estimate of the server's time: the start-up data's time plus the seconds since it came.
    static std::int64_t serverNow();

protected:
    void onDestroy() override;

private:
    void writeCash(double value);
    void writeCoins(double value);
    void writeXP(double value);
    void rollTo(const char* property, const nlohmann::json& target);
    void flyIn(bool cash, std::int64_t amount, const Source& source, std::function<void()> onComplete);
    std::shared_ptr<ondrel::UIFTEText> label(std::initializer_list<const char*> path) const;
    std::shared_ptr<platform::DisplayObject> part(std::initializer_list<const char*> path) const;
    void setLabel(std::initializer_list<const char*> path, const std::string& text) const;
    static void showGauge(const std::shared_ptr<platform::DisplayObject>& gauge, int frame);

    std::shared_ptr<nlohmann::json> record_;
    std::shared_ptr<platform::MovieClip> clip_;
    std::shared_ptr<Avatar> avatar_;
    std::unique_ptr<PlayerInfosPanel> panel_;
    std::unique_ptr<framework::TimerChrono> chrono_;
    std::int32_t nbCash_ = 0;
    std::int32_t nbCoins_ = 0;
    std::int32_t nbXP_ = 0;
    std::int32_t nbLvl_ = 0;
    std::int32_t xpMin_ = 0;
    std::int32_t xpMax_ = 0;
    std::int32_t pe_ = 0;
    std::int32_t peMax_ = 0;
    std::int64_t regen_ = 0;
    // Counted up by every balance update that is not a step of a counter animation: a fly-in that lands after one
    // leaves the newer balance alone.
    std::uint64_t cashUpdates_ = 0;
    std::uint64_t coinsUpdates_ = 0;
    // The counter animations running, which a balance check stops (and nothing else of the panel: its slide-in
    // drives the start-up).
    std::weak_ptr<platform::Tween> cashRoll_;
    std::weak_ptr<platform::Tween> coinsRoll_;
    bool released_ = false;
};

} // namespace app
