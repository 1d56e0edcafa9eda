#pragma once

#include "app/gui/cards/ICardCarousel.h"
#include "ondrel/containers/UIGroup.h"

#include <nlohmann/json.hpp>

#include "platform/geom/Point.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class Event;
class Sprite;
} // namespace platform

namespace app {

// A row of card pages shown one at a time: the current page large in the middle, its two neighbours small and
// dimmed at the sides, the others out of view (kept, detached). A swipe of more than 50 points or a tap on a
// neighbour moves one page; a tap on the current page opens its card preview. Sends "change" whenever the current
// page changes. The pages here are the caller's, built beforehand (see CardCarouselList for pages built on demand).
class CardCarousel : public ondrel::UIGroup {
public:
    using Page = std::shared_ptr<ondrel::UIElement>;

    static constexpr const char* LISTENER_GROUP = "carousel";
    // Two small pages, the mid-size page and the gaps.
    static constexpr double kWidth = 671;
    static constexpr double kDragStep = 50;
    static constexpr double kGap = 10;
    static constexpr double kSlideSeconds = 0.5;
    static constexpr double kCurrentX = 186;
    static constexpr double kCurrentY = 15;
    static constexpr double kSideY = 65;
    static constexpr double kSideAlpha = 0.3;

    // Each page must be an ICardCarousel.
    explicit CardCarousel(std::vector<Page> pages = {});
    ~CardCarousel() override;

    void setCardList(std::vector<Page> pages);

    // Refused (no change, no event) for the current index, -1 or less, past the last page, or while moving.
    void setIndex(int value, bool animate = true);
    int index() const { return index_; }
    bool moving() const { return moving_; }
    bool dragging() const { return dragging_; }
    // The page in detail mode; null while moving.
    ICardCarousel* activeCard() const;
    ICardCarousel* getCurrentCard() const;
    std::shared_ptr<nlohmann::json> getDataCardByIndex(int i) const;
    int pageCount() const { return static_cast<int>(pages_.size()); }
    // The page at i when it was built.
    const Page& pageAt(int i) const { return pages_[static_cast<std::size_t>(i)]; }
    const std::shared_ptr<platform::Sprite>& hitArea() const { return hitArea_; }

    // Lays the row out for the current index.
    void createCarousel(bool animate = true);

    // The screen's design height less the action button, the player panel and a margin.
    static double carouselHeight();

    static ICardCarousel* pageOf(const Page& page);

protected:
    void onDestroy() override;
    // The list builds a page that comes into view; here every page exists already.
    virtual void ensurePage(int /*i*/, int /*size*/) {}
    // A lay-out starts: ends a drag here, plays the arrival sound in the list.
    virtual void onLayoutStart();
    virtual void onLayoutEnd() {}
    // A page built just now sits at 0 and slides in from beyond its slot (the list's pages).
    virtual bool slidesNewPages() const { return false; }
    void resetList();
    void finishDrag();
    void sendChange();
    const std::string& listenerGroup() const { return group_; }

    std::vector<Page> pages_;

private:
    void layoutEnded();
    void onPress(platform::Event& event);
    void onMove(platform::Event& event);
    void onRelease(platform::Event& event);
    void onPageTap(int i);
    static std::optional<platform::Point> stagePoint(platform::Event& event);
    double localX(platform::Event& event) const;

    std::string group_;
    std::shared_ptr<platform::Sprite> hitArea_;
    int index_ = -1;
    bool moving_ = false;
    bool dragging_ = false;
    bool pressListened_ = false;
    double referenceX_ = 0;
    double lastDiff_ = 0;
    int direction_ = 0;
    // Tween ends and taps reach the carousel through this, which dies with it.
    std::shared_ptr<CardCarousel*> life_;
};

} // namespace app
