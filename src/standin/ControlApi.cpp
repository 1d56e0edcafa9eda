/*
 * Wraps small functions that take a request and return JSON into HTTP handlers. A request passes
 * through guarded or withBody to answer, which runs the route and turns its result into a 200 and
 * a thrown std::exception into an error record; the log listing bypasses this path because it
 * streams. The routes work on stores that are passed in by reference and shared with their other
 * users. registerRoutes ends with catch-all patterns, and the server takes the first pattern that
 * matches, so "/_control/" routes added elsewhere have to be registered before it is called.
 */
#include "standin/ControlApi.h"

#include "standin/BoundedServer.h"
#include "standin/DataStore.h"
#include "standin/FaultTable.h"
#include "standin/HttpError.h"
#include "standin/JsonReply.h"
#include "standin/MaintenanceWindow.h"
#include "standin/PlayerTokens.h"
#include "standin/RequestLog.h"
#include "standin/ScriptTable.h"
#include "standin/ServiceClock.h"
#include "standin/SessionStore.h"

#include "platform/core/JsonText.h"

#include <fmt/format.h>

#include <optional>
#include <string>
#include <utility>

namespace standin {

// Keeps references and owns none of these objects. The handlers made in registerRoutes hold this
// object's address, so it and the six objects must outlive the server's last request.
ControlApi::ControlApi(RequestLog& log, FaultTable& faults, ScriptTable& scripts, DataStore& data,
                       SessionStore& sessions, ServiceClock& clock)
    : log_(log), faults_(faults), scripts_(scripts), data_(data), sessions_(sessions), clock_(clock) {}

void ControlApi::answer(const Route& route, const httplib::Request& req, const std::string& body,
                        httplib::Response& res) {
    try {
        JsonReply::send(res, 200, route(req, body));
    } catch (const HttpError& e) {
        JsonReply::sendError(res, e.status(), e.code(), e.what());
    } catch (const std::exception& e) {
        // Failures other than refusals end here with their text, for example the
        // std::runtime_error that Database throws when the query behind data_.get fails.
        JsonReply::sendError(res, 500, "internal", e.what());
    }
}

httplib::Server::Handler ControlApi::guarded(Route route) {
    return [route = std::move(route)](const httplib::Request& req, httplib::Response& res) {
        answer(route, req, std::string(), res);
    };
}

httplib::Server::HandlerWithContentReader ControlApi::withBody(BoundedServer& server, Route route) {
    return [&server, route = std::move(route)](const httplib::Request& req, httplib::Response& res,
                                               const httplib::ContentReader& reader) {
        std::string body;
        // On false the route does not run and the response stays as readBody left it, so a body
        // that could not be taken changes no state.
        if (server.readBody(req, res, reader, body)) {
            answer(route, req, body, res);
        }
    };
}

// The library reads a DELETE's body only when one is announced; both kinds reach the route.
void ControlApi::onDelete(BoundedServer& server, const std::string& path, Route route) {
    // The first registration copies the route and the second moves it away. In the opposite order
    // this one would get an emptied function.
    server.Delete(path, guarded(route));
    server.Delete(path, withBody(server, std::move(route)));
}

nlohmann::json ControlApi::bodyObject(const std::string& text) {
    // No body counts as {}: a merge then changes nothing, a PUT stores an empty record, and a
    // route with a required name refuses it by its own check.
    if (text.empty()) {
        return nlohmann::json::object();
    }
    std::optional<nlohmann::json> body = platform::JsonText::tryDecode(text);
    // Valid JSON of another kind is refused too: [1] and 5 get the same 400 as broken text, so
    // callers can use object operations without checking first.
    if (!body || !body->is_object()) {
        throw HttpError(400, "bad_json", "The body must be a JSON object");
    }
    return std::move(*body);
}

// A record of names to values ("defines", "analytics"): GET reads it, POST merges names into it (a null value
// removes the name), PUT replaces it whole and DELETE restores the default.
void ControlApi::registerRecord(BoundedServer& server, const char* name) {
    // One name serves as path and as store key: "defines" gives "/_control/defines" and the record
    // "defines". The handlers carry their own copy of the key.
    std::string path = fmt::format("/_control/{}", name);
    std::string key = name;
    server.Get(path, guarded([this, key](const httplib::Request&, const std::string&) { return data_.get(key); }));
    server.Post(path, withBody(server, [this, key](const httplib::Request&, const std::string& text) {
                    // get falls back to the default, so the first merge stores the default plus
                    // the changes. From then on that stored copy hides the default until a DELETE.
                    nlohmann::json record = data_.get(key);
                    if (!record.is_object()) {
                        record = nlohmann::json::object();
                    }
                    // A bad body throws here, before set, and leaves the stored record as it was.
                    const nlohmann::json changes = bodyObject(text);
                    // The merge goes one level deep: {"a": 1, "b": {"c": 2}} merged with {"a":
                    // null, "b": {"d": 3}} becomes {"b": {"d": 3}}. Removing a name that is not
                    // there does nothing.
                    for (auto it = changes.begin(); it != changes.end(); ++it) {
                        if (it->is_null()) {
                            record.erase(it.key());
                        } else {
                            record[it.key()] = *it;
                        }
                    }
                    data_.set(key, record);
                    return record;
                }));
    server.Put(path, withBody(server, [this, key](const httplib::Request&, const std::string& text) {
                   // Unlike in the merge, a null value is kept here and does not remove its name.
                   nlohmann::json record = bodyObject(text);
                   data_.set(key, record);
                   return record;
               }));
    onDelete(server, path, [this, key](const httplib::Request&, const std::string&) {
        data_.reset(key);
        return data_.get(key);
    });
}

void ControlApi::registerRoutes(BoundedServer& server) {
    server.Get("/_control/health", guarded([](const httplib::Request&, const std::string&) {
                   return nlohmann::json{{"ok", true}};
               }));

    // The log can be large: it goes out as it is read, in chunks, instead of as one copy of it all.
    server.Get("/_control/log", [this](const httplib::Request& req, httplib::Response& res) {
        res.status = 200;
        // The library calls this provider after the handler has returned, so the path is copied
        // into it. Errors at that point are outside the reach of answer.
        res.set_chunked_content_provider("application/json; charset=utf-8", [this, path = req.get_param_value("path")](
                                                                                std::size_t, httplib::DataSink& sink) {
            // One call of the provider sends the whole listing, with the pieces going straight to
            // the sink. done() closes the chunked body; returning false tells the library that the
            // transfer failed.
            if (log_.writeListing(path,
                                  [&sink](std::string_view piece) { return sink.write(piece.data(), piece.size()); })) {
                sink.done();
                return true;
            }
            return false;
        });
    });
    onDelete(server, "/_control/log", [this](const httplib::Request&, const std::string&) {
        log_.clear();
        return nlohmann::json{{"ok", true}};
    });

    server.Get("/_control/faults", guarded([this](const httplib::Request&, const std::string&) {
                   return nlohmann::json{{"faults", faults_.list()}};
               }));
    server.Post("/_control/faults", withBody(server, [this](const httplib::Request&, const std::string& text) {
                    int id = faults_.add(FaultTable::fromJson(bodyObject(text)));
                    return nlohmann::json{{"id", id}};
                }));
    onDelete(server, "/_control/faults", [this](const httplib::Request&, const std::string&) {
        faults_.clear();
        return nlohmann::json{{"ok", true}};
    });

    // Connectivity off: the connectivity check answers 503 until it is switched on again.
    server.Post("/_control/connectivity", withBody(server, [this](const httplib::Request&, const std::string& text) {
                    nlohmann::json body = bodyObject(text);
                    if (!body.contains("online") || !body["online"].is_boolean()) {
                        throw HttpError(400, "bad_json", "\"online\" must be true or false");
                    }
                    // Removing first makes the switch repeatable: going offline twice does not
                    // pile up two faults, and going online is the removal alone.
                    faults_.remove("/check_connect.php", FaultTable::Kind::Unavailable);
                    if (!body["online"].get<bool>()) {
                        FaultTable::Fault fault;
                        fault.path = "/check_connect.php";
                        fault.kind = FaultTable::Kind::Unavailable;
                        fault.status = 503;
                        faults_.add(fault);
                    }
                    return nlohmann::json{{"online", body["online"]}};
                }));

    server.Get("/_control/maintenance", guarded([this](const httplib::Request&, const std::string&) {
                   return nlohmann::json{{"maintenance", data_.get("maintenance")}};
               }));
    server.Post("/_control/maintenance", withBody(server, [this](const httplib::Request&, const std::string& text) {
                    nlohmann::json window = bodyObject(text);
                    // Validation comes before set, so a window that makes it throw is not stored.
                    MaintenanceWindow::validate(window);
                    data_.set("maintenance", window);
                    return nlohmann::json{{"maintenance", window}};
                }));
    onDelete(server, "/_control/maintenance", [this](const httplib::Request&, const std::string&) {
        data_.reset("maintenance");
        return nlohmann::json{{"maintenance", nullptr}};
    });

    // Readers look these records up by the same spelling; DailyBonuses::install, for one, asks for
    // "dailyBonus". A name changed here has to change there too.
    registerRecord(server, "defines");
    registerRecord(server, "analytics");
    registerRecord(server, "pageLog");
    registerRecord(server, "storesUrl");
    registerRecord(server, "tickPanels");
    registerRecord(server, "openParams");
    registerRecord(server, "gameCheck");
    registerRecord(server, "dailyBonus");
    registerRecord(server, "notificationPayloads");
    registerRecord(server, "localNotifications");
    registerRecord(server, "urls");
    registerRecord(server, "access");
    registerRecord(server, "banniereInfos");
    registerRecord(server, "promotion");

    server.Get("/_control/script", guarded([this](const httplib::Request&, const std::string&) {
                   return nlohmann::json{{"scripts", scripts_.list()}};
               }));
    server.Post(
        "/_control/script", withBody(server, [this](const httplib::Request&, const std::string& text) {
            nlohmann::json body = bodyObject(text);
            if (!body.contains("action") || !body["action"].is_string() || body["action"].get<std::string>().empty()) {
                throw HttpError(400, "bad_script", "\"action\" must name a gateway action");
            }
            if (!body.contains("answer")) {
                throw HttpError(400, "bad_script", "\"answer\" is the JSON to answer with");
            }
            int times = 1;
            if (body.contains("times")) {
                const auto& value = body["times"];
                // The integer test has to come first, since get on a string would throw a JSON
                // error and end as a 500. 0, -2 and 1.5 are refused; 1 and -1 pass.
                if (!value.is_number_integer() || (value.get<long long>() < 1 && value.get<long long>() != -1)) {
                    throw HttpError(400, "bad_script", "\"times\" is a count of 1 or more, or -1 for until cleared");
                }
                times = value.get<int>();
            }
            scripts_.add(body["action"].get<std::string>(), body["answer"], times);
            return nlohmann::json{{"ok", true}};
        }));
    onDelete(server, "/_control/script", [this](const httplib::Request&, const std::string&) {
        scripts_.clear();
        return nlohmann::json{{"ok", true}};
    });

    // A player token as the login would hand one out, for tests of the lost-session relog.
    server.Post("/_control/tokens", withBody(server, [this](const httplib::Request&, const std::string& text) {
                    nlohmann::json body = bodyObject(text);
                    if (!body.contains("player") || !body["player"].is_number_integer() ||
                        body["player"].get<long long>() < 1) {
                        throw HttpError(400, "bad_token", "\"player\" must be a player id of 1 or more");
                    }
                    return nlohmann::json{{"token", PlayerTokens(data_).issue(body["player"].get<std::int64_t>())}};
                }));
    onDelete(server, "/_control/tokens", [this](const httplib::Request&, const std::string&) {
        PlayerTokens(data_).revokeAll();
        return nlohmann::json{{"ok", true}};
    });

    server.Get("/_control/sessions", guarded([this](const httplib::Request&, const std::string&) {
                   return nlohmann::json{{"sessions", sessions_.list()}};
               }));
    onDelete(server, "/_control/sessions", [this](const httplib::Request&, const std::string&) {
        sessions_.forgetAll();
        return nlohmann::json{{"ok", true}};
    });

    server.Get("/_control/clock", guarded([this](const httplib::Request&, const std::string&) {
                   return nlohmann::json{{"now", clock_.now()}};
               }));
    server.Post("/_control/clock", withBody(server, [this](const httplib::Request&, const std::string& text) {
                    const nlohmann::json body = bodyObject(text);
                    // A missing "advance" becomes null and fails the integer test, so it gets the
                    // same refusal as a wrong type. 0 is accepted and just reports the time.
                    const nlohmann::json seconds = body.value("advance", nlohmann::json());
                    if (!seconds.is_number_integer() || seconds.get<std::int64_t>() < 0 ||
                        seconds.get<std::int64_t>() > ServiceClock::kMaxAdvance) {
                        throw HttpError(
                            400, "bad_clock",
                            fmt::format("\"advance\" must be whole seconds from 0 to {}", ServiceClock::kMaxAdvance));
                    }
                    clock_.advance(seconds.get<std::int64_t>());
                    return nlohmann::json{{"now", clock_.now()}};
                }));

    server.Post("/_control/reset", withBody(server, [this](const httplib::Request&, const std::string&) {
                    clock_.reset();
                    log_.clear();
                    faults_.clear();
                    scripts_.clear();
                    data_.resetAll();
                    // The added work runs last, in the order of the onReset calls, and so finds
                    // the log, tables and data already cleared. If one piece throws, the reply is
                    // a 500 and the pieces after it do not run.
                    for (const auto& work : resetWork_) {
                        work();
                    }
                    return nlohmann::json{{"ok", true}};
                }));

    // The return type is spelled out because a lambda that only throws would be deduced as void
    // and would not fit Route.
    Route unknown = [](const httplib::Request& req, const std::string&) -> nlohmann::json {
        throw HttpError(404, "unknown_control", fmt::format("No control route {} {}", req.method, req.path));
    };
    // These patterns match every path under "/_control/", so they come after the routes above;
    // placed earlier, they would answer in their stead.
    server.Get("/_control/.*", guarded(unknown));
    server.Post("/_control/.*", withBody(server, unknown));
    server.Put("/_control/.*", withBody(server, unknown));
    onDelete(server, "/_control/.*", unknown);
}

} // namespace standin
