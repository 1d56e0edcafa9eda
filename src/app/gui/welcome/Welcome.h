#pragma once

#include "app/gui/amis/IAmisDelegate.h"
#include "app/gui/welcome/ICardTileOwner.h"
#include "app/tools/IMaintenanceDelegate.h"
#include "ondrel/containers/UIGroup.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace ondrel {
class DataProvider;
class UIListRenderer;
} // namespace ondrel

namespace app {

class BannieresSlider;
class BtnAction;
class HolderCards;
class Vandro;

// The home screen's frame: its layout below the player panel, the server load and its answer, the collection grid
// (owned cards by position, the display cards, then the count of cards still to unlock), the shop button, the
// banner strip and the maintenance badge. The deck bar is the product screen's (WelcomeQV).
class Welcome : public ondrel::UIGroup, public ICardTileOwner, public IMaintenanceDelegate, public IAmisDelegate {
public:
    static constexpr const char* LISTENER_GROUP = "welcome";
    static constexpr const char* ACTION_LOAD = "Load_on_load_welcome";
    static constexpr double kGridTop = 65;
    static constexpr double kBannerHeight = 135;
    // The screen starts 10 above the player panel's bottom edge; the shop button starts at that edge.
    static constexpr double kUnderPanel = 10;
    static constexpr double kShopButtonHeight = kGridTop - 5 - kUnderPanel;
    static constexpr double kFadeDelayS = 1;
    static constexpr double kFadeS = 1;
    // The action button's slide up from below the display.
    static constexpr double kSlideDelayS = 1;
    static constexpr double kSlideS = 0.7;
    static constexpr double kBannerSlideS = 0.75;
    // Rows built beyond the visible ones: the grid is virtualised, so a large collection costs only its window.
    static constexpr int kOffsetRows = 2;

    // Grid columns and visible rows of the defines "NB_PERSOS_LIGNE" and "NB_PERSOS_COLONNE"; -1 while not read.
    static int nbPersoLigne;
    static int nbPersoColonne;

    Welcome(Vandro* app, std::shared_ptr<HolderCards> holder);
    ~Welcome() override;

    // The opening sequence (the screen must be held by a shared pointer).
    void open();

    void onMaintenanceChange() override;
    // The friends poll: the challenge badge is the product screen's.
    void updateAmis(const nlohmann::json& /*answer*/) override {}

    // The grid entries in order: catalogue records (owned, then display) and, last, the count of cards to unlock.
    const std::vector<std::shared_ptr<nlohmann::json>>& entries() const { return entries_; }
    // Card id (as text) to the id of the card that unlocks it.
    const nlohmann::json& cartesAdebloquerMap() const { return cartesAdebloquer_; }
    int nbToUnlock() const { return nbToUnlock_; }
    const std::shared_ptr<ondrel::UIListRenderer>& grid() const { return grid_; }
    const std::shared_ptr<ondrel::UIGroup>& content() const { return content_; }
    const std::shared_ptr<BtnAction>& shopButton() const { return shopButton_; }
    // The banner strip, once the load answer named banners.
    const std::shared_ptr<BannieresSlider>& bannerStrip() const { return bannerStrip_; }

protected:
    void onDestroy() override;
    // The deck bar under the grid, its opening fill and the first setting of the action button.
    virtual void buildDeckBar(double top) = 0;
    // The challenge button (with access "amis").
    virtual void buildChallengeButton() {}
    // The maintenance step of the action button.
    virtual void onMaintenanceButton() {}
    virtual void onClose() {}

    void fadeIn(const std::shared_ptr<platform::DisplayObject>& object) const;
    Vandro* application() const { return app_; }
    const std::shared_ptr<HolderCards>& holder() const { return holder_; }
    double screenWidth() const { return width_; }
    double screenHeight() const { return height_; }
    double gridBottom() const { return gridBottom_; }
    std::shared_ptr<BtnAction> actionButton() const;
    // Registers a click under the screen's listener group, reaching the screen only while it lives.
    void onClick(const std::shared_ptr<platform::DisplayObject>& target, void (Welcome::*handler)());
    void onClickDo(const std::shared_ptr<platform::DisplayObject>& target, std::function<void()> action);

    std::shared_ptr<ondrel::UIGroup> content_;

private:
    void onLoadAnswer(const nlohmann::json& answer);
    void showBanners();
    void slideActionButton();
    void buildEntries();
    void buildGrid();
    void onShopClick();
    static int defineOr4(const char* name);

    Vandro* app_;
    std::shared_ptr<HolderCards> holder_;
    double width_ = 0;
    double height_ = 0;
    double gridBottom_ = 0;
    std::vector<std::shared_ptr<nlohmann::json>> entries_;
    nlohmann::json cartesAdebloquer_ = nlohmann::json::object();
    int nbToUnlock_ = 0;
    std::shared_ptr<ondrel::DataProvider> provider_;
    std::shared_ptr<ondrel::UIListRenderer> grid_;
    std::shared_ptr<BtnAction> shopButton_;
    std::shared_ptr<BannieresSlider> bannerStrip_;
    std::shared_ptr<platform::DisplayObject> badgeShown_;
    // Answers and taps reach the screen through this, which dies with it.
    std::shared_ptr<Welcome*> life_;
};

} // namespace app
