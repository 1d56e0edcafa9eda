#pragma once

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class SharedObject;
class SharedObjectRegistry;
} // namespace platform

namespace app {

// The app's own key-value store "TolmireVandroCache": the data of the automatic login, the device
// identifier, the player token for recovering a lost session, the last match result and a few
// flags. Every handle on the name shares one content within a run; a write shows at once and is
// saved (atomically, mode 0600: the store holds credentials) where its writer's rules say so, and
// otherwise when the app ends. A present but empty text reads like a missing key. "login_pass",
// "iv" and "token" go only to the game server; nothing here logs a value.
class TolmireVandroCache {
public:
    static constexpr const char* NAME = "TolmireVandroCache";

    static constexpr const char* AUTO_LOG = "autoLog";
    static constexpr const char* LOGIN_PASS = "login_pass";
    static constexpr const char* IV = "iv";
    static constexpr const char* UUID2 = "uuid2";
    static constexpr const char* TOKEN = "token";
    static constexpr const char* TMP_PSEUDO = "tmpPseudo";
    static constexpr const char* TMP_PARRAIN = "tmpparrain";
    static constexpr const char* GMR = "gmr";
    static constexpr const char* REWARD_RATER = "reward_rater"; // followed by the app's version
    static constexpr const char* LOGGED_BY = "loggedBy";        // followed by the portal name

    // The login networks "autoLog" names.
    static constexpr const char* NETWORK_ZUMRAK = "zumrak";
    static constexpr const char* NETWORK_MOBILE = "mobile";
    static constexpr const char* NETWORK_FACEBOOK = "facebook";
    static constexpr const char* NETWORK_GOOGLEPLUS = "googleplus";
    static constexpr const char* NETWORK_GAMECENTER = "gamecenter";

    // The store among the app's stores.
    TolmireVandroCache();
    // The store among those of another folder (a test's run).
    explicit TolmireVandroCache(platform::SharedObjectRegistry& registry);

    // A text value: present, a text and not empty.
    std::optional<std::string> text(std::string_view key) const;
    bool has(std::string_view key) const { return text(key).has_value(); }

    std::optional<std::string> autoLog() const { return text(AUTO_LOG); }
    std::optional<std::string> loginPass() const { return text(LOGIN_PASS); }
    std::optional<std::string> iv() const { return text(IV); }
    std::optional<std::string> uuid2() const { return text(UUID2); }
    std::optional<std::string> token() const { return text(TOKEN); }
    std::optional<std::string> tmpPseudo() const { return text(TMP_PSEUDO); }
    std::optional<std::string> tmpParrain() const { return text(TMP_PARRAIN); }
    const nlohmann::json* matchResult() const;

    // The login page after a successful login, given its answer: "autoLog" from "network"; with
    // "zumrak", "login_pass" and "iv"; with "mobile", "uuid2" from "uuid" when present. Saved.
    void storeLogin(const nlohmann::json& answer);
    // A password change's answer: its new "login_pass" / "iv" pair replaces the stored one, and is saved, when this
    // device logs in automatically with the own account; otherwise nothing changes.
    void replaceLoginPair(const nlohmann::json& answer);
    // After a successful sign-up whose answer carries "login_pass": own-account login next time. Saved.
    void storeSignUp(const nlohmann::json& answer);
    // After Game Center was linked to the guest account. Saved.
    void storeGameCenterLink();
    // The device identifier: the stored one, or a new one stored (and saved) when there is none.
    std::string ensureDeviceId();
    // Each reference-data intake, with "player"."token": kept when it is a non-empty text, and saved when it changed.
    void storeToken(const nlohmann::json& token);
    // The match result screen when it opens. Saved.
    void storeMatchResult(const nlohmann::json& result);
    // The sharing shops: the player rated this app version.
    void setRated(std::string_view version);
    bool isRated(std::string_view version) const;
    // The options screen after an account link with that portal. Not saved.
    void setLoggedBy(std::string_view portal);
    // The logout: the next start shows the login menu; identifier and token stay. Saved.
    void removeAutoLog();
    // The logout: the own-account credential ("login_pass" and "iv") goes. Saved.
    void removeCredentials();
    // The logout: the player token goes too, so that nothing relogs the player who left. Saved.
    void removeToken();

    // What the login page does at start, decided by "autoLog".
    struct AutoLogin {
        enum class Kind { Menu, LoginBySO, GooglePlus, DeviceLogin, WaitFacebook, WaitGameCenter };
        Kind kind = Kind::Menu;
        std::string action;            // the gateway action to send; empty when none is sent at once
        std::vector<std::string> args; // its arguments
    };
    AutoLogin autoLogin() const;

    // Writes the store now; false when it could not be written (the values stay in memory).
    bool save();
    // The caller is done with its handle; nothing is discarded.
    void close();

private:
    void setText(const char* key, const nlohmann::json& value);

    std::shared_ptr<platform::SharedObject> store_;
};

} // namespace app
