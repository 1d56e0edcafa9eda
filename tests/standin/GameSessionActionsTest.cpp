/*
 * Covers the life of login tokens: they are issued through the control API, used through the relog
 * action, and lost by revocation, by a reset or by newer tokens of the same player. Refusals are
 * compared as whole answers, so a bad token gets a bare failure whatever is wrong with it.
 */
#include "StandinFixture.h"

#include "standin/PlayerTokens.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace standin {
namespace {

using GameSessionActions = StandinFixture;

// Checks transport and status once for the callers. It uses EXPECT and returns null by hand
// because ASSERT can only be used in functions that return void.
nlohmann::json answerOf(const httplib::Result& res) {
    EXPECT_TRUE(res);
    if (!res) {
        return nullptr;
    }
    EXPECT_EQ(res->status, 200);
    return nlohmann::json::parse(res->body, nullptr, false);
}

TEST_F(GameSessionActions, RelogTakesOnlyAnIssuedToken) {
    std::string token = standin_.control("POST", "tokens", {{"player", 42}})["token"].get<std::string>();
    EXPECT_EQ(token.size(), 64u);
    // The control helper takes the short name and the full path alike.
    std::string other = standin_.control("POST", "/_control/tokens", {{"player", 43}})["token"].get<std::string>();
    EXPECT_NE(token, other);

    nlohmann::json tokenParams = nlohmann::json::array({token});
    EXPECT_EQ(answerOf(gateway("LoginGateway_relogFromToken", tokenParams.dump())),
              (nlohmann::json{{"success", true}, {"token", token}}));

    const nlohmann::json refused = {{"success", false}};
    // Besides wrong types, the list holds an overlong text and a real token without its first
    // character, 63 instead of 64, so a partial match must not pass.
    for (const std::string& params :
         {std::string("[]"), std::string("[5]"), std::string("[null]"), std::string(R"(["never-issued"])"),
          std::string(R"([""])"), nlohmann::json::array({std::string(300, 'a')}).dump(),
          nlohmann::json::array({token.substr(1)}).dump()}) {
        SCOPED_TRACE(params);
        EXPECT_EQ(answerOf(gateway("LoginGateway_relogFromToken", params)), refused);
    }

    // Revoked tokens are refused; the stand-in keeps no token in the clear and never writes one out.
    standin_.control("DELETE", "tokens");
    EXPECT_EQ(answerOf(gateway("LoginGateway_relogFromToken", tokenParams.dump())), refused);
    EXPECT_EQ(standin_.output().find(token), std::string::npos);
}

TEST_F(GameSessionActions, TokensAreIssuedForPlayerIdsOnly) {
    // A missing id, zero, a number in quotes and a fraction are each refused with 400.
    for (const nlohmann::json& body : {nlohmann::json::object(), nlohmann::json{{"player", 0}},
                                       nlohmann::json{{"player", "42"}}, nlohmann::json{{"player", 1.5}}}) {
        SCOPED_TRACE(body.dump());
        auto res = client().Post("/_control/tokens", body.dump(), "application/json");
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 400);
    }
}

TEST_F(GameSessionActions, APlayerKeepsItsNewestTokensOnly) {
    auto relogs = [this](const std::string& token) {
        return answerOf(gateway("LoginGateway_relogFromToken", nlohmann::json::array({token}).dump()))["success"] ==
               true;
    };
    auto issue = [this](int player) {
        return standin_.control("POST", "tokens", {{"player", player}})["token"].get<std::string>();
    };
    // Issued before the others, so a limit counted over all players together would drop this token
    // first.
    const std::string other = issue(6);
    std::vector<std::string> tokens;
    // The "<=" issues one token more than is kept: with a limit of 3 it would be 4, pushing out
    // tokens[0] and leaving tokens[1] as the oldest that still works.
    for (std::size_t i = 0; i <= PlayerTokens::kKeptPerPlayer; ++i) {
        tokens.push_back(issue(5));
    }
    EXPECT_FALSE(relogs(tokens.front())) << "the oldest went";
    EXPECT_TRUE(relogs(tokens[1]));
    EXPECT_TRUE(relogs(tokens.back()));
    EXPECT_TRUE(relogs(other)) << "another player's tokens stay";
}

TEST_F(GameSessionActions, AResetForgetsTheTokens) {
    std::string token = standin_.control("POST", "tokens", {{"player", 7}})["token"].get<std::string>();
    // The token worked for an existing player id until here; the reset alone makes it unknown.
    standin_.reset();
    EXPECT_EQ(answerOf(gateway("LoginGateway_relogFromToken", nlohmann::json::array({token}).dump())),
              (nlohmann::json{{"success", false}}));
}

} // namespace
} // namespace standin
