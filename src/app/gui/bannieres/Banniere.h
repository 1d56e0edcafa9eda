#pragma once

#include "ondrel/containers/UIGroup.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace framework {
class TimerChrono;
}
namespace platform {
class MovieClip;
class TextField;
} // namespace platform
namespace ondrel {
class UIBitmap;
}

namespace app {

// One home banner: the server's picture ("bannieres/" + "src" under the image root), an optional countdown to the
// end of its campaign, and a tap that opens its "url" outside the app, its "webView" in the app's web view, or runs
// its "internalCall" through the table of allowed client operations.
class Banniere : public ondrel::UIGroup {
public:
    static constexpr double kImageWidth = 570;
    static constexpr double kImageHeight = 135;
    static constexpr double kDefaultTimeMs = 5000;
    static constexpr const char* FRAME_LONG = "Txt_timer_1";
    static constexpr const char* FRAME_END = "Txt_timer3";

    Banniere(double width, double height, nlohmann::json data);
    ~Banniere() override;

    static void registerClass(platform::ClassRegistry& registry);

    // The record, as the server sent it.
    nlohmann::json data;

    // How long the banner stays before the next one, in ms.
    double showTimeMs() const;
    bool clickable() const;
    // Acts on the first of "url", "webView" and "internalCall" the record has.
    void onClick();
    // Only the banner shown takes taps: the ones faded out beneath it must not answer for it.
    void setShown(bool shown);

    const std::shared_ptr<ondrel::UIBitmap>& image() const { return image_; }
    // The countdown clip (with "show_countdown" 1), else null.
    const std::shared_ptr<platform::MovieClip>& countdown() const { return countdown_; }
    std::string countdownText() const;

protected:
    void addedToStageHandler(platform::Event& event) override;
    void onDestroy() override;

private:
    void startCountdown();
    void showCountdown(const std::string& text);
    void onCountdownEnd();
    void onImage(bool ready);

    std::shared_ptr<ondrel::UIBitmap> image_;
    std::shared_ptr<platform::MovieClip> countdown_;
    std::shared_ptr<platform::TextField> countdownField_;
    std::unique_ptr<framework::TimerChrono> chrono_;
    std::string frame_;
    std::shared_ptr<bool> life_;
};

} // namespace app
