/*
 * Chains one-shot timers to rotate the banners: showNext() fades the current one out, puts the
 * next one on top and arms a timer for that banner's own show time, whose tick calls showNext()
 * again. index_ and timer_ carry the state from one turn to the next. stopTimer() runs before a
 * new timer is made and at teardown, so no earlier timer keeps ticking beside the current one.
 */
#include "app/gui/bannieres/BannieresSlider.h"

#include "app/gui/bannieres/Banniere.h"
#include "framework/events/ListenerMgr.h"
#include "framework/tools/Random.h"
#include "platform/events/TimerEvent.h"
#include "platform/reflect/ClassRegistry.h"
#include "platform/time/Timer.h"
#include "platform/tween/Tween.h"

#include <algorithm>
#include <cmath>

namespace app {

BannieresSlider::BannieresSlider(double width, double height, const nlohmann::json& bannieres, int start) {
    registerClass(platform::ClassRegistry::instance());
    setName("bannieres");
    setWidth(width);
    setHeight(height);
    setMouseChildren(true);
    if (bannieres.is_array()) {
        for (const nlohmann::json& record : bannieres) {
            bannieres_.push_back(std::make_shared<Banniere>(width, kBannerHeight, record));
        }
    }
    if (bannieres_.empty()) {
        return;
    }
    const int count = static_cast<int>(bannieres_.size());
    if (start < 0 || start >= count) {
        // With 3 banners a draw of 0.5 gives floor(1.5) = 1, and showNext() below then moves on to
        // 2. The min keeps the index in range even for a draw of exactly 1.
        start = std::min(count - 1, static_cast<int>(std::floor(framework::Random::next() * count)));
    }
    index_ = start;
    showNext();
}

BannieresSlider::~BannieresSlider() {
    stopTimer();
}

void BannieresSlider::registerClass(platform::ClassRegistry& registry) {
    if (registry.find("app.gui.bannieres::BannieresSlider") != nullptr) {
        return;
    }
    ondrel::UIGroup::registerClass(registry);
    registry.define<BannieresSlider, ondrel::UIGroup>("app.gui.bannieres::BannieresSlider");
}

void BannieresSlider::showNext() {
    if (bannieres_.empty()) {
        return;
    }
    const int count = static_cast<int>(bannieres_.size());
    const int next = (index_ + 1) % count;
    // On the first call the banner at index_ has no parent yet, so nothing fades out; with a
    // single banner next equals index_.
    if (index_ >= 0 && index_ < count && index_ != next && bannieres_[index_]->parent() != nullptr) {
        bannieres_[index_]->setShown(false);
        platform::Tween::to(bannieres_[index_], kFadeOutS, {.properties = {{"alpha", 0.0}}});
    }
    index_ = next;
    const auto& shown = bannieres_[index_];
    shown->setShown(true);
    shown->setAlpha(0);
    // Added or moved on top: the earlier ones stay faded out beneath it.
    addChild(shown);
    platform::Tween::to(shown, kFadeInS, {.properties = {{"alpha", 1.0}}});
    if (count > 1) {
        stopTimer();
        // The floor of 1 ms keeps a zero or negative show time from reaching the timer.
        timer_ = std::make_shared<platform::Timer>(std::max(1.0, shown->showTimeMs()), 1);
        framework::ListenerMgr::addListener(timer_, platform::TimerEvent::TIMER, this, &BannieresSlider::onTimer);
        timer_->start();
    }
}

void BannieresSlider::onTimer(platform::Event& /*event*/) {
    // The next banner's timer replaces this one while it still dispatches.
    auto firing = timer_;
    showNext();
}

void BannieresSlider::stopTimer() {
    if (!timer_) {
        return;
    }
    timer_->stop();
    framework::ListenerMgr::removeAllOnTarget(timer_);
    timer_.reset();
}

void BannieresSlider::onDestroy() {
    stopTimer();
    // Running fades are ended before the banners are let go.
    for (const auto& banniere : bannieres_) {
        platform::Tween::killTweensOf(banniere);
    }
    bannieres_.clear();
    ondrel::UIGroup::onDestroy();
}

} // namespace app
