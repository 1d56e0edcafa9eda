/*
 * Draws the header shared by the menu screens and keeps track of its listeners. The Bare
 * constructor lays down the separator and the close button; the public one adds fixed titles to
 * it, while a derived header adds its own through addTitle and clears them with removeTitles.
 * Listeners are registered under a group name unique to the instance, which is what lets a header
 * drop its own at its end.
 */
#include "app/gui/sponsors/SponsorMenu.h"

#include "app/gui/sponsors/SponsorArt.h"
#include "framework/events/ListenerMgr.h"
#include "framework/i18n/Translator.h"
#include "platform/events/MouseEvent.h"

#include <atomic>

namespace app {
namespace {

std::string newGroup() {
    // The counter is shared by all headers and never goes back, giving names such as
    // "sponsor_menu_1" and "sponsor_menu_2".
    static std::atomic<unsigned> next{0};
    return std::string(SponsorMenu::LISTENER_GROUP) + "_" + std::to_string(++next);
}

} // namespace

SponsorMenu::SponsorMenu(double pWidth, Action closeFunction, Bare) : group_(newGroup()) {
    setWidth(pWidth);
    btnClose_ = SponsorArt::clip("clipBtnFermer");
    double closeHeight = 0;
    if (btnClose_) {
        btnClose_->setName("btnFermer");
        btnClose_->setX(-10);
        SponsorArt::takeTaps(*btnClose_, true);
        framework::ListenerMgr::addListener(btnClose_, platform::MouseEvent::CLICK,
                                            platform::Listener::function([closeFunction](platform::Event&) {
                                                if (closeFunction) {
                                                    closeFunction();
                                                }
                                            }),
                                            group_);
        closeHeight = btnClose_->height();
    }
    // Without the close clip the header has height 0 and the separator, if any, sits at -22.
    setHeight(closeHeight);
    if (auto line = SponsorArt::clip("clipTraitSeparationRose")) {
        line->setWidth(pWidth);
        line->setY(closeHeight - 22);
        addChild(line);
    }
    if (btnClose_) {
        // Added after the separator so that it is drawn over it; addTitle relies on its index to
        // place titles beneath.
        addChild(btnClose_);
    }
}

SponsorMenu::SponsorMenu(double pWidth, Action closeFunction) : SponsorMenu(pWidth, std::move(closeFunction), Bare{}) {
    using framework::Translator;
    // With a close button 60 wide the first title starts at 75; if its text is 100 wide, the next
    // starts at 205. A title whose clip is missing takes no room.
    double x = closeWidth() + 15;
    for (const char* key : {"_CHALLENGES", "_EVO", "_SPECIAL"}) {
        auto title = SponsorArt::text("clipTxtMenuActive", Translator::tr(key));
        if (!title) {
            continue;
        }
        title->setX(x);
        x += SponsorArt::textWidth(*title) + 30;
        addTitle(title);
    }
}

SponsorMenu::~SponsorMenu() {
    framework::ListenerMgr::destroyGroup(group_);
}

// The group is destroyed here and in the destructor, so the listeners go whichever end the header
// meets first.
void SponsorMenu::onDestroy() {
    framework::ListenerMgr::destroyGroup(group_);
    ondrel::UIGroup::onDestroy();
}

double SponsorMenu::closeWidth() const {
    return btnClose_ ? btnClose_->width() : 0;
}

void SponsorMenu::addTitle(std::shared_ptr<platform::DisplayObject> title) {
    title->setY(20);
    // Under the close button, which stays on top.
    addChildAt(title, btnClose_ ? getChildIndex(btnClose_.get()) : numChildren());
    titles_.push_back(std::move(title));
}

void SponsorMenu::removeTitles() {
    for (const auto& title : titles_) {
        // The group lives as long as the header, so a replaced title must give up its listeners
        // here or they would stay registered until the header ends.
        framework::ListenerMgr::removeAllOnTarget(title);
        removeChild(title.get());
    }
    titles_.clear();
}

} // namespace app
