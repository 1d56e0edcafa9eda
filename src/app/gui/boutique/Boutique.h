#pragma once

#include "ondrel/containers/UIGroup.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class DisplayObject;
class MovieClip;
} // namespace platform
namespace ondrel {
class UIListRenderer;
}

namespace app {

class BtnAction;
class CardOwned;

// The booster shop: the boosters on sale ("BoutiqueGateway_loadBoosters", one RdrBooster row each), the purchase
// (balance check, confirmation, "BoutiqueGateway_boosterOuvrir") behind the opening animation that holds until the
// server's draw is known, and the result view of the draw: a new card to keep, an upgrade of an owned card, or a
// duplicate to sell for crystals or fuse into experience, with one reroll when the server offers it. The server
// decides the card and the prices; the screen shows the balances its answers give. A result handed in (the chest's
// reward, a booster the server still holds) is shown at once; a chest screen handed in is shown again after it.
class Boutique : public ondrel::UIGroup {
public:
    static constexpr int BOOSTER_STATUS_NEW = 0;
    static constexpr int BOOSTER_STATUS_UPGRADABLE = 1;
    static constexpr int BOOSTER_STATUS_OWNED = 2;
    static constexpr int BOOSTER_STATUS_XP_UPGRADABLE = 3;

    static constexpr const char* ACTION_LOAD = "BoutiqueGateway_loadBoosters";
    static constexpr const char* ACTION_OPEN = "BoutiqueGateway_boosterOuvrir";
    static constexpr const char* ACTION_RETRY = "BoutiqueGateway_boosterRetry";
    static constexpr const char* ACTION_COLLECT = "BoutiqueGateway_boosterRecupererCarte";
    static constexpr const char* ACTION_FUSE = "BoutiqueGateway_boosterConvertirXP";
    static constexpr const char* ACTION_PENDING = "Load_get_booster_en_cours";
    static constexpr const char* LISTENER_GROUP = "boutique";
    // The opening animation's frame (from 0) where it waits for the draw.
    static constexpr int kHoldFrame = 22;

    Boutique(const nlohmann::json& boosterEnCours = nullptr, std::shared_ptr<platform::DisplayObject> coffre = nullptr);
    ~Boutique() override;

    // A row's buy button: the balance check, the confirmation, then the opening.
    void openBooster(const nlohmann::json& offer);

    // What tests read.
    const nlohmann::json& currentBoosterOpen() const { return current_; }
    bool opening() const { return animation_ != nullptr; }
    bool requesting() const { return requesting_; }
    const std::shared_ptr<ondrel::UIListRenderer>& list() const { return list_; }

protected:
    void onDestroy() override;

private:
    void onBoosters(const nlohmann::json& answer);
    void showList();
    void hideList();
    void launchAnimation();
    void discardAnimation();
    void showResult(const nlohmann::json& result);
    void buildResultView();
    // The top item (the cards) above the others, all centred; the top shrinks so that the others stay on screen.
    void column(const std::shared_ptr<platform::DisplayObject>& top,
                const std::vector<std::shared_ptr<platform::DisplayObject>>& below);
    void singleCardView(int status);
    void upgradeView(int status);
    std::shared_ptr<BtnAction> resultButton(const std::string& name, const std::string& label, double height,
                                            std::function<void(BtnAction&)> action);
    void onOpenAnswer(const nlohmann::json& answer);
    void onGiveUp();
    void checkPending(bool alert, std::function<void()> followUp);
    // A result button's request: the button dimmed meanwhile, the collection of a successful answer taken.
    void resultRequest(BtnAction& button, const char* action,
                       std::function<void(Boutique&, const nlohmann::json&)> onDone);
    void collect(BtnAction& button);
    void fuse(BtnAction& button);
    void reroll(BtnAction& button);
    void endResult();
    void close();
    // Sends a request of the screen, refusing a second one while one is on its way; the give-up runs after the shell's
    // no-answer wait.
    bool send(const std::string& action, const nlohmann::json& args,
              std::function<void(Boutique&, const nlohmann::json&)> onAnswer, std::function<void(Boutique&)> onGiveUp);
    std::string group() const;

    std::shared_ptr<Boutique*> alive_;
    nlohmann::json boosterEnCours_;
    std::shared_ptr<platform::DisplayObject> coffre_;
    nlohmann::json current_;
    bool requesting_ = false;
    std::shared_ptr<ondrel::UIListRenderer> list_;
    std::shared_ptr<platform::DisplayObject> closeButton_;
    std::shared_ptr<ondrel::UIGroup> content_;
    std::shared_ptr<CardOwned> card_;
    std::shared_ptr<ondrel::UIGroup> animationHolder_;
    std::shared_ptr<platform::MovieClip> animation_;
};

} // namespace app
