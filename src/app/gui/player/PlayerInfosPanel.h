#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ondrel {
class UIGroup;
}
namespace platform {
class DisplayObject;
class MovieClip;
} // namespace platform

namespace app {

class PlayerInfos;

// The controls of the player panel (the art "clipInfosJoueur" of PlayerInfos): the menu that drops down from its
// tab (the entries of the record's "menu_infos", and for administrators a row of tools), the currency shortcuts, the
// sound switch ("Player_setMute") and the friends badge, and the logout ("LoginGateway_logout").
class PlayerInfosPanel {
public:
    // Listener groups, numbered per panel: a new panel (after a relog) never loses its listeners to the old one.
    static constexpr const char* LISTENER_GROUP = "playerInfosPanel";
    // The menu's icons and the stage release, removed together when the menu closes.
    static constexpr const char* ICONS_GROUP = "icons";
    static constexpr const char* ACTION_MUTE = "Player_setMute";
    static constexpr const char* ACTION_LOGOUT = "LoginGateway_logout";
    static constexpr double kOpenHeight = 630;
    static constexpr double kOpenHeightAdmin = 780;
    static constexpr double kOpenS = 0.5;
    static constexpr double kCloseS = 0.3;
    static constexpr double kContentTop = 120;
    static constexpr double kRowGap = 20;
    // The menu tab's label in Russian: its size, and how far it moves down.
    static constexpr double kRuTabSize = 22;
    static constexpr double kRuTabDrop = 7;
    // The administrators' friends tool shows this packaged picture.
    static constexpr const char* kFriendPicture = "images/friend.png";

    struct Entry {
        std::string name;
        std::string label;
        std::function<void()> action;
    };

    PlayerInfosPanel(PlayerInfos& owner, std::shared_ptr<platform::MovieClip> clip);
    ~PlayerInfosPanel();
    PlayerInfosPanel(const PlayerInfosPanel&) = delete;
    PlayerInfosPanel& operator=(const PlayerInfosPanel&) = delete;

    bool isDetailDisplaying() const { return detailWanted_; }
    void setDetailDisplaying(bool open);
    void hideDetail(bool animate = true);

    // The friends badge and the sound switch for the poll's answer (null: the friends access is refused).
    void updateAmis(const nlohmann::json& answer);
    // The sound switch: the option flips, the sounds follow and the server stores it.
    void toggleMute();
    void logout();

    // What tests read: the menu's rows (null while closed) and the entries the record's list gives.
    const std::shared_ptr<ondrel::UIGroup>& menuContent() const { return content_; }
    std::vector<Entry> entries();
    std::vector<Entry> adminEntries() const;
    bool logoutPending() const { return logoutPending_; }

private:
    std::shared_ptr<platform::DisplayObject> part(std::initializer_list<const char*> path) const;
    void onClick(const std::shared_ptr<platform::DisplayObject>& target, std::function<void()> action,
                 bool icons = false);
    void grow(double to, double seconds, std::function<void()> done);
    void keepTabAtBottom();
    // One count of the friends badge: its bubble and text shown only above 0.
    void showCount(const char* bubble, const char* text, int count);
    void buildMenu();
    std::shared_ptr<platform::DisplayObject> makeIcon(const Entry& entry, double side, const std::string& art);
    // A packaged picture of the icon's size, its corners rounded, in the avatar frame.
    static std::shared_ptr<platform::DisplayObject> framedPicture(const std::string& path, double side);
    void choose(const Entry& entry);
    void onLogoutAnswer();

    PlayerInfos& owner_;
    std::shared_ptr<platform::MovieClip> clip_;
    std::shared_ptr<platform::DisplayObject> fond_;
    std::shared_ptr<platform::DisplayObject> tab_;
    double fondHeight_ = 0;
    double tabLocalY_ = 0;
    double tabHeight_ = 0;
    bool detailWanted_ = false;
    bool layersPushed_ = false;
    bool logoutPending_ = false;
    std::shared_ptr<ondrel::UIGroup> content_;
    std::shared_ptr<platform::DisplayObject> pressed_;
    std::string group_;
    std::string iconsGroup_;
    std::shared_ptr<bool> life_;
};

} // namespace app
