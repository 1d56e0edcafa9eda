#pragma once

#include "ondrel/containers/UIRenderer.h"
#include "ondrel/containers/UIScrollGroup.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace platform {
class Timer;
}

namespace ondrel {

class DataProvider;

// A scrolling grid of cells of one size showing a provider's items through a small pool of rows:
// enough to cover the viewport plus `offsetScroll` rows (columns when horizontal). Whole pool rows
// move from one end to the other as the view scrolls and then wait for their items, which are bound
// one per timer tick of int(1000 / pool size) ms, only while the motion is slow or at rest.
class UIListRenderer : public UIScrollGroup {
public:
    static void registerClass(platform::ClassRegistry& registry);
    using Item = UIRenderer::Item;
    // Builds a row for (width, height); the list's "item renderer class".
    using RendererFactory = std::function<std::shared_ptr<UIRenderer>(double, double)>;
    using ClickCallback = std::function<void(const Item&)>;

    static constexpr const char* LISTENER_GROUP = "UIListRenderer";
    static constexpr std::uint32_t GLOW_COLOR = 0x8E1713;

    template <class Row> static RendererFactory rendererClass() {
        return [](double w, double h) { return std::make_shared<Row>(w, h); };
    }

    explicit UIListRenderer(RendererFactory itemRenderer, std::shared_ptr<DataProvider> dataProvider = nullptr,
                            double width = 200, double height = 200, int verticalGap = 5, double rowHeight = NaN,
                            int horizontalGap = 5, double columnWidth = NaN, const std::string& scrollType = VERTICAL,
                            int offset = 2, ClickCallback clickCallback = nullptr,
                            const std::shared_ptr<UIElement>& parentDocument = nullptr);
    ~UIListRenderer() override;

    // Computes the pool's shape from the viewport and the cell pitches.
    void refreshDisplay();

    const std::shared_ptr<DataProvider>& dataProvider() const { return dataProvider_; }
    // Rebinds the list in full; null is ignored.
    virtual void setDataProvider(std::shared_ptr<DataProvider> value);

    // The row at that position of the pool, in pool order (null out of range).
    std::shared_ptr<UIRenderer> getItemAt(int index) const;
    int numItems() const { return static_cast<int>(pool_.size()); }

    int selectedIndex() const { return selectedIndex_; }
    // -1 clears the selection; other values take effect when a row with that index is bound.
    void setSelectedIndex(int value);
    Item selectedItem() const;
    void setSelectedRenderer(const std::shared_ptr<UIRenderer>& renderer);
    void setClickCallback(ClickCallback callback) { clickCallback_ = std::move(callback); }

    void resetScroll() override;

    double columnWidth() const { return columnWidth_; }
    double rowHeight() const { return rowHeight_; }
    int nbDisplayMaxH() const { return nbDisplayMaxH_; }
    int nbDisplayMaxV() const { return nbDisplayMaxV_; }
    int nbDisplayMax() const { return nbDisplayMax_; }
    int nbDisplay() const { return nbDisplay_; }
    int scrollIndex() const { return scrollIndex_; }
    // The pending tick's period, or 0 when no binding is under way.
    double bindingDelay() const;

    // Plain values: setting them lays nothing out again.
    int horizontalGap = 5;
    int verticalGap = 5;
    int offsetScroll = 2;
    bool glowSelected = false;
    // With two or more, cells are painted in alternating colours behind the rows.
    std::vector<std::uint32_t> alternatingItemColors;

protected:
    std::optional<std::string> onScrollMoving(double xScroll, double yScroll, double speedX, double speedY) override;
    void onScrollDown(platform::Event* event = nullptr) override;
    void onScrollUp(platform::Event* event = nullptr) override;
    void onDestroy() override;

    // Joins the provider's delegates, remembering it so that the list leaves it before it dies.
    void joinProvider(const std::shared_ptr<DataProvider>& provider);
    void leaveProvider(const std::shared_ptr<DataProvider>& provider);

private:
    void bindItemAt(int index);
    // Gives the rows the items from `start` on, as many as the pool holds.
    void rebindWindow(int start);
    void placeAtCell(UIRenderer& renderer, int index) const;
    void paintAlternatingColors();
    void recycle(bool forward, bool horizontal, double scroll);
    void bindNextWaiting(bool fromEnd, platform::Event* event);
    void onBindingTickDown(platform::Event& event);
    void onBindingTickUp(platform::Event& event);
    void stopBindingTimer() noexcept;
    void leaveAllProviders() noexcept;
    void onRendererClick(platform::Event& event);
    double rowPitch() const { return rowHeight_ + verticalGap; }
    double columnPitch() const { return columnWidth_ + horizontalGap; }

    RendererFactory itemRenderer_;
    std::shared_ptr<DataProvider> dataProvider_;
    // Every provider joined, so that all are left again.
    std::vector<std::weak_ptr<DataProvider>> joined_;
    double columnWidth_ = NaN;
    double rowHeight_ = NaN;
    int nbDisplayMaxH_ = 0;
    int nbDisplayMaxV_ = 0;
    int nbDisplayMax_ = 0;
    int nbDisplay_ = 0;
    std::vector<std::shared_ptr<UIRenderer>> pool_;
    int scrollIndex_ = 0;
    int selectedIndex_ = -1;
    std::shared_ptr<UIRenderer> selectedRenderer_;
    ClickCallback clickCallback_;
    std::weak_ptr<UIElement> parentDocument_;
    std::shared_ptr<platform::Timer> bindingTimer_;
};

} // namespace ondrel
