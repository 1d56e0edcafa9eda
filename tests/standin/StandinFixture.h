#pragma once

#include "standin/FormFields.h"
#include "support/StandinProcess.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace standin {

// One stand-in process per test, with a plain HTTP client on its port.
class StandinFixture : public ::testing::Test {
protected:
    void SetUp() override { standin_.start({}, startArgs()); }

    // Whatever a test sent, the stand-in must still stop cleanly: a crash or a sanitizer report shows here.
    void TearDown() override {
        if (standin_.running()) {
            EXPECT_EQ(standin_.stop(), 0) << standin_.output();
        }
    }

    // More command-line options for the stand-in of each test.
    virtual std::vector<std::string> startArgs() const { return {}; }

    httplib::Client client(int readTimeoutMs = 10000) const {
        httplib::Client c(standin_.host(), standin_.port());
        c.set_read_timeout(std::chrono::milliseconds(readTimeoutMs));
        return c;
    }

    static std::string formBody(std::initializer_list<FormFields::Entry> fields) {
        FormFields form;
        for (const auto& [name, value] : fields) {
            form.add(name, value);
        }
        return form.encode();
    }

    // A gateway request as the app sends it.
    httplib::Result gateway(const std::string& action, const std::string& params = "[]",
                            const std::string& sessionId = "", const std::string& lang = "fr") const {
        FormFields form;
        form.add("action", action);
        form.add("device", "ANDROID_DEVICE");
        form.add("version", "1.0.0");
        form.add("params", params);
        if (!sessionId.empty()) {
            form.add("PHPSESSID", sessionId);
        }
        return client().Post("/gateway.php?lang=" + lang, form.encode(), "application/x-www-form-urlencoded");
    }

    static nlohmann::json json(const httplib::Result& res) {
        EXPECT_TRUE(res) << "no answer";
        if (!res) {
            return nullptr;
        }
        return nlohmann::json::parse(res->body, nullptr, false);
    }

    // The session id of a "Set-Cookie: PHPSESSID=...; path=/" header, or "" without one.
    static std::string cookieSession(const httplib::Result& res) {
        std::string cookie = res->get_header_value("Set-Cookie");
        const std::string prefix = "PHPSESSID=";
        if (cookie.rfind(prefix, 0) != 0) {
            return {};
        }
        return cookie.substr(prefix.size(), cookie.find(';') - prefix.size());
    }

    // The stand-in still answers, and answers correctly.
    void expectAlive() const {
        auto res = gateway("Game_checkMaintenance");
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200);
        EXPECT_EQ(json(res).value("success", false), true);
    }

    testsupport::StandinProcess standin_;
};

} // namespace standin
