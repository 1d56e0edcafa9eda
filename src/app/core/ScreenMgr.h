#pragma once

#include "app/core/IScreenMgr.h"

#include <memory>
#include <string>

namespace platform {
class DisplayObject;
}

namespace app {

// Shows one screen at a time in the layer "content", under its key. A key whose screen is not built yet shows a
// plain screen that names what it stands for.
class ScreenMgr final : public IScreenMgr {
public:
    static constexpr const char* KEY_LOGIN = "login";

    // The key of the screen showing now; empty before the first.
    const std::string& currentKey() const { return currentKey_; }
    const std::shared_ptr<platform::DisplayObject>& currentModule() const { return current_; }

    // The login page; refused while it is showing.
    void chargerLoginPage();

    // Whether an answer demanded a newer app version during this run.
    bool versionRequired() const { return versionRequired_; }

    // Forgets the screen showing (it stays on its layer until the layer is emptied).
    void reset();

    void displayGatewayLoadingScreen(const nlohmann::json& arg) override;
    void chargerVersion(const std::string& minVersion) override;
    void afficherMaintenance() override;

private:
    // Puts the screen on the layer "content" in place of the current one; false when the key is showing.
    bool showModule(std::shared_ptr<platform::DisplayObject> module, const std::string& key);
    static std::shared_ptr<platform::DisplayObject> standInScreen(const std::string& title);

    std::string currentKey_;
    std::shared_ptr<platform::DisplayObject> current_;
    bool versionRequired_ = false;
};

} // namespace app
