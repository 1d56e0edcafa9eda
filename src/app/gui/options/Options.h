#pragma once

#include "app/gui/options/MenuPageParts.h"
#include "ondrel/containers/UIGroup.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace platform {
class DisplayObject;
class Event;
class MovieClip;
} // namespace platform

namespace app {

class ChangerAvatar;

// The personal settings page ("options"): the game language (one flag per language of the define "LANGUES"), the
// avatar block, the effects and music volumes (with the access "sounds"), the password and e-mail change of an own
// account, and a pre-filled support mail. It sits below the player panel.
class Options : public ondrel::UIGroup {
public:
    static constexpr const char* LISTENER_GROUP = "Options";
    static constexpr const char* ACTION_VOLUME_FX = "Player_setVolumeFx";
    static constexpr const char* ACTION_VOLUME_MUSIC = "Player_setVolumeMusic";
    static constexpr int kFlagsPerRow = 10;
    static constexpr double kFlagSize = 40;
    static constexpr double kFlagsWidth = 580;
    // The knob never goes past this, whatever the track's width.
    static constexpr double kMaxTrack = 200;

    Options();
    ~Options() override;

    const std::shared_ptr<platform::DisplayObject>& btnClose() const { return btnClose_; }
    const std::shared_ptr<platform::MovieClip>& barreVolFx() const { return barreVolFx_; }
    const std::shared_ptr<platform::MovieClip>& barreVolMusic() const { return barreVolMusic_; }
    const std::shared_ptr<ChangerAvatar>& changerAvatar() const { return changerAvatar_; }
    // The rows of flags (each a group of flags named "flag_<code>").
    const std::shared_ptr<ondrel::UIGroup>& flags() const { return flags_; }

    // Where a bar stands, as the volume it would save (0 to 100).
    int volumeOf(const platform::MovieClip& bar) const;
    // The "mailto:" address the support button opens.
    static std::string supportMailLink();
    // The device text of the support mail.
    static std::string deviceText();

protected:
    void onDestroy() override;

private:
    void build();
    double addLanguages(double top);
    double addVolumes(double top);
    double addAccount(double top);
    void addSupport();
    void onLanguage(const std::string& langToLoad);
    void setBar(platform::MovieClip& bar, double volume);
    void startDrag(const std::shared_ptr<platform::MovieClip>& bar, platform::Event& event);
    void onDragMove(platform::Event& event);
    void onDragEnd(platform::Event& event);
    void stopListening();
    // The track's usable width: the smaller of the track and kMaxTrack; 0 for a missing or empty track.
    static double range(const platform::MovieClip& bar);
    static double fillWidth(const platform::MovieClip& bar);
    static void setFillWidth(platform::MovieClip& bar, double width);

    std::shared_ptr<platform::DisplayObject> btnClose_;
    std::shared_ptr<platform::MovieClip> barreVolFx_;
    std::shared_ptr<platform::MovieClip> barreVolMusic_;
    std::shared_ptr<ChangerAvatar> changerAvatar_;
    std::shared_ptr<ondrel::UIGroup> flags_;
    std::shared_ptr<platform::MovieClip> dragging_;
    double lastX = 0;
    double pageWidth_ = 0;
    double pageHeight_ = 0;
    // Listeners made while the page is built hold this weakly.
    std::shared_ptr<Options*> alive_ = std::make_shared<Options*>(this);
    // This page's own listener group: a page built while another is still up keeps its listeners.
    std::string group_ = MenuPageParts::groupOf(LISTENER_GROUP, this);
};

} // namespace app
