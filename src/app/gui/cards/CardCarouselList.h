#pragma once

#include "app/gui/cards/CardCarousel.h"

#include <functional>
#include <memory>

namespace app {

class HolderCards;

// A carousel over card ids whose pages are built when they first come within one step of the current page, with
// an optional statistics page (CardStats) after the last card, when the access right "card_stats" allows it.
// Sends "change" again when the statistics page's figures arrive.
//
// The ids are the carousel's own copy: the caller's list (often one of the holder's group lists) is never
// extended with the statistics marker.
class CardCarouselList : public CardCarousel {
public:
    // Builds the page of a catalogue record at a card size.
    using PageClass = std::function<Page(const std::shared_ptr<nlohmann::json>& record, int size)>;
    static constexpr const char* STATS = "stats";

    CardCarouselList(std::shared_ptr<const HolderCards> holder, PageClass pageClass,
                     const nlohmann::json& ids = nlohmann::json(), bool withStats = false);

    void setCardList(const nlohmann::json& ids, bool withStats = false);
    bool isStatsCardIndex() const;
    const nlohmann::json& ids() const { return ids_; }

    // The page classes of the card detail and the unlock view.
    static Page cardOwned(const std::shared_ptr<nlohmann::json>& record, int size);
    static Page cardBase(const std::shared_ptr<nlohmann::json>& record, int size);

protected:
    void ensurePage(int i, int size) override;
    void onLayoutStart() override;
    void onLayoutEnd() override;
    bool slidesNewPages() const override { return true; }

private:
    std::shared_ptr<const HolderCards> holder_;
    PageClass pageClass_;
    bool withStats_ = false;
    nlohmann::json ids_ = nlohmann::json::array();
    std::shared_ptr<CardCarouselList*> life_;
};

} // namespace app
