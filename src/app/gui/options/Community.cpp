/*
 * Builds a page of a title and a centred row of tappable icons, all in the constructor; after that
 * only taps act. A tap passes through MenuPageParts::onTap, which checks alive_, and ends in
 * openLink, which looks the link up at that moment and hands it to the opener. The listeners are
 * filed under group_, which both onDestroy and the destructor destroy.
 */
#include "app/gui/options/Community.h"

#include "app/Globals.h"
#include "app/Vandro.h"
#include "app/assets/Assets.h"
#include "app/core/ScreenMgr.h"
#include "app/gui/common/WidgetArt.h"
#include "app/mobile/VandroMobile.h"
#include "framework/core/LogMgr.h"
#include "framework/events/ListenerMgr.h"
#include "framework/i18n/Translator.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Sprite.h"
#include "platform/services/Opener.h"
#include "platform/text/TextField.h"

namespace app {

Community::Community() {
    setName("community");
    const double width = MenuPageParts::panelWidth() - 30;
    const double height = MenuPageParts::screenHeight() - MenuPageParts::panelHeight();
    setWidth(width);
    setHeight(height);
    addChild(MenuPageParts::background(width, height));

    // The close button and the back key lead home.
    const auto leave = &MenuPageParts::leaveHome;
    auto closeButton = MenuPageParts::closeButton(group_, alive_, leave);
    VandroMobile::backFunction = leave;
    closeButton->setX(width - closeButton->width() - 10);
    closeButton->setY(10);
    addChild(closeButton);

    // Added after the close button, the title lies above it and spans the full page width at the
    // same height, so it must ignore the mouse or it would take the button's taps.
    auto title = WidgetArt::clip("clipTxtWinCombat");
    title->setName("titre");
    title->setMouseEnabled(false);
    title->setMouseChildren(false);
    MenuPageParts::setArtText(*title, "txt", framework::Translator::tr("_SUIVEZ_NOUS", "Suivez nous"), 0, 30);
    title->setWidth(width);
    title->setY(10);
    addChild(title);

    // The row, centred, 100 from the top, 20 between the icons.
    const std::pair<const char*, const char*> icons[] = {{"icoFacebook", "fb"}, {"icoTwitter", "twitter"}};
    // The icons are made and measured first because the left edge depends on the whole row: on a
    // page 738 wide, two icons of 80 make a row of 180 and stand at 279 and 379. A missing picture
    // leaves no hole.
    std::vector<std::shared_ptr<platform::DisplayObject>> made;
    double rowWidth = 0;
    for (const auto& [art, key] : icons) {
        auto icon = Assets::get(art);
        if (!icon) {
            continue;
        }
        auto holder = std::make_shared<platform::Sprite>();
        holder->setName(std::string("btn_") + key);
        holder->addChild(icon);
        holder->setButtonMode(true);
        MenuPageParts::onTap(holder, group_, alive_, [link = std::string(key)] { openLink(link); });
        rowWidth += (made.empty() ? 0 : 20) + holder->width();
        made.push_back(holder);
    }
    double x = (width - rowWidth) / 2;
    for (const auto& holder : made) {
        holder->setX(x);
        holder->setY(100);
        addChild(holder);
        x += holder->width() + 20;
    }
}

Community::~Community() {
    // The token goes first, so a tap that still arrives finds it expired and runs nothing.
    alive_.reset();
    framework::ListenerMgr::destroyGroup(group_);
}

void Community::onDestroy() {
    framework::ListenerMgr::destroyGroup(group_);
    UIGroup::onDestroy();
}

bool Community::openLink(const std::string& key) {
    const std::string link = Globals::url(key);
    if (link.empty()) {
        // NOTE: without a link the icon does nothing (the data may bring one later).
        framework::LogMgr::log("Community - no link", key);
        return false;
    }
    return platform::Opener::current()->open(link);
}

} // namespace app
