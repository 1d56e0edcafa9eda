#pragma once

#include "content/PlayerToken.h"
#include "support/StandinSuite.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

namespace standin {

// A suite's stand-in that takes the real-time server's reports: it holds the reports' key from a file of the
// suite's, and `signedResult` sends a result report as the real-time server signs it.
class SignedReportsSuite : public testsupport::StandinSuite {
public:
    static void SetUpTestSuite() {
        keyFile_ = std::filesystem::temp_directory_path() / ("reports-key-" + std::to_string(::getpid()));
        std::ofstream(keyFile_) << kKey << "\n";
        startStandin({"--realtime-key-file", keyFile_.string()});
    }
    static void TearDownTestSuite() {
        testsupport::StandinSuite::TearDownTestSuite();
        std::error_code ignored;
        std::filesystem::remove(keyFile_, ignored);
    }

protected:
    static constexpr const char* kKey = "key-of-the-report-tests";
    static inline std::filesystem::path keyFile_;

    // `extra` adds fields to the report ("rounds", another "mode").
    static nlohmann::json signedResult(const nlohmann::json& sides, const std::string& duel,
                                       const nlohmann::json& extra = nlohmann::json::object()) {
        nlohmann::json body{
            {"duel", duel}, {"mode", "pve"}, {"challenge", 0}, {"sides", sides}, {"time", std::time(nullptr)}};
        body.update(extra);
        const std::string text = body.dump();
        httplib::Client client(standin().host(), standin().port());
        const std::string signature = content::PlayerToken::sign(kKey, "/_realtime/result\n" + text);
        auto res = client.Post("/_realtime/result", {{"X-Realtime-Signature", signature}}, text, "application/json");
        EXPECT_TRUE(res);
        EXPECT_EQ(res ? res->status : 0, 200) << (res ? res->body : std::string());
        return res ? nlohmann::json::parse(res->body, nullptr, false) : nlohmann::json();
    }
};

} // namespace standin
