#pragma once

#include "ondrel/containers/UIGroup.h"
#include "platform/geom/Point.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace platform {
class MovieClip;
}

namespace app {

class HolderCards;

// The chests after a duel: the set the server prepared ("Coffres_getCoffre", one energy point) shown face up, the
// shuffle, a free chest whose reward came with the set, then paid chests at "COFFRE_PRIX_PLIX" plix
// ("Coffres_ouvrir_coffre"), whose reward comes with the answer. Crystals fly to the panel; a card or a booster is
// shown by the booster shop, which brings the player back here. Without energy the energy refill is offered instead.
// Leaving goes home (after an interstitial when the server asked for one).
class Coffre : public ondrel::UIGroup {
public:
    static constexpr const char* ACTION_GET = "Coffres_getCoffre";
    static constexpr const char* ACTION_OPEN = "Coffres_ouvrir_coffre";
    static constexpr const char* ACTION_REFILL = "Player_energyAchat";
    static constexpr const char* LISTENER_GROUP = "coffre";
    static constexpr double kWidth = 500;
    static constexpr double kHeight = 750;
    // Taps come back this long after a paid chest was asked for, answered or not.
    static constexpr double kBusySeconds = 2;

    Coffre();
    ~Coffre() override;

    // The shop is done with a reward of this screen, which is shown again.
    void onReturn();
    // While the shop shows a reward of this screen, the screen is kept for its return.
    bool awaitsReturn() const { return awaitsReturn_; }

    // What tests read and press.
    std::size_t chestCount() const { return chests_.size(); }
    // The set's contents as the server showed them, in display order.
    const nlohmann::json& contents() const { return contents_; }
    unsigned opened() const { return opened_; }
    bool readyToOpen() const { return ready_; }
    bool busy() const { return busy_; }
    void tapChest(std::size_t index);
    void leave();

protected:
    void onDestroy() override;

private:
    void load();
    void onSet(const nlohmann::json& answer);
    void showNoEnergy();
    void refill();
    void shuffle();
    void startShuffleAnimation();
    void endShuffleAnimation();
    static platform::Point gridPlace(std::size_t index);
    std::shared_ptr<platform::DisplayObject> markedCard(std::shared_ptr<platform::DisplayObject> card,
                                                        const nlohmann::json& infos, const HolderCards& holder);
    void showExclusive();
    void showLabels();
    void openChest(std::size_t index);
    void giveReward();
    void showPopup(std::shared_ptr<platform::DisplayObject> item);
    void closePopup();
    void collectCrystals();
    void openInShop();
    void showLeaving();
    void paidOpening();
    void onPaidAnswer(const nlohmann::json& answer);
    void setSlot(std::size_t index, std::shared_ptr<platform::DisplayObject> item);
    void clear();
    void action(const std::string& label, bool large, void (Coffre::*next)());
    std::string group() const;

    std::shared_ptr<Coffre*> alive_;
    std::int64_t setId_ = 0;
    nlohmann::json reward_;
    std::vector<std::shared_ptr<platform::MovieClip>> chests_;
    std::vector<std::shared_ptr<platform::DisplayObject>> slots_;
    std::vector<bool> openedChests_;
    std::shared_ptr<platform::DisplayObject> popup_;
    std::shared_ptr<platform::DisplayObject> popupItem_;
    unsigned opened_ = 0;
    std::size_t tapped_ = 0;
    bool ready_ = false;
    bool busy_ = false;
    bool awaitsReturn_ = false;
    bool shouldDisplayAd_ = false;
    std::string adType_ = "adcolony";
    std::shared_ptr<platform::MovieClip> shuffleAnim_;
    int shuffleLoops_ = 0;
    nlohmann::json contents_;
    std::string exclusiveName_;
    nlohmann::json exclusiveCard_;
    std::shared_ptr<platform::MovieClip> exclusiveText_;
};

} // namespace app
