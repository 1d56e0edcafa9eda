#pragma once

#include "ondrel/containers/UIListRenderer.h"

#include <functional>
#include <memory>

namespace ondrel {

class UIPageListControl;

// A list shown one page at a time (as many items as its grid holds), without scrolling, with a page
// selector under the cells. It slices a global provider itself, or, given a page callback, asks its
// owner for each page.
class UIListRendererPage : public UIListRenderer {
public:
    static void registerClass(platform::ClassRegistry& registry);
    using PageCallback = std::function<void(int)>;

    explicit UIListRendererPage(RendererFactory itemRenderer, std::shared_ptr<DataProvider> dataProvider = nullptr,
                                double width = 200, double height = 200, int verticalGap = 0, double rowHeight = NaN,
                                int horizontalGap = 0, double columnWidth = NaN, ClickCallback clickCallback = nullptr,
                                PageCallback pageCallback = nullptr);
    ~UIListRendererPage() override;

    // The selector, created with the list.
    std::shared_ptr<UIPageListControl> boxPage;

    // With a page callback the provider is the current page; without one it is the global provider
    // (null ignored), sliced at the current position.
    void setDataProvider(std::shared_ptr<DataProvider> value) override;
    const std::shared_ptr<DataProvider>& globalProvider() const { return globalProvider_; }

    int currentPage() const { return currentPage_; }
    // Stored and shown by the selector; nothing is sliced.
    void setCurrentPage(int value);
    int maxNbPage() const { return maxNbPage_; }
    void setMaxNbPage(int value);

protected:
    void removedFromStageHandler(platform::Event* event = nullptr) override;
    void onDestroy() override;

private:
    void slice(int position);
    void onChangePage(platform::Event& event);

    std::shared_ptr<DataProvider> globalProvider_;
    int maxNbPage_ = 0;
    int currentPosition_ = 0;
    int currentPage_ = 0;
    PageCallback pageCallback_;
};

} // namespace ondrel
