#pragma once

#include "ondrel/containers/UIGroup.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <vector>

namespace platform {
class Event;
class Timer;
} // namespace platform

namespace app {

class Banniere;

// The home screen's strip of banners: one banner at a time, from a random start, each shown for its "time" before
// the next one fades in over it. Every banner is made at once (their countdowns all run); a single one never turns.
class BannieresSlider : public ondrel::UIGroup {
public:
    static constexpr double kBannerHeight = 135;
    static constexpr double kFadeInS = 1;
    static constexpr double kFadeOutS = 0.5;

    // `start` draws the index the rotation starts after; by default a uniform draw among the banners.
    BannieresSlider(double width, double height, const nlohmann::json& bannieres, int start = -1);
    ~BannieresSlider() override;

    static void registerClass(platform::ClassRegistry& registry);

    const std::vector<std::shared_ptr<Banniere>>& bannieres() const { return bannieres_; }
    // The index of the banner shown.
    int current() const { return index_; }
    // Fades the shown banner out and the next one in; starts its timer when there are several.
    void showNext();

protected:
    void onDestroy() override;

private:
    void onTimer(platform::Event& event);
    void stopTimer();

    std::vector<std::shared_ptr<Banniere>> bannieres_;
    int index_ = -1;
    std::shared_ptr<platform::Timer> timer_;
};

} // namespace app
