#pragma once

#include "app/gui/cards/ICardCarousel.h"
#include "ondrel/containers/UIGroup.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace platform {
class DisplayObject;
class DisplayObjectContainer;
class MovieClip;
class Sprite;
class TextField;
} // namespace platform

namespace app {

class HolderCards;

// The statistics page of a card, the last page of the card detail's carousel: the card's portrait and name, its
// kill count, best score and total damage, and the portraits of the characters it killed most and of those that
// killed it most. The figures are asked for once, the first time the page becomes the current page; their arrival
// decides whether the mythic frame may be unlocked and sends "change".
class CardStats : public ondrel::UIGroup, public ICardCarousel {
public:
    using Record = std::shared_ptr<nlohmann::json>;
    static constexpr const char* LISTENER_GROUP = "card_stats";
    static constexpr const char* ACTION = "Collection_getStatistique";
    static constexpr int kPortraitSize = 110;

    // The record of the level-3 card, with the player's "idCollection".
    CardStats(Record card, std::shared_ptr<const HolderCards> holder, int size = 2);
    ~CardStats() override;

    std::shared_ptr<platform::DisplayObject> clipClick() const override;
    void setSize(int size, bool bAnim = true, double delay = 0) override;
    void hideDetail() override {}
    bool detailActive() const override { return detailActive_; }
    void setDetailActive(bool value) override;
    const Record& data() const override { return card_; }
    void updateData(const Record& /*data*/) override {}

    bool canUnlockMythique() const { return canUnlockMythique_; }
    bool loaded() const { return loaded_; }
    // The "stats" of the answer; null until they came.
    const nlohmann::json& figures() const { return figures_; }
    int size() const { return size_; }

    // For tests and screenshots: the figure lines, the two portrait rows and the waiting dots.
    const std::vector<std::shared_ptr<platform::TextField>>& lines() const { return lines_; }
    const std::shared_ptr<platform::Sprite>& column() const { return column_; }
    const std::shared_ptr<platform::Sprite>& winRow() const { return winRow_; }
    const std::shared_ptr<platform::Sprite>& looseRow() const { return looseRow_; }
    const std::shared_ptr<platform::DisplayObject>& waitingDots() const { return dots_; }
    // The share button, when Facebook sharing is possible; a tap posts the figures once they came.
    const std::shared_ptr<platform::DisplayObject>& shareButton() const { return shareButton_; }
    void share();

protected:
    void onDestroy() override;

private:
    void build();
    void load();
    void onFigures(const nlohmann::json& answer);
    void fillRow(const std::shared_ptr<platform::Sprite>& row, const nlohmann::json& ids);
    void layoutColumn();
    std::shared_ptr<platform::TextField> makeLine(const std::string& text) const;

    Record card_;
    std::shared_ptr<const HolderCards> holder_;
    nlohmann::json figures_;
    int size_ = -1;
    bool detailActive_ = false;
    bool loaded_ = false;
    bool canUnlockMythique_ = false;
    std::shared_ptr<platform::Sprite> content_;
    std::shared_ptr<platform::DisplayObject> background_;
    std::shared_ptr<platform::DisplayObject> portraitBlock_;
    std::shared_ptr<platform::DisplayObject> shareButton_;
    std::shared_ptr<platform::Sprite> column_;
    std::vector<std::shared_ptr<platform::TextField>> lines_;
    std::vector<std::shared_ptr<platform::DisplayObject>> columnItems_;
    std::shared_ptr<platform::Sprite> winRow_;
    std::shared_ptr<platform::Sprite> looseRow_;
    std::shared_ptr<platform::DisplayObject> dots_;
    // Answers and taps reach the page through this, which dies with it.
    std::shared_ptr<CardStats*> life_;
};

} // namespace app
