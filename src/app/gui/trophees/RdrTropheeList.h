#pragma once

#include "ondrel/containers/UIRenderer.h"

#include <nlohmann/json.hpp>

#include <limits>
#include <memory>
#include <string>

namespace platform {
class DisplayObject;
class MovieClip;
class Shape;
class Event;
} // namespace platform

namespace app {

class UiBitmapDatas;

// One trophy row: the trophy's picture filling with colour as progress grows over a grey copy, the progress gauge
// and its text, the name, and on a held press a tooltip with the description and rewards. A record that carries
// "old_value" (a progress event) animates its progress up to "value".
class RdrTropheeList : public ondrel::UIRenderer {
public:
    static constexpr double kHoldSeconds = 0.1;
    static constexpr double kGaugeStretch = 2.3;
    static constexpr double kTooltipHeight = 200;
    static constexpr double kTooltipRewardsWidth = 160;
    static constexpr double kAnimSeconds = 1;

    RdrTropheeList(double width, double height);
    ~RdrTropheeList() override;

    static void registerClass(platform::ClassRegistry& registry);
    // A trophy's rewards ({"cash", "xp"}) as badges added to `into`: the crystals "cash", the experience "xp" set
    // smaller when wider than `maxXpWidth`.
    static void addRewards(const nlohmann::json& rewards, platform::DisplayObjectContainer& into,
                           double maxXpWidth = std::numeric_limits<double>::infinity());

    // What the row shows now, for its owners and tests.
    const std::shared_ptr<UiBitmapDatas>& greyImage() const { return grey_; }
    const std::shared_ptr<UiBitmapDatas>& colourImage() const { return colour_; }
    const std::shared_ptr<platform::Shape>& colourMask() const { return mask_; }
    // The gauge's frame (1 to 100), 0 before any record.
    int gaugeFrame() const;
    std::string progressText() const;
    std::string nameText() const;
    const std::shared_ptr<platform::DisplayObject>& tooltip() const { return tooltip_; }
    bool tooltipOpen() const;

    // The animated progress of a progress event (the record's "old_value").
    double animatedValue() const;
    void setAnimatedValue(double value);

protected:
    void onDataChange() override;
    void onDestroy() override;

private:
    void showGauge(double progress, double target);
    void showMask(double progress, double target);
    void fillTooltip();
    void onPress(platform::Event& event);
    void onRelease(platform::Event& event);
    void closeTooltip();
    std::string listenerGroup() const;

    std::shared_ptr<UiBitmapDatas> grey_;
    std::shared_ptr<UiBitmapDatas> colour_;
    std::shared_ptr<platform::Shape> mask_;
    std::shared_ptr<platform::DisplayObject> gauge_;
    std::shared_ptr<platform::MovieClip> jauge_;
    std::shared_ptr<platform::DisplayObject> txtXp_;
    std::shared_ptr<platform::MovieClip> name_;
    std::shared_ptr<platform::DisplayObject> tooltip_;
    std::shared_ptr<ondrel::UIGroup> tooltipContent_;
    bool pressed_ = false;
    bool listeningRelease_ = false;
    double pressX_ = 0;
    double pressY_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace app
