#pragma once

#include <functional>
#include <string>

namespace framework {

// When to ask the player to rate the app: every n-th counted start, once a day has passed since the first one,
// unless the player asked never to be reminded (for good, or for this version after rating it). The counts live in
// a key-value store of their own, named by the two store ids.
class RateBox final {
public:
    static constexpr double kOneDayMs = 86400000;
    static constexpr const char* APP_LAUNCH = "appLaunch";
    static constexpr const char* NEVER_REMIND = "neverRemind";
    static constexpr const char* FIRST_OPENING = "firstOpening";

    RateBox() = delete;

    // Counts a start and calls openBoxCallback when the prompt is due. Without either id there is no store and
    // nothing is counted.
    static void init(const std::string& pAppleAppId, const std::string& pGooglePlayAppId = "", int pAppLaunches = 0,
                     const std::function<void()>& openBoxCallback = {});
    // The player never wants to be asked again.
    static void neverRemind();
    // Silences this version and opens the store's rating page (Android and iOS only).
    static void openRatePage();

    // The name of the store of the ids given to init (empty when there is none).
    static std::string storeName();
    static void resetForTesting();
};

} // namespace framework
