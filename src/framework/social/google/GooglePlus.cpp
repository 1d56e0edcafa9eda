#include "framework/social/google/GooglePlus.h"

#include "framework/events/ListenerMgr.h"

#include "platform/core/JsonText.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/InteractiveObject.h"
#include "platform/display/Stage.h"
#include "platform/events/Event.h"
#include "platform/events/MouseEvent.h"
#include "platform/net/HttpClient.h"
#include "platform/net/URLRequest.h"
#include "platform/net/URLRequestMethod.h"
#include "platform/net/URLVariables.h"
#include "platform/services/LoopbackAuthorization.h"
#include "platform/storage/SharedObject.h"
#include "platform/time/Loop.h"

namespace framework {

namespace {

std::shared_ptr<GooglePlus>& instanceSlot() {
    static std::shared_ptr<GooglePlus> instance;
    return instance;
}

constexpr const char* kDefaultClientId = "dozuzezo-desktop.apps.standin";
constexpr const char* kGroup = "googlePlus";

std::string textAt(const nlohmann::json& record, const char* key) {
    auto it = record.find(key);
    return it != record.end() && it->is_string() ? it->get<std::string>() : std::string();
}

} // namespace

GooglePlus::GooglePlus() : diskCache_(platform::SharedObject::getLocal(CACHE_NAME)) {}

GooglePlus::~GooglePlus() {
    closeView();
}

std::shared_ptr<GooglePlus> GooglePlus::gI(platform::Stage* stage) {
    auto& instance = instanceSlot();
    if (!instance) {
        instance.reset(new GooglePlus());
    }
    if (stage) {
        instance->stage_ = stage;
    }
    return instance;
}

void GooglePlus::reset() {
    instanceSlot().reset();
}

std::string GooglePlus::host(const char* setting) {
    const auto& settings = platform::Settings::instance();
    std::string base = settings.getString(setting, settings.getString("config.gatewayURLRoot", "http://127.0.0.1/"));
    while (!base.empty() && base.back() == '/') {
        base.pop_back();
    }
    return base;
}

bool GooglePlus::signingIn() const {
    return authorization_ && authorization_->waiting();
}

void GooglePlus::connect() {
    // A sign-in under way gives way; the close button given for this one stays.
    if (authorization_) {
        authorization_->cancel();
    }
    auto* loop = platform::Loop::currentOrNull();
    if (!loop) {
        return;
    }
    authorization_ = std::make_unique<platform::LoopbackAuthorization>(*loop);
    const std::string clientId = platform::Settings::instance().getString("google.clientId", kDefaultClientId);
    std::weak_ptr<const int> alive = lifetime_;
    const bool started = authorization_->start(host("google.accountsHost") + "/o/oauth2/auth",
                                               {{"client_id", clientId}, {"response_type", "code"}, {"scope", SCOPE}},
                                               [this, alive](const platform::LoopbackAuthorization::Result& result) {
                                                   if (alive.expired()) {
                                                       return;
                                                   }
                                                   if (result.code.empty()) {
                                                       // The error text comes from outside: it is not written to the
                                                       // log.
                                                       fail("the sign-in was refused in the browser");
                                                   } else {
                                                       onCode(result.code);
                                                   }
                                               });
    if (!started) {
        authorization_.reset();
        fail("the browser could not be opened");
        return;
    }
    if (closeBtn_ && stage_) {
        // Where the sign-in view would stand: 80 % of the stage, centred; the button at its top-right corner.
        const double viewWidth = stage_->stageWidth() * 0.8;
        const double left = stage_->stageWidth() / 2.0 - viewWidth / 2;
        const double top = stage_->stageHeight() / 2.0 - stage_->stageHeight() * 0.8 / 2;
        closeBtn_->setX(left + viewWidth - (closeBtn_->width() - 10));
        closeBtn_->setY(top - (closeBtn_->height() - 10));
        // Pressed as a whole.
        if (auto* interactive = dynamic_cast<platform::InteractiveObject*>(closeBtn_.get())) {
            interactive->setMouseEnabled(true);
        }
        if (auto* container = closeBtn_->asContainer()) {
            container->setMouseChildren(false);
        }
        // Through the listener manager, which maps a click to a tap on touch devices.
        ListenerMgr::addListener(closeBtn_, platform::MouseEvent::CLICK,
                                 platform::Listener(platform::ListenerKey::of(this, 1),
                                                    [this, alive](platform::Event&) {
                                                        if (!alive.expired()) {
                                                            closeView();
                                                        }
                                                    }),
                                 kGroup);
        stage_->addChild(closeBtn_);
    }
}

void GooglePlus::addCloseButton(std::shared_ptr<platform::DisplayObject> button) {
    closeBtn_ = std::move(button);
}

void GooglePlus::closeView() {
    if (authorization_) {
        authorization_->cancel();
    }
    if (closeBtn_) {
        ListenerMgr::removeListener(closeBtn_, platform::MouseEvent::CLICK, platform::ListenerKey::of(this, 1), kGroup);
        if (auto* parent = closeBtn_->parent()) {
            parent->removeChild(closeBtn_.get());
        }
        closeBtn_.reset();
    }
}

void GooglePlus::onCode(const std::string& code) {
    const std::string redirect = authorization_ ? authorization_->redirectUri() : std::string();
    const std::string verifier = authorization_ ? authorization_->codeVerifier() : std::string();
    closeView();
    const auto& settings = platform::Settings::instance();
    platform::URLRequest request(host("google.accountsHost") + "/o/oauth2/token", platform::URLRequestMethod::POST);
    platform::URLVariables form;
    form.set("code", code);
    form.set("grant_type", "authorization_code");
    form.set("client_id", settings.getString("google.clientId", kDefaultClientId));
    form.set("client_secret", settings.getString("google.clientSecret", ""));
    form.set("redirect_uri", redirect);
    form.set("code_verifier", verifier);
    request.data = form;
    request.manageCookies = false;
    platform::HttpClient::Handler handler;
    handler.onDone = [this, alive = std::weak_ptr<const int>(lifetime_)](platform::HttpClient::Result& result) {
        if (alive.expired()) {
            return;
        }
        if (result.outcome != platform::HttpClient::Outcome::Success) {
            fail("the token request failed");
            return;
        }
        std::optional<Tokens> tokens = readTokenAnswer(result.body);
        if (!tokens) {
            fail("Invalid JSON: the token answer");
            return;
        }
        accessToken_ = tokens->access;
        if (tokens->refresh) {
            diskCache_->data()[REFRESH_TOKEN] = *tokens->refresh;
            diskCache_->flush();
        }
        readProfile(accessToken_);
    };
    platform::HttpClient::instance().start(request, std::move(handler));
}

void GooglePlus::readProfile(const std::string& accessToken) {
    platform::URLRequest request(host("google.apiHost") + "/oauth2/v1/userinfo", platform::URLRequestMethod::GET);
    platform::URLVariables query;
    query.set("access_token", accessToken);
    request.data = query;
    request.manageCookies = false;
    platform::HttpClient::Handler handler;
    handler.onDone = [this, alive = std::weak_ptr<const int>(lifetime_),
                      accessToken](platform::HttpClient::Result& result) {
        if (alive.expired()) {
            return;
        }
        if (result.outcome != platform::HttpClient::Outcome::Success) {
            fail("the user-info request failed");
            return;
        }
        std::optional<nlohmann::json> infos = readUserInfo(result.body, accessToken);
        if (!infos) {
            fail("Invalid JSON: the user-info answer");
            return;
        }
        infos_ = std::move(*infos);
        dispatchEvent(platform::Event(GPLUS_LOAD_COMPLETE));
    };
    platform::HttpClient::instance().start(request, std::move(handler));
}

void GooglePlus::fail(const std::string& why) {
    platform::Log::info("GooglePlus: {}", why);
    dispatchEvent(platform::Event(GPLUS_LOAD_ERROR));
}

std::optional<GooglePlus::Tokens> GooglePlus::readTokenAnswer(std::string_view body) {
    auto decoded = platform::JsonText::tryDecode(body);
    if (!decoded || !decoded->is_object()) {
        return std::nullopt;
    }
    Tokens tokens;
    tokens.access = textAt(*decoded, "access_token");
    if (tokens.access.empty()) {
        return std::nullopt;
    }
    if (decoded->contains(REFRESH_TOKEN)) {
        tokens.refresh = textAt(*decoded, REFRESH_TOKEN);
    }
    return tokens;
}

std::optional<nlohmann::json> GooglePlus::readUserInfo(std::string_view body, const std::string& accessToken) {
    auto decoded = platform::JsonText::tryDecode(body);
    if (!decoded || !decoded->is_object() || textAt(*decoded, "id").empty()) {
        return std::nullopt;
    }
    return nlohmann::json{{"ID", textAt(*decoded, "id")},
                          {"FIRST", textAt(*decoded, "given_name")},
                          {"LAST", textAt(*decoded, "family_name")},
                          {"FEMALE", textAt(*decoded, "gender") != "male"},
                          {"AVATAR", textAt(*decoded, "picture")},
                          {"ACCESS_TOKEN", accessToken}};
}

bool GooglePlus::isConnected() const {
    const auto& data = diskCache_->data();
    auto it = data.is_object() ? data.find(REFRESH_TOKEN) : data.end();
    return !(data.is_object() && it != data.end() && it->is_string() && it->get<std::string>().empty());
}

void GooglePlus::logout() {
    auto& data = diskCache_->data();
    if (data.is_object() && data.contains(REFRESH_TOKEN) && data[REFRESH_TOKEN] != "") {
        data.erase(REFRESH_TOKEN);
        diskCache_->flush();
    }
}

} // namespace framework
