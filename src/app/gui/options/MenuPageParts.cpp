/*
 * Static helpers that build display pieces from the art, wire taps to actions and read the sizes
 * pages are laid out by. The pieces come back unattached for the caller to place, except in
 * addHomeFrame, which adds its own to the page. Taps run through onTap, which files a listener
 * under the page's group and checks the page's token before acting. The helpers keep no state
 * themselves but read Globals::app, with fallbacks when it is null, and addHomeFrame sets the
 * global back function.
 */
#include "app/gui/options/MenuPageParts.h"

#include "app/Globals.h"
#include "app/Vandro.h"
#include "app/assets/Assets.h"
#include "app/core/ScreenMgr.h"
#include "app/gui/common/BtnAction.h"
#include "app/gui/common/WidgetArt.h"
#include "app/mobile/VandroMobile.h"
#include "framework/core/LogMgr.h"
#include "framework/events/ListenerMgr.h"
#include "ondrel/containers/UIGroup.h"
#include "ondrel/controls/UIFTEText.h"
#include "platform/display/InteractiveObject.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Sprite.h"
#include "platform/events/MouseEvent.h"
#include "platform/text/TextField.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>

namespace app {

// Fits the text between the two reserved margins and centres it there. A header 768 wide leaves
// 478: a text of 300 keeps its size and starts 279 from the header's left, while one of 600 is
// scaled by about 0.8 to fill the room.
std::shared_ptr<platform::DisplayObject> MenuPageParts::bannerTitle(const platform::DisplayObject& header,
                                                                    const std::string& text) {
    constexpr double kSize = 48;
    constexpr double kLeft = 190;
    constexpr double kRight = 100;
    auto title = std::make_shared<platform::TextField>();
    title->setName("titre");
    title->setEmbedFonts(true);
    title->setDefaultTextFormat(platform::TextFormat("Lady Copra", kSize, 0xFFFFFF));
    // The field grows with its text, so its width can be measured once the text is set.
    title->setAutoSize(platform::TextFieldAutoSize::Left);
    title->setSelectable(false);
    title->setText(text);
    const double room = header.width() - kLeft - kRight;
    if (title->width() > room && title->width() > 0) {
        const double scale = room / title->width();
        title->setScaleX(scale);
        title->setScaleY(scale);
    }
    // The width and height are read again here, after any scaling, so the shrunk title is the one
    // centred.
    title->setX(header.x() + kLeft + (room - title->width()) / 2);
    title->setY(header.y() + (header.height() - title->height()) / 2);
    return title;
}

std::shared_ptr<platform::DisplayObject> MenuPageParts::background(double width, double height) {
    auto fond = Assets::get("clipFondMenu", true);
    if (auto clip = std::dynamic_pointer_cast<platform::MovieClip>(fond)) {
        clip->gotoAndStop("fond_menu_noir");
    }
    if (!fond) {
        auto plain = std::make_shared<platform::Sprite>();
        plain->graphics().beginFill(0x101426);
        plain->graphics().drawRect(0, 0, 100, 100);
        plain->graphics().endFill();
        fond = plain;
    }
    fond->setName("fond");
    fond->setWidth(width);
    fond->setHeight(height);
    return fond;
}

std::shared_ptr<platform::DisplayObject>
MenuPageParts::closeButton(std::string_view group, std::weak_ptr<const void> alive, std::function<void()> action) {
    auto button = WidgetArt::closeButton();
    onTap(button, group, std::move(alive), std::move(action));
    return button;
}

std::shared_ptr<platform::DisplayObject> MenuPageParts::addHomeFrame(ondrel::UIGroup& page, std::string_view group,
                                                                     std::weak_ptr<const void> alive) {
    // The page must have its final size before this call, as both the background and the button's
    // place are taken from it. The background goes in first to lie beneath everything else.
    page.addChild(background(page.width(), page.height()));
    auto close = closeButton(group, std::move(alive), &leaveHome);
    // There is one back function for the whole application, so the page built last decides where
    // the back key leads.
    VandroMobile::backFunction = &leaveHome;
    close->setX(page.width() - close->width() - 10);
    close->setY(10);
    page.addChild(close);
    return close;
}

std::shared_ptr<ondrel::UIGroup> MenuPageParts::flag(const std::string& code, double size) {
    std::string art = code;
    // The cast to unsigned char matters because toupper is undefined for negative values. Only the
    // art name is changed ("fr" gives "icoFR"); the display names keep the code as given.
    std::transform(art.begin(), art.end(), art.begin(), [](unsigned char c) { return std::toupper(c); });
    auto picture = Assets::get("ico" + art);
    if (!picture) {
        framework::LogMgr::log("no flag art for", code);
        return nullptr;
    }
    picture->setName("flag_" + code);
    picture->setWidth(size);
    picture->setHeight(size);
    auto holder = std::make_shared<ondrel::UIGroup>();
    holder->setName("flag_" + code);
    holder->setWidth(size);
    holder->setHeight(size);
    holder->addChild(picture);
    return holder;
}

// The target must not be null. The weak token is locked at each click, so an action that captures
// a page's raw pointer does not run after the page has dropped its token.
void MenuPageParts::onTap(const std::shared_ptr<platform::DisplayObject>& target, std::string_view group,
                          std::weak_ptr<const void> alive, std::function<void()> action) {
    if (auto* interactive = dynamic_cast<platform::InteractiveObject*>(target.get())) {
        interactive->setMouseEnabled(true);
    }
    if (auto* container = target->asContainer()) {
        // Pressed as a whole.
        container->setMouseChildren(false);
    }
    // The unique key is not kept, so this listener cannot be named for removal later; pages drop
    // it by destroying its group.
    framework::ListenerMgr::addListener(target, platform::MouseEvent::CLICK,
                                        platform::Listener(platform::ListenerKey::unique(),
                                                           [alive, action = std::move(action)](platform::Event&) {
                                                               if (auto keep = alive.lock()) {
                                                                   action();
                                                               }
                                                           }),
                                        group);
}

void MenuPageParts::setArtText(platform::DisplayObject& art, const char* child, const std::string& text, double size,
                               double ruSize) {
    auto* container = art.asContainer();
    auto found = container ? container->getChildByName(child) : nullptr;
    // Both conditions are needed: with size 25 and ruSize 22, a "ru" player gets 22 and others 25,
    // while a call without ruSize keeps its size and the art's spacing in every language.
    const bool ru = ruSize > 0 && Globals::app && Globals::app->lang() == std::optional<std::string>("ru");
    if (ru) {
        size = ruSize;
    }
    if (auto fte = std::dynamic_pointer_cast<ondrel::UIFTEText>(found)) {
        if (size > 0) {
            fte->setFontSize(size);
        }
        if (ru) {
            fte->setInterline(0);
            fte->setLetterSpacing(0);
        }
        fte->setText(text);
    } else if (auto field = std::dynamic_pointer_cast<platform::TextField>(found)) {
        // Starts from the field's own format, so whatever is not overridden here stays as the art
        // has it. A size of 0 keeps the art's size.
        platform::TextFormat format = field->defaultTextFormat();
        if (size > 0) {
            format.size = size;
        }
        if (ru) {
            format.leading = 0;
            format.letterSpacing = 0;
        }
        field->setDefaultTextFormat(format);
        field->setText(text);
    }
}

// The address keeps two living pages of one class apart, as in "Options@0x1000". Memory can be
// reused, so a page must destroy its group before it goes, or a later page at that address would
// share it.
std::string MenuPageParts::groupOf(std::string_view group, const void* page) {
    return fmt::format("{}@{}", group, page);
}

void MenuPageParts::leaveHome() {
    playClic();
    if (Globals::app && Globals::app->screenMgr()) {
        Globals::app->screenMgr()->chargerWelcome();
    }
}

void MenuPageParts::playClic() {
    BtnAction::playSoundById("_clic");
}

double MenuPageParts::screenWidth() {
    const auto bounds = Globals::app ? Globals::app->boundsScaled() : std::nullopt;
    return bounds ? bounds->width : 768;
}

double MenuPageParts::screenHeight() {
    const auto bounds = Globals::app ? Globals::app->boundsScaled() : std::nullopt;
    return bounds ? bounds->height : 1024;
}

double MenuPageParts::panelWidth() {
    const auto& panel = Globals::app ? Globals::app->playerPanel() : nullptr;
    return panel ? panel->width() : 768;
}

// The fallback of 0 lets pages that subtract this from the screen height take the whole screen.
double MenuPageParts::panelHeight() {
    const auto& panel = Globals::app ? Globals::app->playerPanel() : nullptr;
    return panel ? panel->height() : 0;
}

} // namespace app
