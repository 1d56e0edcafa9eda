#pragma once

#include "ondrel/containers/UIGroup.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ondrel {

class UIButton;

// The page selector under a paged list: "<<", page numbers and ">>", with " . . . " fillers when
// there are more pages than fit. Picking a page sets currentPage and dispatches "changePage".
class UIPageListControl : public UIGroup {
public:
    static void registerClass(platform::ClassRegistry& registry);
    static constexpr const char* EVENT_CHANGE_PAGE = "changePage";
    static constexpr int SIZE_MIN = 30;
    static constexpr const char* FILLER_LABEL = " . . . ";
    static constexpr const char* LISTENER_GROUP = "UIPageListControl";

    UIPageListControl();
    ~UIPageListControl() override;

    // Stored only: the next rebuild uses them.
    void configAffichage(int maxPagesWithoutFillers = 10, int pagesAtEnds = 5, int pagesAroundCentre = 3);

    int pageCount() const { return pageCount_; }
    int currentPage() const { return currentPage_; }
    // A changed value rebuilds the selector.
    void setPageCount(int value);
    void setCurrentPage(int value);
    // Stored only.
    void setColorSelectedPage(std::uint32_t color) { selectedColor_ = color; }

    // The buttons, left to right.
    const std::vector<std::shared_ptr<UIButton>>& buttons() const { return buttons_; }

protected:
    void onDestroy() override;

private:
    // What a button does: a page number from 0, or one of these.
    static constexpr int PREVIOUS = -1;
    static constexpr int NEXT = -2;
    static constexpr int FILLER = -3;

    void rebuild();
    void removeButtons();
    void addButton(int action);
    void onButtonClick(int action);
    void goToPage(int page);

    int pageCount_ = 0;
    int currentPage_ = 0;
    int maxPagesWithoutFillers_ = 10;
    int pagesAtEnds_ = 5;
    int pagesAroundCentre_ = 3;
    std::uint32_t selectedColor_ = 0xF30A0A;
    std::vector<std::shared_ptr<UIButton>> buttons_;
    std::vector<int> actions_;
};

} // namespace ondrel
