/*
 * Sends the app's requests and takes each answer through fixed stages: a lost session first, then
 * the work before the callback, the maintenance and version checks, the caller's callback and the
 * work after it. _requestInfo holds what is known of a pending request under its handle until
 * forget() removes it. On a lost session relog() parks the request in _urStored under the saved
 * token and sends one relog; onAutoRelog() then replays the parked requests or logs out. A round
 * number ties a relog, its replays and the logout together.
 */
#include "app/core/VandroGateway.h"

#include "app/core/RecordKey.h"

#include "app/controls/IHolderCards.h"
#include "app/controls/IHolderTrophees.h"
#include "app/core/IGatewayApplication.h"
#include "app/core/IScreenMgr.h"
#include "app/core/TolmireVandroCache.h"
#include "app/gui/player/IPlayerInfos.h"
#include "app/tools/IMaintenance.h"

#include "framework/analytics/IAnalytic.h"
#include "framework/core/LogMgr.h"
#include "framework/data/LooseEquals.h"
#include "framework/i18n/Translator.h"
#include "framework/mobile/ConfigXMLManager.h"
#include "framework/mobile/push/IPushNotification.h"
#include "framework/net/InternalGateway.h"
#include "framework/tools/JsonTools.h"
#include "framework/tools/StringUtils.h"
#include "framework/tools/system/DeviceInfo.h"

#include "platform/core/Error.h"
#include "platform/core/Finally.h"
#include "platform/core/Log.h"
#include "platform/tween/Tween.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <exception>

namespace app {
namespace {

using framework::LogMgr;
using nlohmann::json;

constexpr const char* kRelogAction = "LoginGateway_relogFromToken";

bool truthy(const json& value) {
    return RecordKey::truthy(value);
}

// The member's value when the record has it and it is not null; a missing field counts as absent.
const json* member(const json& record, const char* name) {
    if (!record.is_object()) {
        return nullptr;
    }
    auto it = record.find(name);
    return it == record.end() || it->is_null() ? nullptr : &*it;
}

// Unlike member(), this counts a null value as present: {"fatal": null} still stops the processing
// of an answer.
bool has(const json& record, const char* name) {
    return record.is_object() && record.contains(name);
}

// Texts that the server sends sometimes as numbers (versions, alert texts).
std::string textOf(const json& value) {
    return value.is_string() ? value.get<std::string>() : framework::JsonTools::encode(value);
}

// The number a value holds, as a number or a decimal text; nothing for anything else.
std::optional<double> numberOf(const json* value) {
    if (value && value->is_number()) {
        return value->get<double>();
    }
    if (value && value->is_string()) {
        const std::string& text = value->get_ref<const std::string&>();
        double number = 0;
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
        // The whole text must be a number: "12" gives 12, while "12a" stops before its end and
        // gives nothing.
        if (error == std::errc{} && end == text.data() + text.size()) {
            return number;
        }
    }
    return std::nullopt;
}

std::string appVersion() {
    return framework::ConfigXMLManager::getOption(framework::ConfigXMLManager::VERSION_NUMBER);
}

} // namespace

// The base class reads url before it is moved into _baseURL, as bases are initialised before
// members. _baseURL stays without the language so that the address can be rebuilt from it.
VandroGateway::VandroGateway(std::string url, bool useRemoteSession)
    : Gateway(url, useRemoteSession), _baseURL(std::move(url)) {}

VandroGateway::~VandroGateway() = default;

void VandroGateway::execute(const std::string& /*action*/, Args /*args*/) {
    throw platform::Error("Fonction dépréciée - Utilisez executeWithCallback à la place");
}

void VandroGateway::executeWithCallback(const std::string& action, Callback callback, Args args) {
    sendWithOverlay(action, std::move(callback), std::move(args), RequestInfo{});
}

void VandroGateway::executeOrGiveUp(const std::string& action, Callback callback, std::function<void()> onNoAnswer,
                                    Args args) {
    // Timer and answer share this flag, and whichever comes first sets it. An answer after the
    // time limit is therefore dropped, and the timer does nothing once an answer has come. The
    // request itself is not cancelled. The flag is shared because both closures outlive this call.
    auto settled = std::make_shared<bool>(false);
    platform::Tween::delayedCall(kNoAnswerSeconds, [settled, onNoAnswer = std::move(onNoAnswer)] {
        if (!*settled) {
            *settled = true;
            if (onNoAnswer) {
                onNoAnswer();
            }
        }
    });
    executeWithCallback(
        action,
        [settled, callback = std::move(callback)](const json& answer) {
            if (!*settled) {
                *settled = true;
                if (callback) {
                    callback(answer);
                }
            }
        },
        std::move(args));
}

// Takes out the first argument that carries the overlay key, with whatever else that object holds,
// so the server does not receive it. An argument list without one leaves the overlay as it is.
void VandroGateway::sendWithOverlay(const std::string& action, Callback callback, Args args, const RequestInfo& info) {
    auto overlay = std::find_if(args.begin(), args.end(),
                                [](const json& arg) { return arg.is_object() && arg.contains(USE_LOADING_SCREEN); });
    if (overlay != args.end()) {
        // Copied before the erase, which destroys the argument it comes from.
        json value = (*overlay)[USE_LOADING_SCREEN];
        args.erase(overlay);
        showOverlay(value);
    }
    send(action, std::move(callback), std::move(args), info);
}

void VandroGateway::send(const std::string& action, Callback callback, Args args, const RequestInfo& info) {
    RequestInfo sent = info;
    // Action and arguments are recorded before the arguments are moved away, since a relog may
    // have to send the same request again.
    sent.action = action;
    sent.args = args;
    RequestHandle handle = Gateway::send(action, std::move(callback), std::move(args));
    // The load has started; a loader that finished inside it has been forgotten already.
    if (requestsUR.contains(handle)) {
        _requestInfo[handle] = std::move(sent);
    }
}

void VandroGateway::completedURLVariables(platform::URLVariables& form) {
    std::shared_ptr<IGatewayApplication> application = _services.application.lock();
    std::optional<std::string> lang = application ? application->lang() : std::nullopt;
    // The second condition covers the first request when no language is known: both sides are
    // empty and equal, yet the address still needs its "lang=null".
    if (lang != _lastLocale || (!lang && !_lastLocale)) {
        // Built from _baseURL each time, so an earlier language does not pile up. With "fr", a
        // base without a query gets "?lang=fr", and one that already has a query gets "&lang=fr".
        _url = _baseURL + (_baseURL.find('?') == std::string::npos ? "?" : "&") +
               "lang=" + platform::URLVariables::escape(lang.value_or("null"));
        _lastLocale = lang;
    }
    form.set("device", framework::DeviceInfo::isAmazon() ? "AMAZON_DEVICE" : framework::DeviceInfo::device());
    form.set("version", appVersion());
}

VandroGateway::RequestInfo VandroGateway::infoOf(const RequestHandle& handle) const {
    auto it = _requestInfo.find(handle);
    return it == _requestInfo.end() ? RequestInfo{} : it->second;
}

// Ends a request's bookkeeping. A second call for the same handle finds nothing left to do, which
// matters because the version check calls it early and the cleanup in onRequestResponse calls it
// again.
void VandroGateway::forget(const RequestHandle& handle) {
    auto it = _requestInfo.find(handle);
    if (it != _requestInfo.end()) {
        RequestInfo info = std::move(it->second);
        _requestInfo.erase(it);
        // A relog that ends without reaching its own callback (no answer, a withheld callback) would leave the
        // waiting requests stored for good and keep every later lost request from starting a relog.
        if (info.relogToken) {
            std::optional<PendingRelog> pending = _urStored.getValue(*info.relogToken);
            // After a normal relog onAutoRelog has already removed the entry, so nothing is
            // dropped here. The round is compared because a newer relog may be waiting under the
            // same token.
            if (pending && pending->round == info.relogRound) {
                _urStored.remove(*info.relogToken);
                LogMgr::logAlert(LogMgr::WARNING, "VandroGateway :: relog ended without an answer, requests dropped:",
                                 pending->requests.size());
            }
        }
    }
    if (requestsUR.contains(handle)) {
        cleanUpEventListeners(handle);
    }
}

void VandroGateway::onRequestError(const RequestHandle& handle, const std::string& reason) {
    // Holds this gateway alive until the method ends, even if a step below releases the last
    // outside owner.
    auto keep = weak_from_this().lock();
    // The overlay belongs to a pending request; one that failed leaves nothing to wait for.
    showOverlay(false);
    platform::Log::warning("gateway: request failed: {}", reason);
    forget(handle);
}

void VandroGateway::onRequestResponse(const RequestHandle& handle) {
    // Declared before cleanUp and so destroyed after it: forget() still runs on a living gateway
    // when the callback gave up the last outside owner.
    auto keep = weak_from_this().lock();
    showOverlay(false);
    // Runs on every way out, the rethrow included. Whatever needs the request's info or callback,
    // such as relog(), must therefore do its work before this method returns.
    platform::Finally cleanUp([this, handle] { forget(handle); });
    // A copy, because the version check may forget the request while this method is still running.
    const RequestInfo info = infoOf(handle);

    const std::string& body = handle->data();
    if (body.empty()) {
        return;
    }
    std::optional<json> decoded;
    try {
        decoded = framework::JsonTools::decode(body);
    } catch (const platform::Error&) {
        LogMgr::logAlert(LogMgr::WARNING, "VandroGateway :: answer is not JSON, bytes:", body.size());
    }

    // A fatal answer goes no further: neither the common work nor the caller's callback sees it.
    // "session_lost" has an effect here only together with "fatal".
    if (decoded && has(*decoded, "fatal")) {
        if (has(*decoded, "session_lost")) {
            relog(handle);
        }
        return;
    }
    if (!decoded || !truthy(*decoded)) {
        return;
    }
    const json& answer = *decoded;

    // The depth of this request is handed on, so that follow-up calls named in the answer count
    // from it rather than from zero.
    beforeCallback(answer, {}, info.followUpDepth);

    std::shared_ptr<IMaintenance> maintenance = _services.maintenance.lock();
    if (maintenance) {
        const json* window = member(answer, "maintenance");
        // Updated with null when the answer names no window, and before the callback, so that
        // isActiveGame() below already reflects this answer.
        maintenance->update(window ? *window : json());
    }

    if (const json* minVersion = member(answer, "mobile_min_version");
        minVersion && !has(answer, "skip_verifications") &&
        framework::StringUtils::versionCompare(appVersion(), textOf(*minVersion)) < 0) {
        // Too old an app version ends the request here, without its callback or the work after it.
        // The request is forgotten first, so nothing of it is pending when the version screen
        // opens.
        forget(handle);
        if (auto screens = _services.screenMgr.lock()) {
            screens->chargerVersion(textOf(*minVersion));
        }
        return;
    }

    // The caller's callback may throw: the keys after it still apply, then the error goes on to the loop.
    std::exception_ptr callbackError;
    // During maintenance the caller's callback is withheld, but the work after it still runs. For
    // a relog this means that onAutoRelog is not called, and forget() drops the requests that wait
    // for it.
    if (!(maintenance && maintenance->isActiveGame())) {
        std::optional<Callback> callback = requestsWithCallback.getValue(handle);
        try {
            deliverAnswer(callback.value_or(nullptr), answer);
        } catch (...) {
            callbackError = std::current_exception();
        }
    }

    handleGatewayCommonProcessAfterCallback(answer);
    if (callbackError) {
        std::rethrow_exception(callbackError);
    }
}

void VandroGateway::handleGatewayCommonProcessBeforeCallback(const json& answer,
                                                             IPopMessageMgr::Callback alertCallback) {
    // Depth 0 treats an answer passed in from outside as one to a first request, so its follow-up
    // calls go out at depth 1.
    beforeCallback(answer, alertCallback, 0);
}

void VandroGateway::beforeCallback(const json& answer, const IPopMessageMgr::Callback& alertCallback,
                                   int followUpDepth) {
    if (!answer.is_object()) {
        return;
    }
    if (const json* notifications = member(answer, "localNotifications")) {
        if (auto push = _services.pushNotification.lock()) {
            push->handleNotificationsList(*notifications);
        }
    }

    if (const json* analytics = member(answer, "analytics"); analytics && analytics->is_object()) {
        if (auto analytic = _services.analytic.lock()) {
            if (const json* userInfos = member(*analytics, "userInfos"); userInfos && truthy(*userInfos)) {
                analytic->setUserInfo(*userInfos);
            }
            if (const json* events = member(*analytics, "logEvent"); events && events->is_array()) {
                for (const json& entry : *events) {
                    const json* name = member(entry, "name");
                    if (name && name->is_string()) {
                        const json* properties = member(entry, "properties");
                        analytic->logEvent(name->get<std::string>(), properties ? *properties : json());
                    }
                }
            }
        }
    }

    // Both amounts must be present and not null, so the player object is not given half a balance.
    // An amount of 0 counts as present.
    if (const json* monnaies = member(answer, "monnaies");
        monnaies && member(*monnaies, "cash") && member(*monnaies, "coins")) {
        std::shared_ptr<IGatewayApplication> application = _services.application.lock();
        if (auto player = application ? application->playerInfos() : nullptr) {
            player->onCashCheck(*monnaies);
        }
    }

    if (const json* calls = member(answer, "callbacks"); calls && calls->is_array() && !calls->empty()) {
        sendFollowUps(*calls, followUpDepth);
    }

    if (const json* alert = member(answer, "alert")) {
        const json* type = member(*alert, "type");
        if (type && type->is_string() && type->get_ref<const std::string&>() == "message") {
            auto popups = _services.popMessageMgr.lock();
            const json* text = member(*alert, "text");
            const json* key = member(*alert, "key");
            // The server's own text wins over a translation key. The key is also its own default,
            // so a key without a translation is shown as it stands.
            if (popups && text && truthy(*text)) {
                popups->showAlertMessage(textOf(*text), alertCallback, {});
            } else if (popups && key && truthy(*key)) {
                popups->showAlertMessage(framework::Translator::tr(textOf(*key), textOf(*key)), alertCallback, {});
            }
        }
    }
}

// Two limits keep answers from setting off requests without end: the depth bounds a chain of
// answers that each ask for more, and the count bounds the calls of one answer.
void VandroGateway::sendFollowUps(const json& calls, int followUpDepth) {
    if (followUpDepth >= kMaxFollowUpDepth) {
        LogMgr::logAlert(LogMgr::WARNING, "VandroGateway :: follow-up calls beyond depth", kMaxFollowUpDepth,
                         "not sent:", calls.size());
        return;
    }
    std::size_t sent = 0;
    for (const json& entry : calls) {
        const json* action = member(entry, "action");
        if (!action || !action->is_string() || action->get_ref<const std::string&>().empty()) {
            // An entry without a usable action is skipped before the count is looked at, so it
            // does not use up one of the allowed calls.
            continue;
        }
        if (sent == kMaxFollowUpsPerAnswer) {
            LogMgr::logAlert(LogMgr::WARNING, "VandroGateway :: more follow-up calls than", kMaxFollowUpsPerAnswer,
                             "in one answer; the rest is not sent");
            break;
        }
        const json* params = member(entry, "params");
        RequestInfo info;
        info.followUpDepth = followUpDepth + 1;
        // "params" goes out as one single argument, even when it is a list, and as null when it is
        // missing. As there is no callback, the answer has its effect through the common work
        // alone.
        sendWithOverlay(action->get<std::string>(), nullptr, {params ? *params : json()}, info);
        ++sent;
    }
}

void VandroGateway::handleGatewayCommonProcessAfterCallback(const json& answer, const Callback& /*callback*/) {
    if (!answer.is_object()) {
        return;
    }
    std::shared_ptr<IGatewayApplication> application = _services.application.lock();
    std::shared_ptr<IPlayerInfos> player = application ? application->playerInfos() : nullptr;

    if (const json* path = member(answer, "internalCall")) {
        const json* params = member(answer, "internalCallParams");
        // Parameters that are not a list are replaced by null, while the call itself still goes
        // ahead.
        framework::InternalGateway::execute(*path, params && params->is_array() ? *params : json());
    }

    if (member(answer, "tropheesDeclenchement") && player && player->isAdmin()) {
        if (auto trophies = _services.holderTrophees.lock()) {
            trophies->handleGatewayResult(answer);
        }
    }

    if (const json* ids = member(answer, "idCartesDebloquees"); ids && ids->is_array() && !ids->empty()) {
        handleDeblocageCartes(*ids);
    }

    // Gains need a player object; without one they are left out, while the steps above that do not
    // need it have already run.
    if (const json* gains = member(answer, "gains"); gains && player) {
        handleGains(*gains);
    }
}

void VandroGateway::handleDeblocageCartes(const json& ids) {
    std::shared_ptr<IGatewayApplication> application = _services.application.lock();
    std::shared_ptr<IHolderCards> cards = application ? application->holderCards() : nullptr;
    if (!cards) {
        return;
    }
    // From the last to the first, as the holder appends each accepted card to the displayed ones.
    std::vector<json> kept;
    for (auto it = ids.rbegin(); it != ids.rend(); ++it) {
        std::shared_ptr<json> infos = cards->getCardInfos(*it);
        if (!infos) {
            continue;
        }
        std::optional<double> niveau = numberOf(member(*infos, "niveau"));
        bool aboveOne = niveau && *niveau > 1;
        // The order of the test matters: addDisplayCard changes the holder, so it must not run for
        // a card above level 1. A card without a readable "niveau" counts as not above 1 and is
        // offered to the holder.
        if (aboveOne || !cards->addDisplayCard(*it)) {
            continue;
        }
        kept.push_back(*it);
    }
    if (kept.empty()) {
        return;
    }
    // Back to the server's order for the popup: ids 5, 7, 9 are visited as 9, 7, 5, and if all are
    // accepted the popup gets 5, 7, 9.
    std::reverse(kept.begin(), kept.end());
    if (auto popups = _services.popMessageMgr.lock()) {
        popups->showCustomMessage("carte_debloquee", "", {},
                                  {{framework::Translator::tr("_CONTINUER", "Continuer"), {}}},
                                  json{{"no_bg", true}, {"idCartesDebloquees", kept}});
    }
}

void VandroGateway::handleGains(const json& gains) {
    std::shared_ptr<IGatewayApplication> application = _services.application.lock();
    std::shared_ptr<IPlayerInfos> player = application ? application->playerInfos() : nullptr;
    if (!player || !gains.is_object()) {
        return;
    }
    // Each part is applied on its own, so an answer may carry any mix of them. Zero is a value
    // here; a null or missing part leaves the player's current one alone.
    if (const json* cash = member(gains, "newCash")) {
        player->setCash(*cash);
    }
    if (const json* coins = member(gains, "newCoins")) {
        player->setCoins(*coins);
    }
    if (const json* energy = member(gains, "energyInfos")) {
        player->setEnergyValues(*energy);
    }
    if (const json* xp = member(gains, "xpInfos")) {
        player->setXpValues(*xp);
    }
    if (const json* level = member(gains, "new_level"); level && level->is_object()) {
        // Works on a copy, as the answer is const and the popup needs one more field.
        json options = *level;
        options["no_bg"] = true;
        if (auto popups = _services.popMessageMgr.lock()) {
            popups->showCustomMessage("levelup", "", {}, {{framework::Translator::tr("_CONTINUER", "Continuer"), {}}},
                                      options);
        }
    }
}

// An unreadable store gives the same empty text as a missing token, so relog() has one case to
// handle and the exception does not leave the answer's processing.
std::string VandroGateway::savedToken() {
    try {
        return TolmireVandroCache().token().value_or("");
    } catch (const platform::Error& e) {
        LogMgr::logAlert(LogMgr::ERROR, "VandroGateway :: the key-value store cannot be read:", e.what());
        return {};
    }
}

// Decides what a lost session leads to: a lost relog or a lost replay ends in a logout, and a
// first loss parks the request and starts or joins a relog. Must run while the handle is still
// registered, since action, arguments and callback are read through it.
void VandroGateway::relog(const RequestHandle& handle) {
    const RequestInfo info = infoOf(handle);
    if (info.relogToken) {
        // The relog itself lost its session: another relog would do the same.
        LogMgr::logAlert(LogMgr::WARNING, "VandroGateway :: the relog lost its session too");
        std::optional<PendingRelog> pending = _urStored.getValue(*info.relogToken);
        if (pending && pending->round == info.relogRound) {
            _urStored.remove(*info.relogToken);
        }
        logoutOnce(info.relogRound);
        return;
    }
    if (info.replayed) {
        // Sent again after a successful relog and lost once more: the session cannot be kept.
        LogMgr::logAlert(LogMgr::WARNING, "VandroGateway :: a replayed request lost its session again");
        logoutOnce(info.relogRound);
        return;
    }
    std::string token = savedToken();
    // Without a token there is nothing to log in with, so no relog starts and the request is not
    // parked.
    if (token.empty() || !requestsUR.contains(handle)) {
        return;
    }
    std::optional<Callback> callback = requestsWithCallback.getValue(handle);
    StoredRequest stored{info.action, info.args, callback ? *callback : Callback(), info.followUpDepth};

    // One relog serves every request that lost the session while it is under way.
    if (std::optional<PendingRelog> pending = _urStored.getValue(token)) {
        pending->requests.push_back(std::move(stored));
        // getValue returned a copy, so the longer list has to be written back. If three requests
        // lose the session together, the first sends the relog and the other two join its list.
        _urStored.setValue(token, *pending);
        return;
    }
    std::uint64_t round = ++_relogRounds;
    PendingRelog pending{round, {}};
    pending.requests.push_back(std::move(stored));
    // Stored before the relog is sent, because its answer looks the waiting requests up by token
    // and round.
    _urStored.setValue(token, pending);
    LogMgr::log("VandroGateway :: session lost, relog");

    RequestInfo relogInfo;
    relogInfo.relogRound = round;
    relogInfo.relogToken = token;
    // Goes through send() directly, so the token is the sole argument and no overlay is touched.
    // The info marks the request as a relog, which lets relog() and forget() recognise it later.
    send(
        kRelogAction, [this, token, round](const json& answer) { onAutoRelog(token, round, answer); }, {token},
        relogInfo);
}

void VandroGateway::onAutoRelog(const std::string& token, std::uint64_t round, const json& answer) {
    std::optional<PendingRelog> pending = _urStored.getValue(token);
    // An answer whose entry is gone or belongs to a later round must not replay or log out
    // anything.
    if (!pending || pending->round != round) {
        return;
    }
    // Removed before the replays, so that forget(), which runs after this callback, finds no entry
    // and does not report the requests as dropped.
    _urStored.remove(token);
    const json* success = member(answer, "success");
    if (!success || !framework::looseEquals(*success, true)) {
        logoutOnce(round);
        return;
    }
    // The requests wait under the token that was sent; an answer that names another one still ends this relog.
    const json* named = member(answer, "token");
    if (!named || !named->is_string() || named->get_ref<const std::string&>() != token) {
        LogMgr::logAlert(LogMgr::WARNING, "VandroGateway :: the relog answer names another token");
    }
    for (const StoredRequest& stored : pending->requests) {
        replay(stored, round);
    }
}

// Sends a parked request under a new handle with its first callback and its old follow-up depth.
// The replayed mark allows one replay: a further loss of the session leads to logoutOnce().
void VandroGateway::replay(const StoredRequest& stored, std::uint64_t round) {
    RequestInfo info;
    info.followUpDepth = stored.followUpDepth;
    info.replayed = true;
    info.relogRound = round;
    // The overlay argument was taken out when the request was first sent; the arguments go out as they went then.
    send(stored.action, stored.callback, stored.args, info);
}

void VandroGateway::logoutOnce(std::uint64_t round) {
    // Several replays of one round may each lose the session. If three of round 4 do, the first
    // logs out and the other two stop here. Round 0 stands for no round and is not held back.
    if (round != 0 && round == _loggedOutRound) {
        return;
    }
    _loggedOutRound = round;
    if (auto application = _services.application.lock()) {
        application->logout();
    }
}

// Takes JSON because the value comes either from a caller's argument, passed on unchanged, or as
// plain false when an answer or a failure ends the wait.
void VandroGateway::showOverlay(const json& arg) {
    if (auto screens = _services.screenMgr.lock()) {
        screens->displayGatewayLoadingScreen(arg);
    }
}

} // namespace app
