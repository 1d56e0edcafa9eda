#pragma once

#include "app/gui/classement/ClassementBase.h"

namespace platform {
class DisplayObjectContainer;
class TextField;
} // namespace platform
namespace ondrel {
class UIGroup;
}

namespace app {

// The league ranking, for players with the leagues: the player's league and division with its ranking, or the
// master league's; a panel instead of the list for a player not yet placed and for an empty master league. The
// countdown runs to the season's end, which fetches the ranking again.
class ClassementLigue : public ClassementBase {
public:
    static constexpr const char* ACTION = "History_getClassementsLigues";
    static constexpr double kRowHeight = 95;

    ClassementLigue(double width, double height);

    const std::shared_ptr<platform::DisplayObject>& header() const { return header_; }
    const std::shared_ptr<platform::TextField>& title() const { return title_; }
    const std::shared_ptr<platform::TextField>& division() const { return division_; }
    const std::shared_ptr<platform::TextField>& positionText() const { return positionText_; }
    const std::shared_ptr<ondrel::UIGroup>& iconBox() const { return iconBox_; }
    const std::shared_ptr<ondrel::UIGroup>& unrankedPanel() const { return unranked_; }
    const std::shared_ptr<ondrel::UIGroup>& emptyMasterPanel() const { return emptyMaster_; }

protected:
    void afficherClassement(const nlohmann::json& entries, bool neighbourhood) override;
    std::optional<double> countdownEnd(const nlohmann::json& answer) const override;
    void prepareCountdown(framework::TimerTextField& countdown) override;

private:
    std::shared_ptr<ondrel::UIGroup> panel(const char* name, const std::string& text);
    void fillUnranked();
    void showIcon(int ligue);

    std::shared_ptr<platform::DisplayObject> header_;
    std::shared_ptr<platform::TextField> title_;
    std::shared_ptr<platform::TextField> division_;
    std::shared_ptr<platform::TextField> positionText_;
    std::shared_ptr<ondrel::UIGroup> iconBox_;
    std::shared_ptr<ondrel::UIGroup> unranked_;
    std::shared_ptr<ondrel::UIGroup> emptyMaster_;
    bool unrankedFilled_ = false;
};

} // namespace app
