/*
 * Draws the tab titles and ties the inactive ones to their actions. The constructor adds no
 * titles; they appear with the first setActive, which throws away the old ones and builds the row
 * anew. An action may itself call setActive, as SponsorInfos does through showTab, so a tap can
 * lead to the replacement of the tapped title.
 */
#include "app/gui/sponsors/SponsorMenuActif.h"

#include "app/gui/sponsors/SponsorArt.h"
#include "framework/events/ListenerMgr.h"
#include "framework/i18n/Translator.h"
#include "platform/events/MouseEvent.h"

#include <algorithm>
#include <iterator>

namespace app {

SponsorMenuActif::SponsorMenuActif(double pWidth, Action closeFunction, std::vector<Action> tabFunctions)
    : SponsorMenu(pWidth, std::move(closeFunction), Bare{}), tabFunctions_(std::move(tabFunctions)) {}

void SponsorMenuActif::setActive(int index) {
    active_ = index;
    removeTitles();
    // Stops at the shorter of the two lists, so two actions give two tabs and no key is left
    // without an action.
    const int count = std::min(static_cast<int>(std::size(kTabKeys)), static_cast<int>(tabFunctions_.size()));
    double x = closeWidth() + 5;
    for (int i = 0; i < count; ++i) {
        // An index outside the row, such as -1, leaves every title drawn inactive and open to
        // taps.
        const bool current = i == index;
        auto title = SponsorArt::text(current ? "clipTxtMenuActive" : "clipTxtMenuDesactive",
                                      framework::Translator::tr(kTabKeys[i]));
        if (!title) {
            continue;
        }
        title->setName(std::string("tab") + std::to_string(i));
        title->setX(x);
        x += SponsorArt::textWidth(*title) + 20;
        // Index 1 with three actions gives titles 0 and 2 a listener and leaves title 1 without
        // one.
        if (!current) {
            SponsorArt::takeTaps(*title, true);
            // The listener keeps its own copy of the action and does not refer back to
            // tabFunctions_.
            Action action = tabFunctions_[static_cast<std::size_t>(i)];
            framework::ListenerMgr::addListener(title, platform::MouseEvent::CLICK,
                                                platform::Listener::function([action](platform::Event&) {
                                                    if (action) {
                                                        action();
                                                    }
                                                }),
                                                group());
        }
        addTitle(title);
    }
}

} // namespace app
