#pragma once

#include <functional>
#include <memory>
#include <string>

namespace platform {
class AdService;
}

namespace framework {

// The rewarded-video facade, configured from the server's URL table for the device's platform.
class AdColony final : public std::enable_shared_from_this<AdColony> {
public:
    static constexpr const char* VERSION = "1.0";

    AdColony(const std::string& iosAppId, const std::string& iosZone, const std::string& androidAppId,
             const std::string& androidZone);

    // Plays a video of the zone and calls back when it has finished; with none available (or no video package),
    // calls back at once. A new call drops a callback still waiting.
    void showVideo(std::function<void()> callback = {});

    // The zone configured, empty when none.
    const std::string& zone() const { return zone_; }

private:
    void onFinished();

    std::shared_ptr<platform::AdService> ads_;
    std::string zone_;
    std::function<void()> pending_;
};

} // namespace framework
