#pragma once

#include "app/gui/sponsors/SponsorScreen.h"

#include <memory>

namespace ondrel {
class UIListRenderer;
}

namespace app {

class SponsorMenu;

// The deck list: every deck, owned ones first; a tap opens the deck's detail, the action button the choice of
// active decks, the close button (or the back key) the home screen.
class SponsorList : public SponsorScreen {
public:
    SponsorList();

    const std::shared_ptr<ondrel::UIListRenderer>& list() const { return list_; }
    const std::shared_ptr<SponsorMenu>& menu() const { return menu_; }

private:
    std::shared_ptr<SponsorMenu> menu_;
    std::shared_ptr<ondrel::UIListRenderer> list_;
};

} // namespace app
