#pragma once

#include <nlohmann/json.hpp>

#include <memory>

namespace platform {
class DisplayObject;
}

namespace app {

// A page of a card carousel: a card view or a card's statistics page. The carousel also handles the page as a
// toolkit element (position, alpha, hand cursor, clean-on-remove).
class ICardCarousel {
public:
    virtual ~ICardCarousel() = default;

    // What receives the page's taps.
    virtual std::shared_ptr<platform::DisplayObject> clipClick() const = 0;
    // One of the card sizes; the layout width and height take that size's box at once, even when animated.
    virtual void setSize(int size, bool bAnim = true, double delay = 0) = 0;
    virtual void hideDetail() = 0;
    // Only the current page of a carousel is in detail mode.
    virtual bool detailActive() const = 0;
    virtual void setDetailActive(bool value) = 0;
    virtual const std::shared_ptr<nlohmann::json>& data() const = 0;
    virtual void updateData(const std::shared_ptr<nlohmann::json>& data) = 0;
};

} // namespace app
