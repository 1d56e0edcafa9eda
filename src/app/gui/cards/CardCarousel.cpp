/*
 * Keeps a row of card pages laid out around one current index and turns taps, swipes and setIndex
 * calls into moves of that index. Input goes through setIndex, which stores the index, has
 * createCarousel resize, place, attach or detach the pages, and then sends the change event. The
 * moving flag is raised for the whole layout and, when pages are tweened, until layoutEnded lowers
 * it; new moves and presses are refused meanwhile. Press, move and release handlers share the drag
 * state, and onDestroy takes down the listeners, pages and callbacks.
 */
#include "app/gui/cards/CardCarousel.h"

#include "app/Globals.h"
#include "app/Vandro.h"
#include "app/defines/CardDef.h"
#include "app/gui/cards/CardPreview.h"
#include "app/gui/common/BtnAction.h"
#include "framework/events/ListenerMgr.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/events/Event.h"
#include "platform/events/MouseEvent.h"
#include "platform/events/TouchEvent.h"
#include "platform/tween/Tween.h"

#include <cmath>
#include <cstdlib>

namespace app {
namespace {

// Each carousel files its listeners under a group of its own, so that one carousel going never takes the
// listeners of another with it.
std::string nextGroup() {
    static unsigned counter = 0;
    // The counter is raised before use, so the groups run "carousel#1", "carousel#2" and so on.
    return std::string(CardCarousel::LISTENER_GROUP) + "#" + std::to_string(++counter);
}

// Gives 0 while there is no app or no button, so that no strip is then reserved in the height or
// in the press test.
double actionButtonHeight() {
    if (Globals::app && Globals::app->getBtnAction()) {
        return Globals::app->getBtnAction()->btnHeight();
    }
    return 0;
}

} // namespace

// The size is set before the pages because resetList draws the hit area from height(). Pages given
// here are stored but not laid out: the index stays -1 until setIndex is called.
CardCarousel::CardCarousel(std::vector<Page> pages)
    : group_(nextGroup()), life_(std::make_shared<CardCarousel*>(this)) {
    setWidth(kWidth);
    setHeight(carouselHeight());
    if (!pages.empty()) {
        setCardList(std::move(pages));
    }
}

CardCarousel::~CardCarousel() = default;

double CardCarousel::carouselHeight() {
    double design = 1024;
    double panel = 0;
    if (Globals::app) {
        if (auto bounds = Globals::app->boundsScaled()) {
            design = bounds->height;
        }
        if (Globals::app->playerPanel()) {
            panel = Globals::app->playerPanel()->height();
        }
    }
    // Without an app this is 1024 - 0 - 0 - 70 = 954; with a button of 100 and a panel of 80 it is
    // 774. The constructor reads it once, so a later change of the button or panel does not resize
    // the carousel.
    return std::trunc(design - actionButtonHeight() - panel - 70);
}

// A cast across from the display element to its card interface; null for a null page and for an
// element that is no carousel card.
ICardCarousel* CardCarousel::pageOf(const Page& page) {
    return dynamic_cast<ICardCarousel*>(page.get());
}

void CardCarousel::resetList() {
    removeChildren();
    // Added first, the hit area lies beneath the pages. Its nearly invisible fill gives the gaps
    // between them a surface that can be pressed.
    hitArea_ = std::make_shared<platform::Sprite>();
    hitArea_->graphics().beginFill(0xFF0000, 0.01);
    hitArea_->graphics().drawRect(0, 0, kWidth, height());
    hitArea_->graphics().endFill();
    addChild(hitArea_);
}

// A null page fails the check too, so pages stored here can go through pageOf without a test. The
// index is kept and nothing is laid out: as setIndex refuses an unchanged index, createCarousel is
// the call that shows a new list at the same index.
void CardCarousel::setCardList(std::vector<Page> pages) {
    resetList();
    for (const Page& page : pages) {
        if (!pageOf(page)) {
            throw std::invalid_argument("CardCarousel : une page n'est pas une carte de carrousel");
        }
    }
    pages_ = std::move(pages);
}

void CardCarousel::setIndex(int value, bool animate) {
    if (value == index_ || moving_ || value >= pageCount() || value <= -1) {
        return;
    }
    // The index changes before the layout, which reads it, and the event goes last, so its
    // listeners see the new index. In an animated move they also find moving() true and
    // activeCard() null.
    index_ = value;
    createCarousel(animate);
    sendChange();
}

void CardCarousel::sendChange() {
    platform::Event change(platform::Event::CHANGE);
    dispatchEvent(change);
}

ICardCarousel* CardCarousel::activeCard() const {
    if (moving_) {
        return nullptr;
    }
    for (const Page& page : pages_) {
        if (page && pageOf(page)->detailActive()) {
            return pageOf(page);
        }
    }
    return nullptr;
}

ICardCarousel* CardCarousel::getCurrentCard() const {
    if (index_ < 0 || index_ >= pageCount()) {
        return nullptr;
    }
    const Page& page = pages_[static_cast<std::size_t>(index_)];
    return page ? pageOf(page) : nullptr;
}

std::shared_ptr<nlohmann::json> CardCarousel::getDataCardByIndex(int i) const {
    if (i < 0 || i >= pageCount() || !pages_[static_cast<std::size_t>(i)]) {
        return nullptr;
    }
    // Copies the pointer and not the JSON: the caller shares the record with the card.
    return pageOf(pages_[static_cast<std::size_t>(i)])->data();
}

void CardCarousel::onLayoutStart() {
    // A swipe that turns a page gets here through setIndex, which ends its drag; with this version
    // one press therefore moves one page at most.
    finishDrag();
}

void CardCarousel::createCarousel(bool animate) {
    if (moving_) {
        return;
    }
    moving_ = true;
    // The press listener needs the carousel's shared owner, which exists once it is laid out.
    if (!pressListened_) {
        pressListened_ = framework::ListenerMgr::addListener(this, platform::MouseEvent::MOUSE_DOWN, this,
                                                             &CardCarousel::onPress, group_);
    }
    onLayoutStart();
    const double small = CardDef::CARD_SIZE_INFOS[CardDef::CARD_SIZE_SMALL].width;
    // Start x of page 0, chosen so that the current page lands on the same spot for every index.
    // At index 2, two earlier pages that each advance by small + 10 cancel the -2 * small and two
    // of the three gaps, which leaves (580 - small) / 2 - 20, the same as at index 0.
    double running = -index_ * small - (index_ + 1) * kGap + (580 - small) * 0.5 - kGap;
    bool tweening = false;
    std::weak_ptr<CardCarousel*> life = life_;
    for (int i = 0; i < pageCount(); ++i) {
        const bool current = i == index_;
        const int size = current ? CardDef::CARD_SIZE_MID : CardDef::CARD_SIZE_SMALL;
        const double y = current ? kCurrentY : kSideY;
        const double alpha = current ? 1.0 : kSideAlpha;
        if (const Page& page = pages_[static_cast<std::size_t>(i)]) {
            // Tap listeners from the last layout go first; otherwise a page that stays in view
            // would answer one tap several times, and one out of view would keep its listener.
            framework::ListenerMgr::removeAllOnTarget(pageOf(page)->clipClick());
            pageOf(page)->setSize(size, animate);
        }
        const double slotX = running;
        if (std::abs(i - index_) <= 1) {
            ensurePage(i, size);
            // Read again after ensurePage, since an override may have filled the slot. A slot
            // still null is skipped and takes no room in the row.
            const Page& page = pages_[static_cast<std::size_t>(i)];
            if (!page) {
                continue;
            }
            ICardCarousel* card = pageOf(page);
            // Pages are detached and attached again as the index moves, so removal must not clean
            // them; onDestroy turns the cleaning back on.
            page->disableCleanOnRemove();
            if (page->parent() != this) {
                addChild(page);
            }
            card->hideDetail();
            framework::ListenerMgr::addListener(card->clipClick(), platform::MouseEvent::CLICK,
                                                platform::Listener::function([life, i](platform::Event&) {
                                                    if (auto self = life.lock()) {
                                                        (*self)->onPageTap(i);
                                                    }
                                                }),
                                                group_);
            if (!animate) {
                page->setX(slotX);
                page->setY(y);
                page->setAlpha(alpha);
            } else {
                // An x of 0 marks a page that has not been placed yet. With a slot at 360 and a
                // width of 150 it starts at 520 and slides left into place.
                if (slidesNewPages() && page->x() == 0 && slotX > 0) {
                    page->setX(slotX + page->width() + kGap);
                }
                tweening = true;
                platform::Tween::to(page, kSlideSeconds,
                                    {.properties = {{"x", slotX}, {"y", y}, {"alpha", alpha}}, .onComplete = [life] {
                                         if (auto self = life.lock()) {
                                             (*self)->layoutEnded();
                                         }
                                     }});
            }
            card->setDetailActive(current);
            page->setButtonMode(true);
            page->setUseHandCursor(true);
            running += page->width() + kGap;
        } else if (const Page& page = pages_[static_cast<std::size_t>(i)]) {
            page->setX(slotX);
            page->setY(y);
            page->setAlpha(alpha);
            pageOf(page)->setDetailActive(false);
            page->setButtonMode(false);
            page->setUseHandCursor(false);
            if (auto* parent = page->parent()) {
                parent->removeChild(page.get());
            }
            running += page->width() + kGap;
        }
    }
    // With no tween started, nothing will call layoutEnded, so the flag is lowered here.
    if (!tweening) {
        moving_ = false;
    }
    // Comes right after the placing, so in an animated layout the tweens are still running.
    onLayoutEnd();
}

// Called at the end of each page's tween, up to three times a layout. Detaches pages beyond the
// neighbours that still have a parent.
void CardCarousel::layoutEnded() {
    for (int i = 0; i < pageCount(); ++i) {
        const Page& page = pages_[static_cast<std::size_t>(i)];
        if (page && std::abs(i - index_) > 1 && page->parent()) {
            page->parent()->removeChild(page.get());
        }
    }
    moving_ = false;
}

void CardCarousel::onPageTap(int i) {
    // The page number was fixed when the listener was added, but it is compared with the index at
    // the time of the tap.
    if (i == index_ - 1) {
        setIndex(index_ - 1);
    } else if (i == index_ + 1) {
        setIndex(index_ + 1);
    } else if (i == index_) {
        if (auto data = getDataCardByIndex(i)) {
            CardPreview::open(data);
        }
    }
}

// Where a pointer event happened on the stage: a mouse event, or a touch event where touch input is on.
std::optional<platform::Point> CardCarousel::stagePoint(platform::Event& event) {
    if (auto* mouse = dynamic_cast<platform::MouseEvent*>(&event)) {
        return platform::Point{mouse->stageX, mouse->stageY};
    }
    if (auto* touch = dynamic_cast<platform::TouchEvent*>(&event)) {
        return platform::Point{touch->stageX, touch->stageY};
    }
    return std::nullopt;
}

double CardCarousel::localX(platform::Event& event) const {
    std::optional<platform::Point> point = stagePoint(event);
    return point ? globalToLocal(*point).x : 0;
}

void CardCarousel::onPress(platform::Event& event) {
    if (moving_ || dragging_) {
        return;
    }
    std::optional<platform::Point> point = stagePoint(event);
    if (!point) {
        return;
    }
    // The strip of the action button at the bottom of the screen belongs to the button.
    double screenHeight = stage() ? stage()->stageHeight() : 1024;
    double pressY = point->y;
    if (Globals::app && Globals::app->boundsScaled()) {
        screenHeight = Globals::app->boundsScaled()->height;
        // The press is converted to the app's own coordinates to match the scaled bounds. With a
        // height of 1024 and a button of 100, presses at y 924 and below that on the screen are
        // left to the button.
        pressY = Globals::app->globalToLocal(*point).y;
    }
    if (pressY >= screenHeight - actionButtonHeight()) {
        return;
    }
    referenceX_ = localX(event);
    lastDiff_ = 0;
    direction_ = 0;
    dragging_ = true;
    framework::ListenerMgr::addListener(this, platform::MouseEvent::MOUSE_MOVE, this, &CardCarousel::onMove, group_);
    framework::ListenerMgr::addListener(this, platform::MouseEvent::MOUSE_UP, this, &CardCarousel::onRelease, group_);
}

void CardCarousel::onMove(platform::Event& event) {
    if (moving_) {
        return;
    }
    const double current = localX(event);
    // Positive when the pointer has gone left, which leads to the next page. Pressed at 300 and
    // moved to 260, diff is 40; back at 270 it drops to 30, so counting restarts at 270, and
    // reaching 219 gives 51 and turns the page. Exactly 50 does not.
    double diff = referenceX_ - current;
    if (diff > 0) {
        direction_ = 1;
    } else if (diff < 0) {
        direction_ = -1;
    }
    // The finger turned back: count again from here.
    if ((direction_ == 1 && diff < lastDiff_) || (direction_ == -1 && diff > lastDiff_)) {
        referenceX_ = current;
        diff = 0;
    }
    lastDiff_ = diff;
    if (diff > kDragStep) {
        // Matters at the end of the row, where setIndex refuses and the drag goes on: the next
        // attempt needs another full step from here.
        referenceX_ = current;
        setIndex(index_ + 1);
    } else if (diff < -kDragStep) {
        referenceX_ = current;
        setIndex(index_ - 1);
    }
}

void CardCarousel::onRelease(platform::Event& /*event*/) {
    finishDrag();
}

void CardCarousel::finishDrag() {
    dragging_ = false;
    framework::ListenerMgr::removeListener(this, platform::MouseEvent::MOUSE_MOVE, this, &CardCarousel::onMove, group_);
    framework::ListenerMgr::removeListener(this, platform::MouseEvent::MOUSE_UP, this, &CardCarousel::onRelease,
                                           group_);
}

void CardCarousel::onDestroy() {
    framework::ListenerMgr::destroyGroup(group_);
    for (const Page& page : pages_) {
        if (!page) {
            continue;
        }
        framework::ListenerMgr::removeAllOnTarget(pageOf(page)->clipClick());
        // Must come before the removal below, so that removing the page also cleans it. A page
        // held by another parent is left to that parent.
        page->enableCleanOnRemove();
        if (page->parent() == this) {
            removeChild(page.get());
        } else if (!page->parent()) {
            // Out of view: nothing else would give back what it holds.
            page->destroy();
        }
    }
    pages_.clear();
    // Tween ends and taps hold only weak references to this, so those that come later find nothing
    // and do nothing.
    life_.reset();
    UIGroup::onDestroy();
}

} // namespace app
