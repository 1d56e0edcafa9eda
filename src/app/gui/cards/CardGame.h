#pragma once

#include "app/gui/cards/CardBaseMc.h"

#include <memory>

namespace platform {
class ClassRegistry;
}

namespace app {

// A card in a duel or a match result: the card view with the duel's states (active, blocked), the ability bars,
// a damage counter, strength changes, ability buffs and a small token at size 0.
class CardGame : public CardBaseMc {
public:
    static void registerClass(platform::ClassRegistry& registry);

    struct ActivationArgs {
        nlohmann::json activation;
        std::shared_ptr<platform::MovieClip> slot;
        int nb = 0;
    };

    explicit CardGame(Record data, int size = 2);

    bool active() const { return active_; }
    void setActive(bool value);
    bool block() const { return block_; }
    void setBlock(bool value);
    int damage() const { return damage_; }
    void setDamageValue(int value);
    int damageFix() const { return damageFix_; }
    // Adds to the running total (negative heals) and counts the shown number there over `duration` seconds.
    void setDamage(int pDamage, double duration);
    void enableFightMode();
    const std::shared_ptr<platform::DisplayObject>& clipTxtDmg() const { return clipTxtDmg_; }

    ActivationArgs getActivationArgs(int index);
    void setActivationGlow(const std::shared_ptr<platform::MovieClip>& slot, int nb, bool animed = true);
    void setActivationMiss(int index, bool animed = true);
    void stopActivationGlow(int index);
    // Counts `index` from the last shown ability.
    std::shared_ptr<platform::MovieClip> setActivationBuff(int index, int value);
    void addBonusForce(int pBonus);
    void setBonusForce(int pNewForce);
    int getOwnerID() const { return ownerID; }

    void checkForceAndColor() override;
    void setSize(int size, bool bAnim = true, double delay = 0) override;
    std::shared_ptr<platform::DisplayObject> getMc() const override;
    const std::shared_ptr<platform::MovieClip>& mcShibi() const { return mcShibi_; }

    int idListing = 0;
    int ownerID = 0;

protected:
    void onDestroy() override;

private:
    void becomeToken();
    void dropToken();
    void playBar(platform::MovieClip& bar, const std::string& label, bool animed, const char* sound);

    bool active_ = false;
    bool block_ = false;
    int damage_ = 0;
    int damageFix_ = 0;
    std::shared_ptr<platform::MovieClip> mcShibi_;
    std::shared_ptr<platform::DisplayObject> clipTxtDmg_;
    std::shared_ptr<platform::DisplayObject> txtDmg_;
};

} // namespace app
