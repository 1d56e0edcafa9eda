#pragma once

#include "standin/FormFields.h"
#include "support/StandinProcess.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <string>

namespace standin {

// The app's side of the gateway: one client with its own server session, asking in the language `lang` (the
// query's "lang", as the app sends it).
class AppSession {
public:
    explicit AppSession(const testsupport::StandinProcess& standin) : standin_(standin) {}

    nlohmann::json call(const std::string& action, const nlohmann::json& params = nlohmann::json::array()) {
        FormFields form;
        form.add("action", action);
        form.add("device", "ANDROID_DEVICE");
        form.add("version", "1.0.0");
        form.add("params", params.dump());
        if (!session_.empty()) {
            form.add("PHPSESSID", session_);
        }
        httplib::Client client(standin_.host(), standin_.port());
        auto res = client.Post("/gateway.php?lang=" + lang, form.encode(), "application/x-www-form-urlencoded");
        EXPECT_TRUE(res) << action;
        if (!res) {
            return nullptr;
        }
        std::string cookie = res->get_header_value("Set-Cookie");
        if (cookie.rfind("PHPSESSID=", 0) == 0) {
            session_ = cookie.substr(10, cookie.find(';') - 10);
        }
        EXPECT_EQ(res->status, 200) << res->body;
        return nlohmann::json::parse(res->body, nullptr, false);
    }

    std::string lang = "fr";

private:
    const testsupport::StandinProcess& standin_;
    std::string session_;
};

} // namespace standin
