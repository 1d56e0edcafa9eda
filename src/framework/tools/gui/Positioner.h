#pragma once

#include "framework/tools/gui/DragScrollControler_PerPage.h"

#include <functional>
#include <memory>
#include <vector>

namespace platform {
class DisplayObjectContainer;
class Event;
} // namespace platform

namespace framework {

// Lays thumbnails out into pages inside a container prepared in the art ("mcThumbs", the paged
// controller's target, and "mcSize", its mask, one page in size), configures the controller for them
// and can replace each thumbnail's content by one bitmap. The caller has made the controller with
// these two, clips the container to the page area and lays out once the container is on the stage.
class Positioner final {
public:
    Positioner() = delete;

    using ItemClick = std::function<void(platform::Event& event)>;
    using Items = std::vector<std::shared_ptr<platform::DisplayObjectContainer>>;

    // Rows filled left to right, pages side by side at the container's width.
    static void initPageScroll_portrait(DragScrollControler_PerPage& controller,
                                        platform::DisplayObjectContainer& container, const Items& items,
                                        ItemClick onItemClick = {},
                                        DragScrollControler_PerPage::PageCallback onUpdatePage = {},
                                        bool rasterizeContent = true, int marginThumbX = 0, int marginThumbY = 5,
                                        int pageBlankOffset = 200);
    // Columns filled top to bottom, a blank of pageBlankOffset between pages.
    static void initPageScroll_landscape(DragScrollControler_PerPage& controller,
                                         platform::DisplayObjectContainer& container, const Items& items,
                                         ItemClick onItemClick = {},
                                         DragScrollControler_PerPage::PageCallback onUpdatePage = {},
                                         bool rasterizeContent = true, int marginThumbX = 0, int marginThumbY = 5,
                                         int pageBlankOffset = 200);

    static constexpr const char* LISTENER_GROUP = "positioner";

private:
    static std::shared_ptr<platform::DisplayObjectContainer> thumbs(DragScrollControler_PerPage& controller,
                                                                    platform::DisplayObjectContainer& container);
    static void addItem(platform::DisplayObjectContainer& thumbs,
                        const std::shared_ptr<platform::DisplayObjectContainer>& item, const ItemClick& onItemClick);
    static void finish(DragScrollControler_PerPage& controller, platform::DisplayObjectContainer& container,
                       const Items& items, DragScrollControler_PerPage::PageCallback onUpdatePage,
                       bool rasterizeContent);
};

} // namespace framework
