#pragma once

#include <nlohmann/json.hpp>

namespace app {

// The player record and panel as server answers update them.
class IPlayerInfos {
public:
    virtual ~IPlayerInfos() = default;

    // The record's "admin" equals 1.
    virtual bool isAdmin() const = 0;
    // A record with "cash" and "coins": both counters take the values at once.
    virtual void onCashCheck(const nlohmann::json& balances) = 0;
    // The crystal and plix counters roll to the value over 1 s.
    virtual void setCash(const nlohmann::json& value) = 0;
    virtual void setCoins(const nlohmann::json& value) = 0;
    // A record with "pe", "pe_max" and "pe_regen": the energy bar and its refill countdown.
    virtual void setEnergyValues(const nlohmann::json& energy) = 0;
    // A record with "niveau", "xp_min", "xp_max" and "xp": the level and the experience bar.
    virtual void setXpValues(const nlohmann::json& xp) = 0;
    // A league's end-of-season reward: the amount flies from the centre of the screen to its counter.
    virtual void grantCoins(int /*amount*/) {}
    virtual void grantCash(int /*amount*/) {}
    // A duel's experience gain: the experience text and gauge show the raised total.
    virtual void addXp(int /*amount*/) {}
    // The record's mute or volumes on the sound groups "fxs" and "musics" (called only once the sound manager exists).
    virtual void soundChange() = 0;
    // Both sound groups silent.
    virtual void soundMute() = 0;
    // Asks the server for the energy ("Player_energyCheck") and for the balances ("Player_cashCheck").
    virtual void onEnergyEndTime() = 0;
    virtual void reloadCreditInfos() = 0;
};

} // namespace app
