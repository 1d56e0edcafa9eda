/*
 * Places thumbnails in pages and sets a paged scroll controller to match. Both layouts take the
 * same path: prepare the holder, add and place each item, derive page width and side margin, then
 * finish. That order matters, because finish starts the controller, which measures the placed
 * items and reads the margin and page width. Null items are skipped throughout.
 */
#include "framework/tools/gui/Positioner.h"

#include "framework/bitmap/Rasterizer.h"
#include "framework/events/ListenerMgr.h"
#include "framework/tools/MathUtils.h"
#include "platform/core/Error.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Sprite.h"
#include "platform/events/MouseEvent.h"

#include <algorithm>
#include <cmath>

namespace framework {

namespace {

// One click listener of the positioner per item: laying the items out again replaces it.
platform::ListenerKey clickKey(const platform::DisplayObjectContainer* item) {
    // The address of this static is unique in the program and marks the key as the positioner's,
    // while the item's address tells the items apart. The same item thus gives the same key on
    // every call, which is what lets addItem find its earlier listener.
    static const char tag = 0;
    return platform::ListenerKey::of(&tag, reinterpret_cast<std::uintptr_t>(item));
}

} // namespace

// Returns the clip that holds the items, moved to 0, 0 so that item positions need no further
// offset in the container. Throws if the child is absent or is not a container.
std::shared_ptr<platform::DisplayObjectContainer> Positioner::thumbs(DragScrollControler_PerPage& controller,
                                                                     platform::DisplayObjectContainer& container) {
    auto child = container.getChildByName("mcThumbs");
    auto* holder = child ? child->asContainer() : nullptr;
    if (!holder) {
        throw platform::Error("Positioner : mcThumbs manquant");
    }
    holder->setX(0);
    holder->setY(0);
    // A press anywhere in the container may start a drag, not just one on an item. This has to be
    // set before manualInit, which registers the press listener on targetClick.
    controller.targetClick = std::static_pointer_cast<platform::DisplayObjectContainer>(container.sharedFromThis());
    return std::static_pointer_cast<platform::DisplayObjectContainer>(child);
}

void Positioner::addItem(platform::DisplayObjectContainer& holder,
                         const std::shared_ptr<platform::DisplayObjectContainer>& item, const ItemClick& onItemClick) {
    holder.addChild(item);
    if (!onItemClick) {
        return;
    }
    // The button look exists only on sprites; other containers still get the click listener.
    if (auto* sprite = dynamic_cast<platform::Sprite*>(item.get())) {
        sprite->setButtonMode(true);
        sprite->setUseHandCursor(true);
    }
    auto key = clickKey(item.get());
    // Removed first, so that an item laid out twice does not call its handler twice for one click.
    ListenerMgr::removeListener(item, platform::MouseEvent::CLICK, key, LISTENER_GROUP);
    ListenerMgr::addListener(item, platform::MouseEvent::CLICK, platform::Listener(key, onItemClick), LISTENER_GROUP);
}

void Positioner::finish(DragScrollControler_PerPage& controller, platform::DisplayObjectContainer& container,
                        const Items& items, DragScrollControler_PerPage::PageCallback onUpdatePage,
                        bool rasterizeContent) {
    // Set before manualInit, which already reports the first page through it.
    controller.onPageCallback = std::move(onUpdatePage);
    controller.manualInit();
    if (rasterizeContent) {
        for (const auto& item : items) {
            // Only thumbnails of several pieces gain from being one picture.
            if (item && item->numChildren() > 1) {
                // Done after manualInit, so the limits are measured on the original content.
                Rasterizer::spriteContentToBmp(*item, true, true);
            }
        }
    }
    // The clip is needed only for its size, so it is hidden once the layout has read it.
    if (auto size = container.getChildByName("mcSize")) {
        size->setVisible(false);
    }
}

void Positioner::initPageScroll_portrait(DragScrollControler_PerPage& controller,
                                         platform::DisplayObjectContainer& container, const Items& items,
                                         ItemClick onItemClick, DragScrollControler_PerPage::PageCallback onUpdatePage,
                                         bool rasterizeContent, int marginThumbX, int marginThumbY,
                                         int /*pageBlankOffset*/) {
    // Read before any item is added, so that the items cannot change the page size.
    double pageW = container.width();
    double pageH = container.height();
    auto holder = thumbs(controller, container);
    double x = 0;
    double y = 0;
    int page = 0;
    for (const auto& item : items) {
        if (!item) {
            continue;
        }
        addItem(*holder, item, onItemClick);
        double w = item->width();
        double h = item->height();
        // With a page of 300 by 200, items of 100 by 90 and margins of 0 and 5, three items fill a
        // row. The fourth would end at 400 and starts a row at y = 95; the seventh would start at
        // y = 190 and end at 280, so it opens page 1 at x = 300, y = 0.
        if (x + w > pageW) {
            x = 0;
            y += h + marginThumbY;
        }
        // Tested after the row break, since it is the new row that may no longer fit the page.
        if (y + h > pageH) {
            x = 0;
            y = 0;
            ++page;
        }
        item->setX(x + page * pageW);
        item->setY(y);
        x += w + marginThumbX;
    }
    // A single page leaves the controller's page width and margin as they were. More than one page
    // also proves that the list is not empty, so back() is valid, though it may hold null.
    if (page > 0) {
        controller.pageWidth = static_cast<int>(pageW);
        double w = items.back() ? items.back()->width() : 0;
        if (w > 0) {
            // Half the space left beside the full columns, less 10, with the last item's width
            // standing for all. A page of 350 and items of 100 give 175 - 150 = 25, so 15.
            controller.POSMARGIN_W =
                static_cast<int>(MathUtils::roundHalfUp(pageW / 2 - w * std::floor(pageW / w) / 2)) - 10;
        }
    }
    finish(controller, container, items, std::move(onUpdatePage), rasterizeContent);
}

void Positioner::initPageScroll_landscape(DragScrollControler_PerPage& controller,
                                          platform::DisplayObjectContainer& container, const Items& items,
                                          ItemClick onItemClick, DragScrollControler_PerPage::PageCallback onUpdatePage,
                                          bool rasterizeContent, int marginThumbX, int marginThumbY,
                                          int pageBlankOffset) {
    double pageW = container.width();
    double pageH = container.height();
    auto holder = thumbs(controller, container);
    // Right edge of the widest item in the current column; -1 means that the column has no item
    // yet.
    double columnRight = -1;
    double pageWidthFound = 0;
    // List index of the item that opens the second page, negative until one is found.
    int secondPageIndex = -1;
    platform::Rectangle firstPage;
    const platform::DisplayObjectContainer* previous = nullptr;
    const platform::DisplayObjectContainer* first = nullptr;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const auto& item = items[i];
        if (!item) {
            continue;
        }
        addItem(*holder, item, onItemClick);
        if (!first) {
            first = item.get();
            item->setX(MathUtils::roundHalfUp(marginThumbX));
            item->setY(MathUtils::roundHalfUp(marginThumbY));
        } else {
            item->setX(MathUtils::roundHalfUp(previous->x()));
            item->setY(MathUtils::roundHalfUp(previous->y() + previous->height() + marginThumbY));
            // The item would cross the bottom margin, so it moves to the top of a new column
            // beside the widest item of the old one. columnRight is used for that before it is
            // reset for the new column.
            if (item->y() + item->height() > pageH - 1 - marginThumbY) {
                item->setX(MathUtils::roundHalfUp(columnRight + marginThumbX));
                item->setY(MathUtils::roundHalfUp(marginThumbY));
                columnRight = -1;
                int index = static_cast<int>(i);
                if (secondPageIndex < 0) {
                    // The first page ends where a column would enter the side margins. With a page
                    // of 500, side margins of 50 and no thumbnail margin the limit is 399: columns
                    // 120 wide fit at 0, 120 and 240, but the one at 360 would end at 480.
                    double limit = pageW - 1 - 2.0 * controller.POSMARGIN_W - marginThumbX + pageWidthFound;
                    if (item->x() + item->width() > limit) {
                        item->setX(item->x() + pageBlankOffset);
                        // Measured after the blank is added, so the page width includes it: in
                        // that example 360 + 200 = 560.
                        pageWidthFound = item->x() - first->x();
                        secondPageIndex = index;
                        for (std::size_t k = 0; k < i; ++k) {
                            if (items[k]) {
                                // Only the items before the break belong to the first page; their
                                // right edge is used below to centre it.
                                firstPage = firstPage.united(items[k]->getBounds(&container));
                            }
                        }
                    }
                } else if (index % secondPageIndex == 0) {
                    // Later pages are taken to hold as many list entries as the first. If the
                    // second page opens at index 6, a column that starts at index 12 opens the
                    // third. The divisor is never 0, because a break needs an item placed before
                    // it.
                    item->setX(item->x() + pageBlankOffset);
                }
            }
        }
        columnRight = std::max(columnRight, item->x() + item->width());
        previous = item.get();
    }
    if (secondPageIndex > 0) {
        controller.pageWidth = static_cast<int>(pageWidthFound);
        auto size = container.getChildByName("mcSize");
        double sizeW = size ? size->width() : pageW;
        // Centres the first page: a clip 500 wide and a right edge at 360 give a margin of 70. It
        // replaces the margin used for the limit above, and must be set before finish computes the
        // scroll range.
        controller.POSMARGIN_W = static_cast<int>(MathUtils::roundHalfUp((sizeW - firstPage.right()) / 2));
    }
    finish(controller, container, items, std::move(onUpdatePage), rasterizeContent);
}

} // namespace framework
