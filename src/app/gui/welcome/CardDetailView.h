#pragma once

#include "app/gui/welcome/ICardDetailHost.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>

namespace ondrel {
class UIGroup;
}
namespace platform {
class DisplayObject;
class Event;
class MovieClip;
class Sprite;
} // namespace platform

namespace app {

class CardCarouselList;
class HolderCards;

// The two views that open over the home screen's collection: the card detail (the card's three evolution levels,
// then its statistics page for a player who owns the level-3 card, with the action button offering what can be
// done at the level shown, the mythic unlock included) and the unlock view (the cards still to unlock, each with
// the portrait of the card that unlocks it). Both show the unlock box at the place of the deck bar.
class CardDetailView {
public:
    using Record = std::shared_ptr<nlohmann::json>;
    using Tile = ICardDetailHost::Tile;
    // Not the home screen's own group, which must outlive the views.
    static constexpr const char* LISTENER_GROUP = "card_detail";
    static constexpr const char* ACTION_UNLOCK = "Collection_unlockMythique";
    static constexpr double kCarouselTop = 50;
    static constexpr double kButtonWidth = 580;

    CardDetailView(ICardDetailHost& host, std::shared_ptr<const HolderCards> holder);
    ~CardDetailView();
    CardDetailView(const CardDetailView&) = delete;
    CardDetailView& operator=(const CardDetailView&) = delete;

    // A tap on a tile's portrait (grid or deck bar): the add action works on that tile.
    void onDetailClick(const Tile& tile, const Record& record);
    // Opens the card detail on the record.
    void setPreviewCard(const Record& record);
    // Opens the unlock view.
    void afficheCartesBloquees();
    // Closes either view.
    void onFondClick();
    // The action button for the carousel's position.
    void onChangeEvolution();

    bool isOpen() const { return view_ != nullptr; }
    const Record& previewCardData() const { return previewCardData_; }
    const std::shared_ptr<CardCarouselList>& carousel() const { return carousel_; }
    const std::shared_ptr<ondrel::UIGroup>& view() const { return view_; }
    const std::shared_ptr<platform::DisplayObject>& closeButton() const { return closeButton_; }
    // Null while the view shows no unlock box.
    const std::shared_ptr<platform::Sprite>& unlockBox() const { return unlockBox_; }
    // The caption art ("clipTxtMenuHaut") of the box, its text and its font size.
    const std::shared_ptr<platform::MovieClip>& unlockCaption() const { return unlockCaption_; }
    std::string unlockCaptionText() const;
    double unlockCaptionSize() const;
    // The caption's font size: smaller for the longer Russian words.
    static double unlockCaptionSizeFor(const std::string& lang) { return lang == "ru" ? 30 : 35; }
    bool unlockPending() const { return unlockPending_; }

private:
    void openView();
    // Shows the carousel at the index (kept within its pages) and evaluates the view on each of its changes.
    void showCarousel(std::shared_ptr<CardCarouselList> carousel, int index, void (CardDetailView::*onChange)());
    void addCloseButton();
    void onChangeCardDebloque();
    // Rebuilds the box's portraits for those ids (kept in order); no portrait removes the box.
    void showUnlockBox(const std::string& caption, const nlohmann::json& ids);
    void setButton(const std::string& label, bool enabled, std::function<void()> action);
    void askMythique(const Record& levelThree);
    void onUnlockAnswer(const nlohmann::json& answer, bool sameView);
    Record shownRecord() const;

    ICardDetailHost& host_;
    std::shared_ptr<const HolderCards> holder_;
    std::shared_ptr<ondrel::UIGroup> view_;
    std::shared_ptr<CardCarouselList> carousel_;
    std::shared_ptr<platform::DisplayObject> closeButton_;
    std::shared_ptr<platform::Sprite> unlockBox_;
    std::shared_ptr<platform::MovieClip> unlockCaption_;
    Record previewCardData_;
    Tile previewTile_;
    std::string unlockCaptionText_;
    bool unlockPending_ = false;
    // Answers, popups and taps reach the view through this, which dies with it.
    std::shared_ptr<CardDetailView*> life_;
};

} // namespace app
