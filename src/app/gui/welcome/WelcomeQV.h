#pragma once

#include "app/gui/welcome/ICardDetailHost.h"
#include "app/gui/welcome/Welcome.h"

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace app {

class CardDetailView;
class RdrCardList;

// The product's home screen: the deck bar's five slots are tied to card ranks (one "rang3", two "rang2", two
// "rang1"). The "+" and "-" of the tiles and the card detail fill it; the shared action button reads PLAY once it is
// full, which saves the deck ("Collection_selectCartes") and opens matchmaking against the server ("pve"); the
// challenge button beside it saves the deck the same way and opens the challenges.
class WelcomeQV : public Welcome, public ICardDetailHost {
public:
    static constexpr const char* ACTION_SELECT = "Collection_selectCartes";
    static constexpr std::array<const char*, 5> rangSlugList = {"rang3", "rang2", "rang2", "rang1", "rang1"};
    static constexpr std::array<const char*, 5> rangSlugSlotList = {"imgSlotVide3", "imgSlotVide2", "imgSlotVide2",
                                                                    "imgSlotVide1", "imgSlotVide1"};
    static constexpr double coeffCardsDeck = 0.8;
    static constexpr double kNarrowButtonWidth = 382;
    static constexpr double kNarrowButtonShift = 98;
    static constexpr double kChallengeSlideDelayS = 1;
    static constexpr double kChallengeSlideS = 0.3;
    static constexpr double kRankedLabelWidth = 200;
    static constexpr double kRankedLabelHeight = 25;

    WelcomeQV(Vandro* app, std::shared_ptr<HolderCards> holder);
    ~WelcomeQV() override;

    // The tiles' owner.
    void onDetailClick(const std::shared_ptr<RdrCardList>& tile) override;
    void onPersoClick(const std::shared_ptr<RdrCardList>& tile) override;
    void afficheCartesBloquees() override;
    bool isDeckFull() const override;
    int getRangDispo(const std::string& slug) const override;

    // The deck: a grid entry's card goes in (no slot of its rank free: it stays out), or out by collection id.
    void pushCardIntoDeck(const std::shared_ptr<nlohmann::json>& record, bool atOpening = false);
    void removeCardFromDeck(const nlohmann::json& idCollection);
    // Full, and all five cards at level 3.
    bool isDeckForRanking() const;
    // The five collection ids in slot order (fewer while the deck is not full).
    nlohmann::json deckIds() const;
    // The deck tile of the slot, or null.
    std::shared_ptr<RdrCardList> deckTile(int slot) const;

    // The shared action button: listeners removed, disabled during a combat maintenance, the action bound only when
    // enabled, the label set, then the look.
    void activeButton(const std::string& label, bool enabled, std::function<void()> action, bool megaText);
    void updateButton(bool enabled);
    bool wasOkBeforeMaintenance() const { return wasOkBeforeMaintenance_; }

    // The challenge badge follows the friends' pending challenges (access "amis").
    void updateAmis(const nlohmann::json& answer) override;

    const std::shared_ptr<BtnAction>& challengeButton() const { return challengeButton_; }
    // The badge's count as shown ("" while hidden), and its bubble's visibility.
    std::string challengeBadgeText() const;
    bool challengeBadgeVisible() const;
    // "Partie classée" under PLAY (access "ligues"), made with the first PLAY label.
    const std::shared_ptr<ondrel::UIGroup>& rankedLabel() const { return rankedLabel_; }
    const std::shared_ptr<ondrel::UIGroup>& deckBar() const { return deckQV_; }
    CardDetailView* detailView() const { return detail_.get(); }

    // ICardDetailHost
    std::shared_ptr<platform::DisplayObjectContainer> viewParent() override;
    double viewWidth() const override { return screenWidth(); }
    double viewHeight() const override { return screenHeight(); }
    double deckBarY() const override { return deckBarTop_; }
    double deckBarHeight() const override { return deckBarBgHeight_; }
    void setHomeContentVisible(bool visible) override;
    void hideChallengeButton() override;
    std::shared_ptr<BtnAction> actionButton() override { return Welcome::actionButton(); }
    void applyActionButtonRule() override;
    void setActionButtonFromDeck() override;
    bool deckFull() const override { return isDeckFull(); }
    bool tileInDeck(const Tile& tile) const override;
    void addToDeck(const Tile& tile) override;
    void removeFromDeck(const nlohmann::json& idCollection) override;
    void chargerBoutique() override;
    bool checkCurrency(const std::string& currency, double amount) override;
    void setCash(const nlohmann::json& balance) override;
    const nlohmann::json& cartesAdebloquer() const override { return cartesAdebloquerMap(); }

    // What an answer's "error" says: its text, the text of an error record, or nothing.
    static std::string errorText(const nlohmann::json& error);

protected:
    void buildDeckBar(double top) override;
    void buildChallengeButton() override;
    void onMaintenanceButton() override;
    void onClose() override;

private:
    struct InDeck {
        std::shared_ptr<RdrCardList> deckTile;
        std::shared_ptr<nlohmann::json> record;
    };
    void onPlay();
    void onChallenge();
    void onPlayAnswer(const nlohmann::json& answer);
    void refreshTiles();
    void setChallengeEnabled(bool enabled);
    void setChallengeBadge(int count);
    void showRankedLabel(bool play);
    void narrowActionButton(BtnAction& button);
    void setPlayerCardActive(const nlohmann::json& record, int value);
    std::string rankOf(const nlohmann::json& record) const;

    std::array<bool, 5> rangDispo_ = {true, true, true, true, true};
    std::shared_ptr<ondrel::UIGroup> deckQV_;
    std::shared_ptr<platform::DisplayObject> deckBackground_;
    std::map<std::string, InDeck> cardsDeckByIdCollection_;
    std::shared_ptr<BtnAction> challengeButton_;
    std::shared_ptr<platform::DisplayObject> challengeIcon_;
    std::shared_ptr<ondrel::UIGroup> rankedLabel_;
    std::unique_ptr<CardDetailView> detail_;
    std::string labelPlay_;
    std::string labelChoose_;
    double deckBarTop_ = 0;
    double deckBarBgHeight_ = 0;
    double tileSide_ = 0;
    bool wasOkBeforeMaintenance_ = true;
    bool playPending_ = false;
    std::uint64_t playTicket_ = 0;
    // The action button narrowed once already beside the challenge button.
    bool narrowed_ = false;
};

} // namespace app
