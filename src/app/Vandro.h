#pragma once

#include "app/core/IGatewayApplication.h"
#include "ondrel/core/Application.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class DisplayObject;
class MovieClip;
} // namespace platform

namespace ondrel {
class UIAbstractSkin;
}

namespace app {

class ScreenMgr;

// The application object proper: it owns the screen manager, answers the gateway's questions about the session,
// asks for the analytics settings at start-up and takes over from the login page (initNext).
class Vandro : public ondrel::Application, public IGatewayApplication {
public:
    // The product's registration of the rich-text symbols (a constructor cannot reach a subclass's override).
    using SymbolRegistration = void (*)();

    explicit Vandro(unsigned baseScreenDPI = 132, unsigned assetsDPI = 264,
                    std::shared_ptr<ondrel::UIAbstractSkin> skin = nullptr);
    ~Vandro() override;

    void init(platform::Event* event = nullptr) override;

    std::optional<std::string> lang() const override { return lang_; }
    // Stores the code; "ru" swaps the two display fonts for one that has Cyrillic letters.
    void setLang(const std::string& code);

    // FIXME: logging out (stopping the polls, the stored token) comes with the life cycle; today it shows the login
    // page again.
    void logout() override;
    std::shared_ptr<IPlayerInfos> playerInfos() const override { return nullptr; }
    std::shared_ptr<IHolderCards> holderCards() const override { return nullptr; }

    // Called by the login page once a player is in: a new background, then the reference data.
    virtual void initNext(platform::Event* event = nullptr);
    // Shows the login page.
    virtual void loadLoginScreen();

    // Reports an error that escaped a handler: to the server, for administrators only. Names of classes and
    // objects only, never the contents of their fields.
    void uncaughtErrorHandler(const std::string& message, int errorId, const std::string& stackTrace,
                              const std::string& targetDescription);

    const std::shared_ptr<ScreenMgr>& screenMgr() const { return screenMgr_; }
    // The answer of "Load_getAnalytics", kept until the analytics facade exists; null before it came.
    const nlohmann::json& analyticsSettings() const { return analyticsSettings_; }
    // The background of the latest initNext (null before the first).
    const std::shared_ptr<platform::MovieClip>& background() const { return bg_; }

    static constexpr const char* ACTION_ANALYTICS = "Load_getAnalytics";
    static constexpr const char* ACTION_LOG_ERRORS = "Logs_logFlashErrors";
    static constexpr const char* ACTION_DATAS = "Load_get_datas";

protected:
    Vandro(unsigned baseScreenDPI, unsigned assetsDPI, std::shared_ptr<ondrel::UIAbstractSkin> skin,
           SymbolRegistration symbols);

    virtual void registerUISymbolicTextSymbols();
    // FIXME: the reference-data intake takes the answer of "Load_get_datas" with the next step of start-up.
    virtual void onLoadInfos(const nlohmann::json& answer);

private:
    // Hands the gateway and the maintenance state the services they call.
    void connectServices();
    // What runs before the toolkit root is built; gives the layer names for it.
    static std::vector<std::string> beforeBase(Vandro* self);

    SymbolRegistration symbols_ = nullptr;
    std::optional<std::string> lang_;
    std::shared_ptr<ScreenMgr> screenMgr_;
    nlohmann::json analyticsSettings_;
    std::shared_ptr<platform::MovieClip> bg_;
    std::shared_ptr<platform::DisplayObject> bgHolder_;
};

} // namespace app
