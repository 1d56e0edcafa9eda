/*
 * Takes remote notifications from arrival to effect and mirrors the server's local ones into the
 * device's service. A notification is either handled at once or held in delayed_ until the home
 * screen asks for it; its content is then used directly or fetched through the gateway, and its
 * type picks an alert, an address to open or a server action. Callbacks that need the object hold
 * it weakly, so an answer that comes after its end does nothing. The payload that opened the app
 * is static, because it can arrive before any object exists.
 */
#include "app/mobile/PushNotification.h"

#include "app/Globals.h"
#include "app/Vandro.h"
#include "app/core/PopMessageMgr.h"
#include "app/core/ScreenMgr.h"
#include "app/core/VandroGateway.h"
#include "framework/core/LogMgr.h"
#include "framework/i18n/Translator.h"
#include "framework/mobile/push/APushRemoteNotifications.h"
#include "framework/net/InternalGateway.h"
#include "platform/core/Log.h"
#include "platform/services/Opener.h"
#include "platform/services/PushService.h"

namespace app {

nlohmann::json PushNotification::openerNotificationPayload;

namespace {

// Held weakly, so this lookup does not keep an instance alive: once its owner lets go, current()
// gives null.
std::weak_ptr<PushNotification>& currentPush() {
    static std::weak_ptr<PushNotification> push;
    return push;
}

// Server data is not trusted to have the right shape: a missing field, a wrong type and a record
// that is no object all read as an empty text.
std::string text(const nlohmann::json& record, const char* name) {
    if (!record.is_object()) {
        return {};
    }
    auto it = record.find(name);
    return it != record.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// A field that is null counts as absent and gives the fallback too.
nlohmann::json member(const nlohmann::json& record, const char* name, nlohmann::json fallback = nullptr) {
    return record.is_object() && record.contains(name) && !record[name].is_null() ? record[name] : fallback;
}

// Logged whatever the build (the app's own log may be off), then the notification is gone.
void dropped(const std::string& why) {
    platform::Log::warning("{}{}", PushNotification::DROPPED_PREFIX, why);
}

} // namespace

PushNotification::PushNotification(std::string registerUrl, std::string jid)
    : registerUrl_(std::move(registerUrl)), jid_(std::move(jid)) {}

std::shared_ptr<PushNotification> PushNotification::current() {
    return currentPush().lock();
}

void PushNotification::start() {
    // weak_from_this is empty until a shared pointer owns the object, so a start before that would
    // leave current() null and the callback below without effect.
    currentPush() = weak_from_this();
    try {
        std::weak_ptr<PushNotification> weak = weak_from_this();
        framework::APushRemoteNotifications::gI()->init(registerUrl_, jid_, true, [weak](const nlohmann::json& data) {
            if (auto self = weak.lock()) {
                self->handleNotificationWhileRunning(data);
            }
        });
    } catch (const std::exception& e) {
        // A failed registration is only logged; the local fallback and the opening notification
        // below are still dealt with.
        framework::LogMgr::log(ERROR_PREFIX + std::string(e.what()));
    }
    // A desktop without a notification service shows a due local notification as the app's alert.
    platform::PushService::current()->setLocalFallback([](const std::string& title, const std::string& body) {
        // The line break is put in only between two texts: "Title" with an empty body shows as
        // "Title", without an empty line after it.
        PopMessageMgr::gI()->showAlertMessage(title.empty() || body.empty() ? title + body : title + "\n" + body);
    });
    // The notification that opened the app is never held back.
    if (!openerNotificationPayload.is_null()) {
        // Emptied before it is handled, so that the start of a later login does not show the same
        // notification again.
        nlohmann::json opener = std::move(openerNotificationPayload);
        openerNotificationPayload = nullptr;
        getNotificationPayloadFromServer(opener);
    }
}

void PushNotification::handleNotificationWhileRunning(const nlohmann::json& data) {
    // Without an app the key is empty and the notification is held like on any screen other than
    // home.
    const std::string key = Globals::app ? Globals::app->screenMgr()->currentKey() : std::string();
    if (key != ScreenMgr::KEY_WELCOME) {
        delayed_.push_back(data);
        return;
    }
    getNotificationPayloadFromServer(data);
}

void PushNotification::handleDelayedNotifications() {
    // The list is taken out first: a notification held during the walk then lands in the emptied
    // delayed_ for the next call and does not disturb the iteration.
    auto held = std::move(delayed_);
    delayed_.clear();
    for (const auto& data : held) {
        getNotificationPayloadFromServer(data);
    }
}

void PushNotification::getNotificationPayloadFromServer(const nlohmann::json& data) {
    if (!data.is_object()) {
        dropped("not a record");
        return;
    }
    // A message of its own wins over an id, so no request is made even when both are there.
    if (!text(data, "message").empty()) {
        handleContent(data);
        return;
    }
    if (!data.contains("id")) {
        dropped("neither its message nor its id");
        return;
    }
    if (!Globals::gateway) {
        return;
    }
    std::weak_ptr<PushNotification> weak = weak_from_this();
    Globals::gateway->executeWithCallback(ACTION_PAYLOAD,
                                          [weak](const nlohmann::json& answer) {
                                              if (auto self = weak.lock()) {
                                                  self->handleContent(answer);
                                              }
                                          },
                                          {member(data, "id"), member(data, "type"), member(data, "idn", 0)});
}

// Both ways end here, the direct one and the server's answer, so fetched content must carry its
// "type" as well.
void PushNotification::handleContent(const nlohmann::json& content) {
    if (!content.is_object()) {
        dropped("its content is not a record");
        return;
    }
    const std::string type = text(content, "type");
    auto popups = PopMessageMgr::gI();
    if (type == "alert") {
        popups->showAlertMessage(text(content, "message"));
    } else if (type == "url") {
        // Copied into the button's closure, because content may be gone by the time the user
        // presses.
        const std::string url = text(content, "url");
        std::vector<IPopMessageMgr::Button> buttons{
            {framework::Translator::tr("_OUVRIR", "Ouvrir*"),
             [url] {
                 // Web addresses only, never through a shell (the opener refuses anything else).
                 platform::Opener::current()->open(url);
                 PopMessageMgr::gI()->closeCurrentPopup();
             }},
            {framework::Translator::tr("_ANNULER", "Annuler*"), [] { PopMessageMgr::gI()->closeCurrentPopup(); }}};
        popups->showAlertMessage(text(content, "message"), {}, std::move(buttons));
    } else if (type == "server") {
        runServerAction(content);
    } else {
        dropped("no type \"alert\", \"url\" or \"server\"");
    }
}

void PushNotification::runServerAction(const nlohmann::json& content) {
    // For a server notification the "url" field holds the name of the gateway action, not an
    // address.
    const std::string action = text(content, "url");
    if (action.empty()) {
        dropped("a server notification names no action");
        return;
    }
    if (!Globals::gateway) {
        return;
    }
    Globals::gateway->executeWithCallback(
        action,
        [](const nlohmann::json& answer) {
            const std::string key = text(answer, "message");
            // The message is what the operations hang on: an answer without one shows nothing, and
            // its "internalCalls" do not run.
            if (key.empty()) {
                return;
            }
            const nlohmann::json calls = member(answer, "internalCalls", nlohmann::json::array());
            // The list is captured by value, since it is used only when the alert's callback runs,
            // after this answer is gone. The key is also its own fallback text, so an untranslated
            // message shows as it came.
            PopMessageMgr::gI()->showAlertMessage(framework::Translator::tr(key, key), [calls](const nlohmann::json&) {
                if (!calls.is_array()) {
                    dropped("\"internalCalls\" is not a list");
                    return;
                }
                // Only the operations of the allowed table run; one not listed is ignored and the next runs, one
                // that fails stops the rest.
                for (const auto& entry : calls) {
                    if (const auto failed =
                            framework::InternalGateway::attempt(member(entry, "call"), member(entry, "params"))) {
                        platform::Log::warning("SERVER NOTIF ERROR => {}", *failed);
                        return;
                    }
                }
            });
        },
        {member(content, "idn")});
}

void PushNotification::scheduleLocalNotifications() {
    // Done before the gateway is looked at: without one, nothing stays scheduled from an earlier
    // list.
    platform::PushService::current()->cancelAllLocal();
    if (!Globals::gateway) {
        return;
    }
    std::weak_ptr<PushNotification> weak = weak_from_this();
    Globals::gateway->executeWithCallback(ACTION_LOCAL, [weak](const nlohmann::json& answer) {
        if (auto self = weak.lock()) {
            self->handleNotificationsList(answer);
        }
    });
}

// Additions come before removals, so an id that stands in both lists ends up cancelled.
void PushNotification::handleNotificationsList(const nlohmann::json& datas) {
    auto service = platform::PushService::current();
    const nlohmann::json add = member(datas, "addNotifications", nlohmann::json::array());
    if (add.is_array()) {
        for (const auto& entry : add) {
            if (!entry.is_object() || !entry.contains("id")) {
                continue;
            }
            // Cancelling first makes a repeated id replace its earlier schedule instead of adding
            // to it.
            service->cancelLocal(entry["id"]);
            nlohmann::json local = entry;
            // Silent and still unless the server asks.
            local["playSound"] = member(entry, "playSound") == true;
            // The comparison holds for a JSON true alone: an absent flag, 1 and "true" all give
            // false.
            local["vibrate"] = member(entry, "vibrate") == true;
            service->scheduleLocal(local);
        }
    }
    const nlohmann::json remove = member(datas, "removeNotifications", nlohmann::json::array());
    if (remove.is_array()) {
        for (const auto& entry : remove) {
            if (entry.is_object() && entry.contains("id")) {
                service->cancelLocal(entry["id"]);
            }
        }
    }
}

// Clears the static state only; an instance someone still owns lives on with its held
// notifications.
void PushNotification::resetForTesting() {
    openerNotificationPayload = nullptr;
    currentPush().reset();
    framework::APushRemoteNotifications::resetForTesting();
}

} // namespace app
