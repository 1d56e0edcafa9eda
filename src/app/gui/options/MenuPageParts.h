#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace platform {
class DisplayObject;
} // namespace platform

namespace ondrel {
class UIGroup;
}

namespace app {

// The pieces the player's menu pages share: the dark menu background, the close button, taps that reach a page only
// while it lives, and the click sound.
class MenuPageParts final {
public:
    MenuPageParts() = delete;

    // "clipFondMenu" at "fond_menu_noir", stretched to the size.
    static std::shared_ptr<platform::DisplayObject> background(double width, double height);
    // The close button (WidgetArt::closeButton) running the action on a tap while `alive` lives (see onTap).
    static std::shared_ptr<platform::DisplayObject> closeButton(std::string_view group, std::weak_ptr<const void> alive,
                                                                std::function<void()> action);
    // A menu screen's frame on the page: the background at the page's size and, at its top right, the close button
    // that leads home, as the back key then does. Gives the close button.
    static std::shared_ptr<platform::DisplayObject> addHomeFrame(ondrel::UIGroup& page, std::string_view group,
                                                                 std::weak_ptr<const void> alive);
    // A shop banner's title in the player's language, placed on the header art (whose picture takes its left 190, and
    // whose right 100 the close button may cover), shrunk to fit there; named "titre". The caller adds it.
    static std::shared_ptr<platform::DisplayObject> bannerTitle(const platform::DisplayObject& header,
                                                                const std::string& text);
    // The flag of a language code ("ico" and the code in upper case) at size x size, in a group named "flag_<code>";
    // null (logged) when the art has no such flag.
    static std::shared_ptr<ondrel::UIGroup> flag(const std::string& code, double size);
    // A click on the target runs the action while `alive` lives (a page's own token: a page builds its parts in its
    // constructor, before a shared pointer holds it); the listener is filed under `group`.
    static void onTap(const std::shared_ptr<platform::DisplayObject>& target, std::string_view group,
                      std::weak_ptr<const void> alive, std::function<void()> action);
    // Sets the text of an art's named text child (a toolkit text or a plain text field), at the size when one is given;
    // "ru" texts take the given size, no line spacing and no letter spacing when ruSize is set.
    static void setArtText(platform::DisplayObject& art, const char* child, const std::string& text, double size = 0,
                           double ruSize = 0);
    // A listener group of one page: the class's group and the page's address.
    static std::string groupOf(std::string_view group, const void* page);
    // Plays "_clic" once, when the sound manager has it.
    static void playClic();
    // The click, then the home screen: where a menu page's close button and the back key lead.
    static void leaveHome();
    // The screen's design size (the application's scaled bounds; 768 x 1024 before it knows them).
    static double screenWidth();
    static double screenHeight();
    // The player panel's width and height (a menu page's frame); 768 and 0 without a panel.
    static double panelWidth();
    static double panelHeight();
};

} // namespace app
