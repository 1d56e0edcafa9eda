/*
 * Turns a JSON array of card ids into carousel pages that are built on demand. setCardList keeps
 * its own copy of the ids, may append a marker for the statistics page, and sizes pages_ to match,
 * so ids_ and pages_ share one index. ensurePage then fills an empty slot through pageClass_, or
 * with a CardStats made from the record of the card before it.
 */
#include "app/gui/cards/CardCarouselList.h"

#include "app/Globals.h"
#include "app/Vandro.h"
#include "app/controls/HolderCards.h"
#include "app/defines/CardDef.h"
#include "app/gui/cards/CardBaseMc.h"
#include "app/gui/cards/CardOwned.h"
#include "app/gui/cards/CardStats.h"
#include "framework/events/ListenerMgr.h"
#include "platform/events/Event.h"

namespace app {

CardCarouselList::CardCarouselList(std::shared_ptr<const HolderCards> holder, PageClass pageClass,
                                   const nlohmann::json& ids, bool withStats)
    : holder_(std::move(holder)), pageClass_(std::move(pageClass)), life_(std::make_shared<CardCarouselList*>(this)) {
    if (!ids.is_null()) {
        setCardList(ids, withStats);
    }
}

CardCarouselList::Page CardCarouselList::cardOwned(const std::shared_ptr<nlohmann::json>& record, int size) {
    return std::make_shared<CardOwned>(record, size);
}

CardCarouselList::Page CardCarouselList::cardBase(const std::shared_ptr<nlohmann::json>& record, int size) {
    return std::make_shared<CardBaseMc>(record, size);
}

void CardCarouselList::setCardList(const nlohmann::json& ids, bool withStats) {
    resetList();
    // The access right is asked for only when Globals::app exists; without it the caller's flag
    // alone decides.
    withStats_ = withStats && (!Globals::app || Globals::app->hasAccess("card_stats"));
    ids_ = ids.is_array() ? ids : nlohmann::json::array();
    // An empty list gets no marker, so the statistics page has a card before it. With statistics
    // on, ids [4, 9] become [4, 9, "stats"], which makes three pages.
    if (withStats_ && !ids_.empty()) {
        ids_.push_back(STATS);
    }
    // A null slot means "not built yet", which is what ensurePage tests.
    pages_.assign(ids_.size(), nullptr);
    for (int i = 0; i < 3 && i < pageCount(); ++i) {
        ensurePage(i, CardDef::CARD_SIZE_MID);
    }
}

bool CardCarouselList::isStatsCardIndex() const {
    return index() >= 0 && index() < pageCount() && ids_[static_cast<std::size_t>(index())] == STATS;
}

// i must be a valid index into pages_. A page that already exists is kept as it is, even if
// another size is asked for.
void CardCarouselList::ensurePage(int i, int size) {
    Page& slot = pages_[static_cast<std::size_t>(i)];
    if (slot) {
        return;
    }
    const nlohmann::json& id = ids_[static_cast<std::size_t>(i)];
    auto recordOf = [this](const nlohmann::json& cardId) {
        std::shared_ptr<nlohmann::json> record = holder_ ? holder_->getCardInfos(cardId) : nullptr;
        // A card the catalogue lacks shows empty rather than leaving a hole in the row.
        return record ? record : std::make_shared<nlohmann::json>(nlohmann::json{{"id", cardId}});
    };
    // The test i > 0 keeps ids_[i - 1] in range.
    if (id == STATS && i > 0) {
        auto stats = std::make_shared<CardStats>(recordOf(ids_[static_cast<std::size_t>(i - 1)]), holder_, size);
        std::weak_ptr<CardCarouselList*> life = life_;
        framework::ListenerMgr::addListener(stats, platform::Event::CHANGE,
                                            platform::Listener::function([life](platform::Event&) {
                                                if (auto self = life.lock()) {
                                                    (*self)->sendChange();
                                                }
                                            }),
                                            listenerGroup());
        slot = stats;
    } else {
        slot = pageClass_(recordOf(id), size);
    }
}

void CardCarouselList::onLayoutStart() {
    CardBaseMc::playSound("_apparition_carte");
}

void CardCarouselList::onLayoutEnd() {
    finishDrag();
}

} // namespace app
