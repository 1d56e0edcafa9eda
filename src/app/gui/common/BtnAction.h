#pragma once

#include "ondrel/containers/UIGroup.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class BitmapFilter;
class DisplayObject;
class Event;
class MovieClip;
} // namespace platform

namespace ondrel {
class UISymbolicText;
}

namespace app {

// The app's main button: a coloured background of the art stretched to the button, a symbolic label shrunk to fit
// 90 % of it (never enlarged) and an optional icon at the left. Pressed as a whole; a click plays its sound.
class BtnAction : public ondrel::UIGroup {
public:
    static constexpr const char* LISTENER_GROUP = "BtnAction";

    static constexpr const char* COLOR_VERT = "fond_menu_vert";
    static constexpr const char* COLOR_GRIS = "fond_menu_gris";
    static constexpr const char* COLOR_GOLD = "fond_menu_gold";
    static constexpr const char* COLOR_NOIR = "fond_menu_noir";
    static constexpr const char* COLOR_VIOLET = "fond_menu_violet";
    static constexpr const char* COLOR_ROUGE = "fond_menu_rouge";
    static constexpr const char* COLOR_BOOSTER_NORMAL = "btn_booster_normal";
    static constexpr const char* COLOR_BOOSTER_RARE = "btn_booster_rare";
    static constexpr const char* COLOR_BOOSTER_EXTRA = "btn_booster_extra";

    static constexpr double kDefaultWidth = 580;
    static constexpr double kMegaFontSize = 70;

    explicit BtnAction(const std::string& txt = "", double pWidth = NaN, double pHeigth = NaN,
                       const std::string& pColor = COLOR_VERT);
    ~BtnAction() override;

    // The background shows the frame of that label; art without it is replaced by a grey panel.
    void setColor(const std::string& value);

    // With megaSize the label goes to size 70 (the normal size is kept for the way back).
    void setTxt(const std::optional<std::string>& txt, bool megaSize = false);
    std::string getTxt() const;
    const std::shared_ptr<ondrel::UISymbolicText>& getTextField() const { return clipTextField_; }
    void setFontSize(double value);
    void setTextFilters(const std::vector<std::shared_ptr<platform::BitmapFilter>>& filters);
    void setTextAlpha(double value);

    const std::shared_ptr<platform::DisplayObject>& icon() const { return icon_; }
    void setIcon(const std::shared_ptr<platform::DisplayObject>& value);

    int btnWidth() const;
    // Refits the label at once.
    void setBtnWidth(double value);
    int btnHeight() const;
    // Refits the label at the next layout.
    void setBtnHeight(double value);

    const std::string& soundClick() const { return soundClick_; }
    void setSoundClick(std::string soundId) { soundClick_ = std::move(soundId); }
    // Plays the click sound once from its start, when the sound manager has it.
    void playSound(platform::Event& event);
    // Listens to clicks for the sound again (after every listener of the button was removed).
    void registerClickSound();
    // The button passes to another user: every listener its users added goes, the toolkit's own stay (they keep
    // its life on the stage).
    void releaseUsers();

    const std::shared_ptr<platform::MovieClip>& clip() const { return clip_; }
    const std::shared_ptr<platform::MovieClip>& clipTxt() const { return clipTxt_; }
    double initFont() const { return initFont_; }

    // Plays a sound of the current sound manager once from its start; nothing without the manager or the id.
    static void playSoundById(const std::string& soundId);

protected:
    void addedToStageHandler(platform::Event& event) override;
    void updateLayout(double w, double h) override;
    void fitLabel();

private:
    static std::shared_ptr<platform::MovieClip> background(const std::string& color);

    std::shared_ptr<platform::MovieClip> clip_;
    std::shared_ptr<platform::MovieClip> clipTxt_;
    std::shared_ptr<ondrel::UISymbolicText> clipTextField_;
    std::shared_ptr<platform::DisplayObject> icon_;
    double initFont_ = 0;
    std::string soundClick_ = "_clic";
};

} // namespace app
