/*
 * Shows a data provider one grid-sized page at a time by handing the base list a small provider
 * that holds just the current page's items. Without a page callback, the full provider is kept
 * here and each assignment or page change goes through slice(), which updates the position, the
 * page and the selector together. With a callback, a page change dims the list and passes the page
 * number to the owner, whose next provider is shown as it is and restores full opacity.
 */
#include "ondrel/containers/UIListRendererPage.h"
#include "platform/reflect/ClassRegistry.h"

#include "ondrel/controls/UIPageListControl.h"
#include "ondrel/utils/DataProvider.h"

#include "framework/events/ListenerMgr.h"

#include <algorithm>
#include <cmath>

namespace ondrel {

UIListRendererPage::UIListRendererPage(RendererFactory itemRenderer, std::shared_ptr<DataProvider> dataProvider,
                                       double width, double height, int verticalGap, double rowHeight,
                                       int horizontalGap, double columnWidth, ClickCallback clickCallback,
                                       PageCallback pageCallback)
    : UIListRenderer(std::move(itemRenderer), nullptr, width, height, verticalGap, rowHeight, horizontalGap,
                     columnWidth, NONE, 2, std::move(clickCallback), nullptr),
      boxPage(std::make_shared<UIPageListControl>()) {
    // The base's constructor runs only its own setter: the provider goes through this class's here,
    // before the page callback is stored, so it is sliced locally.
    setDataProvider(std::move(dataProvider));
    currentPosition_ = 0;
    currentPage_ = 0;
    pageCallback_ = std::move(pageCallback);
    framework::ListenerMgr::addListener(boxPage, UIPageListControl::EVENT_CHANGE_PAGE, this,
                                        &UIListRendererPage::onChangePage, LISTENER_GROUP);
    addChild(boxPage);
    boxPage->setX(0);
    boxPage->setY(this->height() - UIPageListControl::SIZE_MIN);
}

UIListRendererPage::~UIListRendererPage() {
    if (boxPage) {
        framework::ListenerMgr::removeAllOnTarget(boxPage);
    }
}

// Storing the page callback switches the meaning of the argument, so the constructor's own call
// always takes the slicing branch below.
void UIListRendererPage::setDataProvider(std::shared_ptr<DataProvider> value) {
    if (pageCallback_) {
        UIListRenderer::setDataProvider(std::move(value));
        setAlpha(1);
        return;
    }
    if (!value) {
        return;
    }
    if (!globalProvider_) {
        joinProvider(value);
    }
    globalProvider_ = std::move(value);
    slice(currentPosition_);
}

// Position is an item index, not a page number. With 23 items and 10 per page, position 25 is
// clamped to 22, giving page 2 of 3 and items 20 to 22.
void UIListRendererPage::slice(int position) {
    if (!globalProvider_) {
        return;
    }
    int length = globalProvider_->length();
    int perPage = nbDisplayMax();
    // Returning here also keeps the code below from dividing by zero and from clamping to an upper
    // bound of -1.
    if (length == 0 || perPage <= 0) {
        // Nothing to page through: no cell, no selector, and no index below the first.
        currentPosition_ = 0;
        currentPage_ = 0;
        UIListRenderer::setDataProvider(std::make_shared<DataProvider>(ArrayCollection::Items{}));
        if (boxPage) {
            boxPage->setPageCount(0);
            boxPage->setCurrentPage(0);
        }
        return;
    }
    int pages = static_cast<int>(std::ceil(static_cast<double>(length) / perPage));
    position = std::clamp(position, 0, length - 1);
    currentPosition_ = position;
    currentPage_ = position / perPage;
    const auto& all = globalProvider_->source();
    auto from = all.begin() + static_cast<std::ptrdiff_t>(currentPage_) * perPage;
    auto to = all.begin() + std::min<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(currentPage_ + 1) * perPage, length);
    // The base setter is called by name because this class's override would take the slice for a
    // new global provider and slice again.
    UIListRenderer::setDataProvider(std::make_shared<DataProvider>(ArrayCollection::Items(from, to)));
    if (boxPage) {
        boxPage->setPageCount(pages);
        boxPage->setCurrentPage(currentPage_);
    }
}

// The item position stays as it was, so the next slice() replaces this page with the one holding
// that position.
void UIListRendererPage::setCurrentPage(int value) {
    currentPage_ = value;
    if (boxPage) {
        boxPage->setCurrentPage(value);
    }
}

void UIListRendererPage::setMaxNbPage(int value) {
    if (boxPage) {
        boxPage->setPageCount(value);
    }
    maxNbPage_ = value;
}

void UIListRendererPage::onChangePage(platform::Event& /*event*/) {
    // Holds the list, when it is shared, until the handler ends, since the callback may drop the
    // owner's last reference.
    auto hold = weak_from_this().lock();
    int page = boxPage ? boxPage->currentPage() : 0;
    if (pageCallback_) {
        PageCallback callback = pageCallback_;
        // Dimmed first: an owner that has the page at hand assigns it within the call, which undims.
        setAlpha(0.5);
        callback(page);
        return;
    }
    // Turns the page into the index of its first item: page 2 of 10 items starts at 20.
    slice(nbDisplayMax() * page);
}

void UIListRendererPage::removedFromStageHandler(platform::Event* event) {
    leaveProvider(globalProvider_);
    // With this null, slice() does nothing until a provider is assigned, which is then joined and
    // opened at the remembered position.
    globalProvider_.reset();
    UIListRenderer::removedFromStageHandler(event);
}

void UIListRendererPage::onDestroy() {
    if (cleanOnRemove() && boxPage) {
        framework::ListenerMgr::removeAllOnTarget(boxPage);
    }
    UIListRenderer::onDestroy();
}

void UIListRendererPage::registerClass(platform::ClassRegistry& registry) {
    UIListRenderer::registerClass(registry);
    if (registry.find("ondrel.containers::UIListRendererPage") != nullptr) {
        return;
    }
    // No factory: a row or list needs its sizes and row class, so data cannot build one.
    registry.define<UIListRendererPage, UIListRenderer>("ondrel.containers::UIListRendererPage");
}

} // namespace ondrel
