#pragma once

#include "app/tools/IMaintenance.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace framework {
class Gateway;
class TimerTextField;
} // namespace framework

namespace platform {
class MovieClip;
class Timer;
} // namespace platform

namespace app {

class IMaintenanceDelegate;
class IPopMessageMgr;
class IScreenMgr;

// The maintenance window the game server announces in its answers: whether it is announced or active and whether
// it stops the whole game ("game") or the duels ("combat"), a badge with a countdown that screens place, a re-check
// of the server every 5000 ms from the first answer that shows a window announced or active until an answer
// without a window, the information alert of the badge, and the delegates told after every update.
//
// The flags are worked out at each update from the device clock, never in between: every gateway answer is one,
// and the re-check keeps answers coming while a window is in force.
class Maintenance final : public IMaintenance, public std::enable_shared_from_this<Maintenance> {
public:
    static constexpr const char* LISTENER_GROUP = "Maintenance";
    static constexpr const char* CHECK_ACTION = "Game_checkMaintenance";
    static constexpr double kRecheckMs = 5000;
    static constexpr double kBadgeWidth = 190;
    static constexpr double kBadgeHeight = 50;

    // What it calls, held weakly; missing ones are skipped (the alert then goes to PopMessageMgr::gI()).
    struct Services {
        std::weak_ptr<framework::Gateway> gateway;
        std::weak_ptr<IScreenMgr> screenMgr;
        std::weak_ptr<IPopMessageMgr> popMessageMgr;
    };

    Maintenance();
    ~Maintenance() override;

    // The app's service, made on first use.
    static std::shared_ptr<Maintenance> gI();
    static void resetForTesting();

    void setServices(Services services) { services_ = std::move(services); }

    // An answer's "maintenance" record, or null: a record without "type" ends the window.
    void update(const nlohmann::json& data) override;

    bool exist() const { return exist_; }
    const std::string& type() const { return type_; }
    // In Unix milliseconds.
    double debutAnnonce() const { return debutAnnonce_; }
    double debut() const { return debut_; }
    double fin() const { return fin_; }
    bool hasDateAnnonce() const { return hasDateAnnonce_; }
    bool hasDebut() const { return hasDebut_; }
    bool hasFin() const { return hasFin_; }

    bool isActive() const { return exist_ && active_; }
    bool isActiveGame() const override { return isActive() && type_ == "game"; }
    bool isActiveCombat() const { return isActive() && type_ == "combat"; }
    bool isScheduled() const { return exist_ && announced_ && !active_; }
    bool isScheduledGame() const { return isScheduled() && type_ == "game"; }
    bool isScheduledCombat() const { return isScheduled() && type_ == "combat"; }

    // The badge (null before the first window); kept for the rest of the run.
    const std::shared_ptr<platform::MovieClip>& clipMaintenance() const { return clipMaintenance_; }
    const std::shared_ptr<framework::TimerTextField>& timerTxt() const { return timerTxt_; }
    bool rechecking() const { return timer_ != nullptr; }

    // Held weakly: a delegate that is gone is skipped. One added twice is told twice and removed once per call.
    void addDelegate(const std::shared_ptr<IMaintenanceDelegate>& delegate);
    void removeDelegate(const IMaintenanceDelegate* delegate);
    void updateDelegates();

    // The text of the badge's alert: the window's kind and state, a blank, and how long it lasts or has left.
    std::string informationText() const;
    // Whole hours, minutes, or (when both are 0) seconds, each with its stored unit word; days are not written,
    // so 26 hours are written as 26 hours.
    static std::string durationText(double milliseconds);

private:
    static double nowMs();
    void recomputeFlags();
    void startTimerIfNeeded();
    void refreshBadge();
    void makeBadge();
    void clearBadge();
    void showInformation();
    void recheck();

    Services services_;
    bool exist_ = false;
    std::string type_;
    double debutAnnonce_ = 0;
    double debut_ = 0;
    double fin_ = 0;
    bool hasDateAnnonce_ = false;
    bool hasDebut_ = false;
    bool hasFin_ = false;
    bool active_ = false;
    bool announced_ = false;
    std::shared_ptr<platform::Timer> timer_;
    std::shared_ptr<platform::MovieClip> clipMaintenance_;
    std::shared_ptr<framework::TimerTextField> timerTxt_;
    std::vector<std::weak_ptr<IMaintenanceDelegate>> delegates_;
};

} // namespace app
