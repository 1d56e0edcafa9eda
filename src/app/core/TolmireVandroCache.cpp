/*
 * Reads and writes the app's saved values through one shared store handle. Every text read passes
 * through textIn, so absent, mistyped and empty values look the same to the callers. Writers
 * change the content in memory with setText and then call save, except setLoggedBy, which leaves
 * saving to a later write. The store methods record how the player logged in, and autoLogin turns
 * that record into the step for the next start.
 */
#include "app/core/TolmireVandroCache.h"

#include "framework/tools/system/UIDUtil.h"
#include "platform/storage/SharedObject.h"
#include "platform/storage/SharedObjectRegistry.h"

namespace app {

namespace {

// The find result is tested for its type before get_ref, which throws on a value that is not a
// string. A stored 12 or "" gives nothing, as a missing key does.
std::optional<std::string> textIn(const nlohmann::json& record, const char* key) {
    if (!record.is_object()) {
        return std::nullopt;
    }
    auto it = record.find(key);
    if (it == record.end() || !it->is_string() || it->get_ref<const std::string&>().empty()) {
        return std::nullopt;
    }
    return it->get<std::string>();
}

} // namespace

TolmireVandroCache::TolmireVandroCache() : store_(platform::SharedObject::getLocal(NAME)) {}

TolmireVandroCache::TolmireVandroCache(platform::SharedObjectRegistry& registry) : store_(registry.getLocal(NAME)) {}

std::optional<std::string> TolmireVandroCache::text(std::string_view key) const {
    return textIn(store_->data(), std::string(key).c_str());
}

// Points into the store's own content, so a later write or removal can leave the pointer dangling;
// copy the result to keep it longer.
const nlohmann::json* TolmireVandroCache::matchResult() const {
    const nlohmann::json& data = store_->data();
    auto it = data.is_object() ? data.find(GMR) : data.end();
    return it == data.end() || it->is_null() ? nullptr : &*it;
}

void TolmireVandroCache::setText(const char* key, const nlohmann::json& value) {
    nlohmann::json& data = store_->data();
    // Writing by key into a JSON array or text would throw, so content that is not an object is
    // replaced by an empty one, which drops what it held.
    if (!data.is_object()) {
        data = nlohmann::json::object();
    }
    data[key] = value;
}

void TolmireVandroCache::storeLogin(const nlohmann::json& answer) {
    std::optional<std::string> network = textIn(answer, "network");
    if (!network) {
        return;
    }
    // Any non-empty network name is stored, also one that autoLogin does not know; such a name
    // leads to the menu.
    setText(AUTO_LOG, *network);
    if (*network == NETWORK_ZUMRAK) {
        if (auto pass = textIn(answer, LOGIN_PASS)) {
            setText(LOGIN_PASS, *pass);
        }
        if (auto companion = textIn(answer, IV)) {
            setText(IV, *companion);
        }
    } else if (*network == NETWORK_MOBILE) {
        if (auto uuid = textIn(answer, "uuid")) {
            setText(UUID2, *uuid);
        }
    }
    save();
}

void TolmireVandroCache::replaceLoginPair(const nlohmann::json& answer) {
    std::optional<std::string> pass = textIn(answer, LOGIN_PASS);
    std::optional<std::string> companion = textIn(answer, IV);
    // Both halves must be present before either is written, as a new one next to an old one would
    // not form a pair.
    if (!pass || !companion || autoLog() != NETWORK_ZUMRAK) {
        return;
    }
    setText(LOGIN_PASS, *pass);
    setText(IV, *companion);
    save();
}

void TolmireVandroCache::storeSignUp(const nlohmann::json& answer) {
    std::optional<std::string> pass = textIn(answer, LOGIN_PASS);
    if (!pass) {
        return;
    }
    // The network is set here rather than read from the answer, so that autoLogin takes the
    // own-account branch at the next start.
    setText(AUTO_LOG, NETWORK_ZUMRAK);
    setText(LOGIN_PASS, *pass);
    if (auto companion = textIn(answer, IV)) {
        setText(IV, *companion);
    }
    save();
}

void TolmireVandroCache::storeGameCenterLink() {
    setText(AUTO_LOG, NETWORK_GAMECENTER);
    save();
}

std::string TolmireVandroCache::ensureDeviceId() {
    if (auto stored = uuid2()) {
        return *stored;
    }
    // The new identifier is stored before it is returned, so a second call gives the same one even
    // when the save fails.
    std::string id = framework::UIDUtil::createUIDFromMACAdress();
    setText(UUID2, id);
    save();
    return id;
}

void TolmireVandroCache::storeToken(const nlohmann::json& token) {
    if (!token.is_string() || token.get_ref<const std::string&>().empty()) {
        return;
    }
    // Saved at once: a mobile app is mostly killed rather than ended, and the token is what recovers a lost session
    // at the next start.
    const nlohmann::json& data = store_->data();
    // The contains test must come first: operator[] on a const JSON object is undefined for a
    // missing key. An unchanged token costs no write to disk.
    if (data.is_object() && data.contains(TOKEN) && data[TOKEN] == token) {
        return;
    }
    setText(TOKEN, token);
    save();
}

void TolmireVandroCache::storeMatchResult(const nlohmann::json& result) {
    setText(GMR, result);
    save();
}

void TolmireVandroCache::setRated(std::string_view version) {
    // The flag is the text "1" because isRated reads it through has, which accepts texts and would
    // not see a number or Boolean.
    setText((std::string(REWARD_RATER) + std::string(version)).c_str(), "1");
    save();
}

bool TolmireVandroCache::isRated(std::string_view version) const {
    return has(std::string(REWARD_RATER) + std::string(version));
}

void TolmireVandroCache::setLoggedBy(std::string_view portal) {
    setText((std::string(LOGGED_BY) + std::string(portal)).c_str(), true);
}

void TolmireVandroCache::removeAutoLog() {
    nlohmann::json& data = store_->data();
    if (data.is_object() && data.erase(AUTO_LOG) > 0) {
        save();
    }
}

void TolmireVandroCache::removeToken() {
    nlohmann::json& data = store_->data();
    if (data.is_object() && data.erase(TOKEN) > 0) {
        save();
    }
}

void TolmireVandroCache::removeCredentials() {
    nlohmann::json& data = store_->data();
    // The sum makes both erasures run; with || the second would be skipped once the first had
    // removed something.
    if (data.is_object() && (data.erase(LOGIN_PASS) + data.erase(IV)) > 0) {
        save();
    }
}

// Each branch that lacks what it needs leaves the plan at its default, Menu. For example, "mobile"
// with a stored "uuid2" gives DeviceLogin with that one argument, and without it gives Menu.
TolmireVandroCache::AutoLogin TolmireVandroCache::autoLogin() const {
    AutoLogin plan;
    std::optional<std::string> network = autoLog();
    if (!network) {
        return plan;
    }
    if (*network == NETWORK_ZUMRAK) {
        // Without both halves of the credential the login could only fail: the menu instead.
        auto pass = loginPass();
        auto companion = iv();
        if (pass && companion) {
            plan = {AutoLogin::Kind::LoginBySO, "LoginGateway_loginBySO", {*pass, *companion}};
        }
    } else if (*network == NETWORK_GOOGLEPLUS) {
        plan.kind = AutoLogin::Kind::GooglePlus;
    } else if (*network == NETWORK_MOBILE) {
        if (auto id = uuid2()) {
            plan = {AutoLogin::Kind::DeviceLogin, "LoginGateway_autologin", {*id}};
        }
    } else if (*network == NETWORK_FACEBOOK) {
        plan.kind = AutoLogin::Kind::WaitFacebook;
    } else if (*network == NETWORK_GAMECENTER) {
        plan.kind = AutoLogin::Kind::WaitGameCenter;
    }
    return plan;
}

bool TolmireVandroCache::save() {
    return store_->flush();
}

void TolmireVandroCache::close() {
    store_->close();
}

} // namespace app
