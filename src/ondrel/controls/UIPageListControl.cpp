/*
 * Builds a row of buttons for moving through numbered pages and renews it when the page count or
 * the current page changes. Both setters lead to rebuild, which either recolours the row in place
 * or removes it and adds the buttons again from left to right. buttons_ and actions_ run in
 * parallel: actions_[i] holds the page, counted from 0, or the negative code that buttons_[i]
 * stands for. A click passes through onButtonClick to goToPage, which stores the page first and
 * dispatches the event last, so its handlers already read the new page.
 */
#include "ondrel/controls/UIPageListControl.h"
#include "platform/reflect/ClassRegistry.h"

#include "ondrel/controls/UIButton.h"
#include "ondrel/controls/UIText.h"

#include "framework/events/ListenerMgr.h"
#include "platform/events/Event.h"
#include "platform/events/MouseEvent.h"

#include <algorithm>

namespace ondrel {

namespace {

// A button of 30 plus a gap of 2 makes slots of 32, so the third button (index 2) sits at x = 64.
constexpr double SLOT_STEP = UIPageListControl::SIZE_MIN + 2;

// A button of the selector's width and its own height; the filler takes no pointer.
std::shared_ptr<UIButton> makeButton(const std::string& label, bool active) {
    auto button = std::make_shared<UIButton>(label);
    button->setWidth(UIPageListControl::SIZE_MIN);
    button->setMouseChildren(false);
    if (!active) {
        button->setMouseEnabled(false);
        button->setButtonMode(false);
    }
    return button;
}

void setLabelColour(const UIButton& button, std::uint32_t colour) {
    button.uiText()->setFontColor(static_cast<double>(colour));
}

} // namespace

UIPageListControl::UIPageListControl() = default;

// A selector freed without being destroyed on a stage still takes its listeners off its buttons.
UIPageListControl::~UIPageListControl() {
    for (const auto& button : buttons_) {
        framework::ListenerMgr::removeAllOnTarget(button);
    }
}

// A count up to maxPagesWithoutFillers is shown in full. Above it, pagesAtEnds is the length of
// both blocks while the current page is near an end, and pagesAroundCentre the length of the two
// outer blocks otherwise; the block round the current page itself is fixed at three.
void UIPageListControl::configAffichage(int maxPagesWithoutFillers, int pagesAtEnds, int pagesAroundCentre) {
    maxPagesWithoutFillers_ = maxPagesWithoutFillers;
    pagesAtEnds_ = pagesAtEnds;
    pagesAroundCentre_ = pagesAroundCentre;
}

void UIPageListControl::setPageCount(int value) {
    if (value == pageCount_) {
        return;
    }
    pageCount_ = value;
    rebuild();
}

void UIPageListControl::setCurrentPage(int value) {
    if (value == currentPage_) {
        return;
    }
    currentPage_ = value;
    rebuild();
}

// The listeners go first, because the registry keeps a button alive as long as it has any. Both
// lists are emptied together so that their indexes keep matching.
void UIPageListControl::removeButtons() {
    for (const auto& button : buttons_) {
        framework::ListenerMgr::removeAllOnTarget(button);
        removeChild(button.get());
    }
    buttons_.clear();
    actions_.clear();
}

void UIPageListControl::addButton(int action) {
    std::string label;
    if (action == PREVIOUS) {
        label = "<<";
    } else if (action == NEXT) {
        label = ">>";
    } else if (action == FILLER) {
        label = FILLER_LABEL;
    } else {
        label = std::to_string(action + 1);
    }
    bool active = action != FILLER;
    auto button = makeButton(label, active);
    // The slot comes from the number of buttons already in the row, so addButton must be called in
    // left-to-right order and the button stored only afterwards.
    button->setX(static_cast<double>(buttons_.size()) * SLOT_STEP);
    if (action == currentPage_) {
        setLabelColour(*button, selectedColor_);
    }
    if (active) {
        // The button may outlive the selector (the registry holds it until its listeners go): the click
        // reaches the selector only while it lives.
        std::weak_ptr<UIPageListControl> self = std::static_pointer_cast<UIPageListControl>(weak_from_this().lock());
        framework::ListenerMgr::addListener(
            button, platform::MouseEvent::CLICK,
            platform::Listener(platform::ListenerKey::of(this, static_cast<std::uint64_t>(buttons_.size())),
                               [self, action](platform::Event&) {
                                   if (auto selector = self.lock()) {
                                       selector->onButtonClick(action);
                                   }
                               }),
            LISTENER_GROUP);
    }
    addChild(button);
    buttons_.push_back(button);
    actions_.push_back(action);
}

void UIPageListControl::rebuild() {
    if (pageCount_ <= 1) {
        removeButtons();
        return;
    }
    // A full row for this count has one button per page plus the two arrows, 7 buttons for 5
    // pages. It is kept and only recoloured, with 0 for the pages not selected, so the clicked
    // button survives its own click.
    if (pageCount_ <= maxPagesWithoutFillers_ && static_cast<int>(buttons_.size()) == pageCount_ + 2) {
        for (std::size_t i = 0; i < buttons_.size(); ++i) {
            if (actions_[i] >= 0) {
                setLabelColour(*buttons_[i], actions_[i] == currentPage_ ? selectedColor_ : 0);
            }
        }
        return;
    }
    removeButtons();
    addButton(PREVIOUS);
    auto pages = [this](int from, int to) {
        for (int page = std::max(0, from); page <= to && page < pageCount_; ++page) {
            addButton(page);
        }
    };
    if (pageCount_ > maxPagesWithoutFillers_) {
        // With 20 pages and the default settings, page index 2 gives 1 to 5, a filler and 16 to
        // 20. Index 10 takes the other branch: 1 to 3, a filler, 10 to 12, a filler and 18 to 20.
        if (currentPage_ < pagesAtEnds_ - 1 || currentPage_ > pageCount_ - pagesAtEnds_) {
            pages(0, pagesAtEnds_ - 1);
            addButton(FILLER);
            pages(pageCount_ - pagesAtEnds_, pageCount_ - 1);
        } else {
            pages(0, pagesAroundCentre_ - 1);
            addButton(FILLER);
            pages(currentPage_ - 1, currentPage_ + 1);
            addButton(FILLER);
            pages(pageCount_ - pagesAroundCentre_, pageCount_ - 1);
        }
    } else {
        pages(0, pageCount_ - 1);
    }
    addButton(NEXT);
}

void UIPageListControl::onButtonClick(int action) {
    // Keeps the selector alive until the handlers of the change event have returned, even if one
    // of them drops the last outside reference.
    auto hold = weak_from_this().lock();
    if (action == PREVIOUS) {
        if (currentPage_ != 0) {
            goToPage(currentPage_ - 1);
        }
    } else if (action == NEXT) {
        if (currentPage_ != pageCount_ - 1) {
            goToPage(currentPage_ + 1);
        }
    } else if (action >= 0) {
        goToPage(action);
    }
}

void UIPageListControl::goToPage(int page) {
    // Picking the page already shown rebuilds nothing but still dispatches the event.
    setCurrentPage(std::clamp(page, 0, std::max(0, pageCount_ - 1)));
    platform::Event changed(EVENT_CHANGE_PAGE);
    dispatchEvent(changed);
}

void UIPageListControl::onDestroy() {
    for (const auto& button : buttons_) {
        framework::ListenerMgr::removeAllOnTarget(button);
    }
    UIGroup::onDestroy();
}

void UIPageListControl::registerClass(platform::ClassRegistry& registry) {
    UIGroup::registerClass(registry);
    if (registry.find("ondrel.controls::UIPageListControl") != nullptr) {
        return;
    }
    registry.define<UIPageListControl, UIGroup>("ondrel.controls::UIPageListControl")
        .factory()
        .property("pageCount", &UIPageListControl::pageCount, &UIPageListControl::setPageCount)
        .property("currentPage", &UIPageListControl::currentPage, &UIPageListControl::setCurrentPage);
}

} // namespace ondrel
