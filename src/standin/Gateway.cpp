/*
 * Turns one POSTed form into a call of a named action and sends the result as JSON. The form is
 * checked first, then a session is found or issued, then a scripted answer or the registered
 * handler supplies the reply. Malformed requests throw HttpError, whereas an unknown action or a
 * handler's Error is answered with status 200 and an error record.
 */
#include "standin/Gateway.h"

#include "standin/HttpError.h"
#include "standin/JsonReply.h"
#include "standin/ScriptTable.h"
#include "standin/SessionStore.h"

#include "platform/core/JsonText.h"

#include <fmt/format.h>

#include <utility>

namespace standin {
namespace {

// Compares ASCII ranges directly, so the result does not depend on the locale; accepts 1 to 100
// characters.
bool isActionName(std::string_view name) {
    if (name.empty() || name.size() > 100) {
        return false;
    }
    for (char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok) {
            return false;
        }
    }
    return true;
}

} // namespace

Gateway::Error::Error(std::string code, const std::string& text) : std::runtime_error(text), code_(std::move(code)) {}

Gateway::Gateway(SessionStore& sessions, ScriptTable& scripts) : sessions_(sessions), scripts_(scripts) {}

// A second registration under the same name replaces the first.
void Gateway::registerAction(std::string name, Handler handler) {
    handlers_[std::move(name)] = std::move(handler);
}

void Gateway::addDecorator(Decorator decorator) {
    decorators_.push_back(std::move(decorator));
}

bool Gateway::hasAction(std::string_view name) const {
    return handlers_.find(name) != handlers_.end();
}

void Gateway::handle(const Incoming& incoming, httplib::Response& res) {
    if (incoming.method() != "POST") {
        res.set_header("Allow", "POST");
        throw HttpError(405, "method_not_allowed", "gateway.php answers POST only");
    }
    const FormFields& query = incoming.query();
    const FormFields& form = incoming.form();

    auto action = form.get("action");
    if (!action || action->empty()) {
        throw HttpError(400, "missing_action", "The form has no \"action\"");
    }
    if (!isActionName(*action)) {
        throw HttpError(400, "bad_action", "\"action\" must be a name of letters, digits and \"_\"");
    }
    auto paramsText = form.get("params");
    if (!paramsText) {
        throw HttpError(400, "missing_params", "The form has no \"params\"");
    }
    // Text that does not decode becomes null, which is no array, so bad JSON and a wrong type
    // share the error below.
    nlohmann::json params = platform::JsonText::tryDecode(*paramsText).value_or(nlohmann::json());
    if (!params.is_array()) {
        throw HttpError(400, "bad_params", "\"params\" must be the JSON text of an array");
    }

    // Like a PHP server that regenerates unknown ids, an id we did not issue starts a new session. Its row is made
    // only when the client comes back with it or a handler keeps a value in it.
    std::string sessionId = incoming.sessionId();
    bool newSession = false;
    // The form of the id is tested first, so a malformed one never reaches touch.
    if (!SessionStore::isWellFormed(sessionId) || !sessions_.touch(sessionId)) {
        sessionId = sessions_.issue();
        newSession = true;
        res.set_header("Set-Cookie", fmt::format("PHPSESSID={}; path=/", sessionId));
    }

    Call call{*action,
              std::move(params),
              form.get("device").value_or(""),
              form.get("version").value_or(""),
              query.get("lang").value_or(""),
              sessionId,
              newSession,
              incoming};

    // A scripted answer goes out as it stands: neither the handler nor the decorators run, though
    // a new session's cookie is already set.
    if (auto scripted = scripts_.take(call.action)) {
        JsonReply::send(res, 200, *scripted);
        return;
    }

    nlohmann::json answer;
    auto it = handlers_.find(call.action);
    if (it == handlers_.end()) {
        answer = JsonReply::error("unknown_action", fmt::format("Unknown action \"{}\"", call.action));
    } else {
        try {
            answer = it->second(call);
        } catch (const Error& e) {
            // Only Gateway's own Error becomes an answer here; other exceptions pass on to the
            // caller.
            answer = JsonReply::error(e.code(), e.what());
        }
    }
    // Decorators run in the order they were added, each seeing the changes of those before it.
    // Answers that are not objects, such as arrays, skip them.
    if (answer.is_object()) {
        for (const auto& decorate : decorators_) {
            decorate(call, answer);
        }
    }
    JsonReply::send(res, 200, answer);
}

} // namespace standin
