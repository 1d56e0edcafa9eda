#include "ondrel/containers/UIListRenderer.h"
#include "platform/reflect/ClassRegistry.h"

#include "ondrel/utils/DataProvider.h"

#include "framework/events/ListenerMgr.h"
#include "platform/core/Log.h"
#include "platform/display/Sprite.h"
#include "platform/events/MouseEvent.h"
#include "platform/events/TimerEvent.h"
#include "platform/filters/GlowFilter.h"
#include "platform/time/Timer.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <exception>

namespace ondrel {

namespace {

// Halves go upwards.
int roundHalfUp(double value) {
    return static_cast<int>(std::floor(value + 0.5));
}

// a / b for counting cells; 0 when the pitch is no length, so that no count overflows.
double cells(double a, double b) {
    if (!(b > 0) || !std::isfinite(a)) {
        return 0;
    }
    return std::clamp(a / b, -1e9, 1e9);
}

// A coordinate held as a signed 32-bit integer: the fraction cut.
std::int32_t cut32(double value) {
    if (!std::isfinite(value)) {
        return 0;
    }
    return static_cast<std::int32_t>(std::clamp(value, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

// What a click on a row with this item is ignored for: nothing, null, false, 0 or an empty text.
bool isFalse(const UIListRenderer::Item& item) {
    if (!item || item->is_null()) {
        return true;
    }
    if (item->is_boolean()) {
        return !item->get<bool>();
    }
    if (item->is_number()) {
        double value = item->get<double>();
        return value == 0 || std::isnan(value);
    }
    if (item->is_string()) {
        return item->get_ref<const std::string&>().empty();
    }
    return false;
}

} // namespace

UIListRenderer::UIListRenderer(RendererFactory itemRenderer, std::shared_ptr<DataProvider> dataProvider, double width,
                               double height, int verticalGap, double rowHeight, int horizontalGap, double columnWidth,
                               const std::string& scrollType, int offset, ClickCallback clickCallback,
                               const std::shared_ptr<UIElement>& parentDocument)
    : UIScrollGroup(width, height, scrollType), horizontalGap(horizontalGap), verticalGap(verticalGap),
      offsetScroll(offset), itemRenderer_(std::move(itemRenderer)), columnWidth_(columnWidth), rowHeight_(rowHeight),
      clickCallback_(std::move(clickCallback)), parentDocument_(parentDocument) {
    setWidth(width);
    setHeight(height);
    refreshDisplay();
    setDataProvider(std::move(dataProvider));
    setBackgroundColor(0xAAAAAA);
}

UIListRenderer::~UIListRenderer() {
    stopBindingTimer();
    leaveAllProviders();
    // The rows' click listeners call this list by a plain pointer, and the registry would keep the rows
    // of a list that was never on a stage (so never destroyed) alive after it.
    for (const auto& row : pool_) {
        framework::ListenerMgr::removeAllOnTarget(row);
    }
}

void UIListRenderer::refreshDisplay() {
    if ((std::isnan(columnWidth_) || std::isnan(rowHeight_)) && itemRenderer_) {
        auto probe = itemRenderer_(NaN, NaN);
        if (probe) {
            if (std::isnan(columnWidth_)) {
                columnWidth_ = probe->width();
            }
            if (std::isnan(rowHeight_)) {
                rowHeight_ = probe->height();
            }
            probe->destroy();
        }
    }
    if (scrollsHorizontally()) {
        nbDisplayMaxH_ = roundHalfUp(cells(scrollerWidth(), columnPitch())) + offsetScroll;
        nbDisplayMaxV_ = std::max(1, static_cast<int>(std::floor(cells(scrollerHeight(), rowPitch()))));
    } else if (scrollsVertically()) {
        nbDisplayMaxH_ = std::max(1, static_cast<int>(std::floor(cells(scrollerWidth(), columnPitch()))));
        nbDisplayMaxV_ = roundHalfUp(cells(scrollerHeight(), rowPitch())) + offsetScroll;
    } else {
        nbDisplayMaxH_ = std::max(1, static_cast<int>(std::floor(cells(width(), columnPitch()))));
        nbDisplayMaxV_ = std::max(1, static_cast<int>(std::floor(cells(height(), rowPitch()))));
    }
    nbDisplayMax_ = std::max(0, nbDisplayMaxH_) * std::max(0, nbDisplayMaxV_);
}

void UIListRenderer::setDataProvider(std::shared_ptr<DataProvider> value) {
    if (!value) {
        return;
    }
    auto hold = weak_from_this().lock();
    if (!dataProvider_) {
        joinProvider(value);
    }
    while (static_cast<int>(pool_.size()) > value->length()) {
        auto last = pool_.back();
        pool_.pop_back();
        if (selectedRenderer_ == last) {
            selectedRenderer_.reset();
        }
        last->destroy();
        removeChild(last.get());
        --nbDisplay_;
    }
    dataProvider_ = value;
    int n = value->length();
    int start = 0;
    if (scrollsHorizontally()) {
        int perColumn = std::max(1, nbDisplayMaxV_);
        setContentWidth(columnPitch() * std::ceil(static_cast<double>(n) / perColumn) - horizontalGap);
        start = std::max(0, scrollIndex_ * nbDisplayMaxV_);
    } else {
        int perRow = std::max(1, nbDisplayMaxH_);
        setContentHeight(rowPitch() * std::ceil(static_cast<double>(n) / perRow) - verticalGap);
        start = scrollsVertically() ? std::max(0, scrollIndex_ * nbDisplayMaxH_) : 0;
    }
    if (alternatingItemColors.size() >= 2) {
        paintAlternatingColors();
    }
    start = std::max(0, std::min(start, n - nbDisplayMax_));
    rebindWindow(start);
    // A view left past the end of fewer items comes back to the last of them.
    if (scrollsVertically() && dataProvider_ == value) {
        double limit = std::max(0.0, contentHeight() - scrollerHeight());
        if (scrollY() > limit) {
            setScrollY(static_cast<int>(limit));
        }
    }
}

void UIListRenderer::rebindWindow(int start) {
    auto value = dataProvider_;
    int n = value->length();
    int end = std::min(n, start + nbDisplayMax_);
    // Rows left outside the window (the list may have been scrolled far past the new end) are free
    // for the window's items that no row holds yet.
    std::vector<std::shared_ptr<UIRenderer>> spare;
    for (const auto& row : pool_) {
        if (row->indexRenderer < start || row->indexRenderer >= end) {
            spare.push_back(row);
        }
    }
    for (int i = start; i < end; ++i) {
        if (dataProvider_ != value) {
            return;
        }
        if (!value->getItemAt(i)) {
            continue;
        }
        bool held = std::any_of(pool_.begin(), pool_.end(), [i](const auto& r) { return r->indexRenderer == i; });
        if (!held && !spare.empty()) {
            spare.front()->indexRenderer = i;
            placeAtCell(*spare.front(), i);
            spare.erase(spare.begin());
        }
        bindItemAt(i);
    }
    // What is left waits hidden past the end, where scrolling back brings it to the front.
    int past = std::max(end, n);
    for (const auto& row : spare) {
        row->setVisible(false);
        row->setData(nullptr);
        row->savedData = nullptr;
        row->indexRenderer = past;
        placeAtCell(*row, past++);
    }
    // Recycling takes the first row as the lowest item and the last as the highest.
    std::stable_sort(pool_.begin(), pool_.end(),
                     [](const auto& a, const auto& b) { return a->indexRenderer < b->indexRenderer; });
    int perLine = std::max(1, scrollsHorizontally() ? nbDisplayMaxV_ : nbDisplayMaxH_);
    if (scrollsHorizontally() || scrollsVertically()) {
        scrollIndex_ = start / perLine;
    }
}

void UIListRenderer::paintAlternatingColors() {
    setBackgroundColor(std::nullopt);
    auto* canvas = scrollContent ? dynamic_cast<platform::Sprite*>(&scrollContent->childContainer()) : nullptr;
    if (canvas == nullptr) {
        return;
    }
    platform::Graphics& g = canvas->graphics();
    g.clear();
    double columnStep = columnPitch();
    double rowStep = rowPitch();
    // A step below one pixel would never move the whole-pixel position.
    if (!(columnStep >= 1) || !(rowStep >= 1)) {
        return;
    }
    double right = std::max(scrollerWidth(), contentWidth());
    double bottom = std::max(scrollerHeight(), contentHeight());
    std::size_t k = 0;
    for (std::int32_t x = 0; x < right; x = cut32(x + columnStep)) {
        for (std::int32_t y = 0; y < bottom; y = cut32(y + rowStep)) {
            g.beginFill(alternatingItemColors[k % 2], 1);
            g.drawRect(x, y, columnStep, rowStep);
            g.endFill();
            ++k;
        }
        ++k;
    }
}

void UIListRenderer::placeAtCell(UIRenderer& renderer, int index) const {
    int column = 0;
    int row = 0;
    if (scrollsHorizontally()) {
        int perColumn = std::max(1, nbDisplayMaxV_);
        row = index % perColumn;
        column = index / perColumn;
    } else {
        int perRow = std::max(1, nbDisplayMaxH_);
        column = index % perRow;
        row = index / perRow;
    }
    renderer.setX(column * columnWidth_ + column * horizontalGap);
    renderer.setY(row * rowHeight_ + row * verticalGap);
}

void UIListRenderer::bindItemAt(int index) {
    std::shared_ptr<UIRenderer> renderer;
    for (const auto& candidate : pool_) {
        if (candidate->indexRenderer == index) {
            renderer = candidate;
            break;
        }
    }
    if (!renderer && nbDisplay_ < nbDisplayMax_) {
        renderer = itemRenderer_ ? itemRenderer_(columnWidth_, rowHeight_) : nullptr;
        if (!renderer) {
            return;
        }
        pool_.push_back(renderer);
        renderer->setCacheAsBitmap(true);
        if (!cleanOnRemove()) {
            renderer->disableCleanOnRemove();
        }
        renderer->parentDocument = parentDocument_;
        if (clickCallback_) {
            framework::ListenerMgr::addListener(renderer, platform::MouseEvent::CLICK, this,
                                                &UIListRenderer::onRendererClick, LISTENER_GROUP);
            renderer->setBackgroundColor(0);
            renderer->setBackgroundAlpha(0);
            renderer->setMouseEnabled(true);
            renderer->setMouseChildren(true);
            renderer->setButtonMode(true);
        }
        ++nbDisplay_;
        addChild(renderer);
        placeAtCell(*renderer, index);
    } else if (!renderer) {
        for (auto it = pool_.rbegin(); it != pool_.rend(); ++it) {
            if ((*it)->visible() && (*it)->indexRenderer >= index + nbDisplayMax_) {
                (*it)->setVisible(false);
                return;
            }
        }
        if (pool_.empty()) {
            return;
        }
        renderer = pool_.front();
        placeAtCell(*renderer, index);
    }
    renderer->indexRenderer = index;
    // A row hidden past the end of earlier items shows again once it holds an item of the window.
    renderer->setVisible(true);
    renderer->setData(dataProvider_->getItemAt(index));
    renderer->setFilters({});
    if (index == selectedIndex_) {
        setSelectedRenderer(renderer);
    }
}

std::shared_ptr<UIRenderer> UIListRenderer::getItemAt(int index) const {
    if (index < 0 || index >= static_cast<int>(pool_.size())) {
        return nullptr;
    }
    return pool_[static_cast<std::size_t>(index)];
}

void UIListRenderer::setSelectedIndex(int value) {
    if (value == -1 && selectedRenderer_) {
        selectedRenderer_->setFilters({});
        selectedRenderer_.reset();
    }
    selectedIndex_ = value;
}

UIListRenderer::Item UIListRenderer::selectedItem() const {
    return selectedRenderer_ ? selectedRenderer_->data() : nullptr;
}

void UIListRenderer::setSelectedRenderer(const std::shared_ptr<UIRenderer>& renderer) {
    if (selectedRenderer_) {
        selectedRenderer_->setFilters({});
    }
    selectedRenderer_ = renderer;
    if (glowSelected && renderer) {
        renderer->setFilters({std::make_shared<platform::GlowFilter>(GLOW_COLOR, 0.5, 8, 8, 3, 3)});
    }
}

void UIListRenderer::onRendererClick(platform::Event& event) {
    auto* target = dynamic_cast<UIRenderer*>(event.currentTarget());
    auto it = std::find_if(pool_.begin(), pool_.end(), [target](const auto& r) { return r.get() == target; });
    if (it == pool_.end()) {
        return;
    }
    std::shared_ptr<UIRenderer> renderer = *it;
    Item item = renderer->data();
    if (isFalse(item)) {
        return;
    }
    auto hold = weak_from_this().lock();
    if (item->is_object()) {
        nlohmann::json click = {{"type", event.type()}};
        if (auto* mouse = dynamic_cast<platform::MouseEvent*>(&event)) {
            click["stageX"] = mouse->stageX;
            click["stageY"] = mouse->stageY;
        }
        (*item)["clickEvent"] = std::move(click);
    }
    if (clickCallback_) {
        ClickCallback callback = clickCallback_;
        callback(item);
    }
    setSelectedRenderer(renderer);
    selectedIndex_ = renderer->indexRenderer;
    event.stopImmediatePropagation();
}

void UIListRenderer::resetScroll() {
    scrollIndex_ = 0;
    UIScrollGroup::resetScroll();
}

std::optional<std::string> UIListRenderer::onScrollMoving(double xScroll, double yScroll, double speedX,
                                                          double speedY) {
    auto hold = weak_from_this().lock();
    std::optional<std::string> word = UIScrollGroup::onScrollMoving(xScroll, yScroll, speedX, speedY);
    if (!word || pool_.empty() || !dataProvider_) {
        return word;
    }
    if (*word == "down") {
        recycle(true, false, yScroll);
    } else if (*word == "up") {
        recycle(false, false, yScroll);
    } else if (*word == "left") {
        recycle(true, true, xScroll);
    } else if (*word == "right") {
        recycle(false, true, xScroll);
    }
    return word;
}

void UIListRenderer::recycle(bool forward, bool horizontal, double scroll) {
    int n = dataProvider_->length();
    int perLine = horizontal ? nbDisplayMaxV_ : nbDisplayMaxH_;
    double pitch = horizontal ? columnPitch() : rowPitch();
    if (!(pitch > 0) || perLine <= 0) {
        return;
    }
    auto position = [horizontal](const UIRenderer& r) { return horizontal ? r.x() : r.y(); };
    auto place = [horizontal](UIRenderer& r, double at) {
        if (horizontal) {
            r.setX(at);
        } else {
            r.setY(at);
        }
    };
    if (forward) {
        if (pool_.back()->indexRenderer + 1 >= n) {
            return;
        }
        double over = -(scroll + position(*pool_.front()));
        double threshold = (offsetScroll - 1) * pitch;
        std::int32_t base = cut32(position(*pool_.back()));
        if (over < threshold) {
            return;
        }
        auto lines = static_cast<long long>(std::ceil((over - threshold) / pitch));
        for (long long k = 0; k < lines; ++k) {
            ++scrollIndex_;
            for (int j = 0; j < perLine; ++j) {
                int next = pool_.back()->indexRenderer + 1;
                std::shared_ptr<UIRenderer> renderer = pool_.front();
                pool_.erase(pool_.begin());
                pool_.push_back(renderer);
                place(*renderer, base + pitch * static_cast<double>(k + 1));
                renderer->indexRenderer = next;
                if (next >= n) {
                    renderer->setVisible(false);
                } else {
                    renderer->setData(nullptr);
                    renderer->savedData = dataProvider_->getItemAt(next);
                }
            }
        }
        return;
    }
    if (pool_.front()->indexRenderer <= 0) {
        return;
    }
    std::int32_t base = cut32(position(*pool_.front()));
    double window = horizontal ? scrollerWidth() : scrollerHeight();
    double under = scroll - window + position(*pool_.back());
    double threshold = (offsetScroll - 2) * pitch;
    if (under < threshold) {
        return;
    }
    auto lines = static_cast<long long>(std::ceil((under - threshold) / pitch));
    for (long long k = 0; k < lines; ++k) {
        --scrollIndex_;
        for (int j = 0; j < perLine; ++j) {
            int prev = pool_.front()->indexRenderer - 1;
            if (prev < 0) {
                break;
            }
            std::shared_ptr<UIRenderer> renderer = pool_.back();
            pool_.pop_back();
            pool_.insert(pool_.begin(), renderer);
            place(*renderer, base - pitch * static_cast<double>(k + 1));
            renderer->indexRenderer = prev;
            renderer->setData(nullptr);
            renderer->savedData = dataProvider_->getItemAt(prev);
            renderer->setVisible(true);
        }
    }
}

void UIListRenderer::onScrollDown(platform::Event* event) {
    bindNextWaiting(false, event);
}

void UIListRenderer::onScrollUp(platform::Event* event) {
    bindNextWaiting(true, event);
}

void UIListRenderer::onBindingTickDown(platform::Event& event) {
    onScrollDown(&event);
}

void UIListRenderer::onBindingTickUp(platform::Event& event) {
    onScrollUp(&event);
}

void UIListRenderer::bindNextWaiting(bool fromEnd, platform::Event* event) {
    if (event == nullptr && bindingTimer_) {
        return;
    }
    auto hold = weak_from_this().lock();
    // The ticking timer stays alive until its own dispatch is over.
    std::shared_ptr<platform::Timer> ticking = bindingTimer_;
    // A row waits while it has no data but an item assigned; a row whose item is null has nothing to
    // wait for, so the chain always ends.
    auto waiting = [](const std::shared_ptr<UIRenderer>& r) { return !r->data() && r->savedData; };
    std::shared_ptr<UIRenderer> renderer;
    if (fromEnd) {
        auto it = std::find_if(pool_.rbegin(), pool_.rend(), waiting);
        renderer = it != pool_.rend() ? *it : nullptr;
    } else {
        auto it = std::find_if(pool_.begin(), pool_.end(), waiting);
        renderer = it != pool_.end() ? *it : nullptr;
    }
    stopBindingTimer();
    if (!renderer) {
        return;
    }
    Item item = std::move(renderer->savedData);
    renderer->savedData = nullptr;
    renderer->setData(std::move(item));
    if (isDestroying() && cleanOnRemove()) {
        return;
    }
    bindingTimer_ = std::make_shared<platform::Timer>(static_cast<int>(1000 / std::max(1, nbDisplay_)), 1);
    if (fromEnd) {
        framework::ListenerMgr::addListener(bindingTimer_, platform::TimerEvent::TIMER, this,
                                            &UIListRenderer::onBindingTickUp, LISTENER_GROUP);
    } else {
        framework::ListenerMgr::addListener(bindingTimer_, platform::TimerEvent::TIMER, this,
                                            &UIListRenderer::onBindingTickDown, LISTENER_GROUP);
    }
    bindingTimer_->start();
}

double UIListRenderer::bindingDelay() const {
    return bindingTimer_ ? bindingTimer_->delay() : 0;
}

void UIListRenderer::stopBindingTimer() noexcept {
    if (!bindingTimer_) {
        return;
    }
    std::shared_ptr<platform::Timer> timer = std::move(bindingTimer_);
    bindingTimer_.reset();
    try {
        timer->stop();
    } catch (const std::exception& e) {
        platform::Log::error("list: binding timer: {}", e.what());
    }
    framework::ListenerMgr::removeAllOnTarget(timer);
}

void UIListRenderer::joinProvider(const std::shared_ptr<DataProvider>& provider) {
    provider->addDelegate(this);
    joined_.push_back(provider);
}

void UIListRenderer::leaveProvider(const std::shared_ptr<DataProvider>& provider) {
    if (!provider) {
        return;
    }
    provider->removeDelegate(this);
    auto it = std::find_if(joined_.begin(), joined_.end(),
                           [&provider](const std::weak_ptr<DataProvider>& w) { return w.lock() == provider; });
    if (it != joined_.end()) {
        joined_.erase(it);
    }
}

void UIListRenderer::leaveAllProviders() noexcept {
    std::vector<std::weak_ptr<DataProvider>> joined = std::move(joined_);
    joined_.clear();
    for (const auto& weak : joined) {
        if (auto provider = weak.lock()) {
            provider->removeDelegate(this);
        }
    }
}

void UIListRenderer::onDestroy() {
    if (!cleanOnRemove()) {
        return;
    }
    leaveAllProviders();
    stopBindingTimer();
    clickCallback_ = nullptr;
    parentDocument_.reset();
    alternatingItemColors.clear();
    UIScrollGroup::onDestroy();
}

void UIListRenderer::registerClass(platform::ClassRegistry& registry) {
    UIScrollGroup::registerClass(registry);
    if (registry.find("ondrel.containers::UIListRenderer") != nullptr) {
        return;
    }
    // No factory: a row or list needs its sizes and row class, so data cannot build one.
    registry.define<UIListRenderer, UIScrollGroup>("ondrel.containers::UIListRenderer");
}

} // namespace ondrel
