#pragma once

#include "app/mobile/BackKeyOverlay.h"
#include "ondrel/containers/UIGroup.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace platform {
class DisplayObject;
class MovieClip;
class Sprite;
class TextField;
} // namespace platform

namespace app {

class Avatar;
class BtnSmall;
class UiBitmapDatas;

// A friend's detail over a veil: nickname, level and avatar, four statistic lines with waiting dots until the
// statistics come, the league, and the delete and challenge buttons. Statistics are kept per friend for the
// popup's life.
class StatsAmi : public ondrel::UIGroup {
public:
    using Row = std::shared_ptr<nlohmann::json>;

    static constexpr const char* ACTION_STATS = "Player_getStatsAmi";
    static constexpr const char* ACTION_SUPPRIMER = "Player_supprimerAmi";

    // The line order of lines().
    enum Line { PARTIES = 0, VICTOIRES = 1, DEFAITES = 2, SERIE = 3 };

    StatsAmi(double width, double height);
    ~StatsAmi() override;

    // Shows the popup for that friend.
    void updateAmi(const Row& friendRow);
    // Shown over the friends screen, the back key closing it; hidden again, the back key leaves the screen.
    void open();
    void close();
    // Answers that come later are ignored.
    void discard() { discarded_ = true; }

    const Row& ami() const { return ami_; }
    const std::map<std::int64_t, nlohmann::json>& cache() const { return cache_; }
    // The value shown on a line; empty while hidden or waiting.
    std::string lineValue(Line line) const;
    bool lineVisible(Line line) const;
    bool waiting(Line line) const;
    bool noStatsShown() const;
    // The league shown, 0 without one, and its icon.
    std::int64_t ligueShown() const { return ligueShown_; }
    std::shared_ptr<UiBitmapDatas> ligueIcon() const;
    const std::shared_ptr<BtnSmall>& btnSupprimer() const { return btnSupprimer_; }
    const std::shared_ptr<BtnSmall>& btnDefi() const { return btnDefi_; }
    const std::shared_ptr<platform::MovieClip>& btnFermer() const { return btnFermer_; }
    const std::shared_ptr<platform::MovieClip>& clip() const { return clip_; }
    const std::shared_ptr<Avatar>& avatar() const { return avatar_; }
    const std::shared_ptr<platform::DisplayObject>& panel() const;

    // The texts of a statistics record, as the lines show them; empty for a hidden line.
    static std::array<std::string, 4> statLines(const nlohmann::json& stats);
    // The scaled stage's height (the design's 1024 before the stage exists).
    static double stageHeight();

private:
    BackKeyOverlay backKey_;
    void displayStats(const nlohmann::json* stats);
    void onSupprimer();
    void onDefi();

    std::shared_ptr<platform::Sprite> veil_;
    std::shared_ptr<ondrel::UIGroup> panel_;
    std::shared_ptr<platform::DisplayObject> panelObject_;
    std::shared_ptr<platform::MovieClip> clip_;
    std::shared_ptr<platform::MovieClip> btnFermer_;
    std::shared_ptr<platform::DisplayObject> fbMark_;
    std::shared_ptr<Avatar> avatar_;
    std::string avatarSource_;
    std::array<std::shared_ptr<platform::TextField>, 4> lines_;
    std::array<std::shared_ptr<platform::MovieClip>, 4> dots_;
    std::shared_ptr<platform::TextField> noStats_;
    std::shared_ptr<platform::Sprite> ligueHolder_;
    std::shared_ptr<BtnSmall> btnSupprimer_;
    std::shared_ptr<BtnSmall> btnDefi_;
    Row ami_;
    std::map<std::int64_t, nlohmann::json> cache_;
    std::int64_t ligueShown_ = 0;
    bool launching_ = false;
    bool discarded_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace app
