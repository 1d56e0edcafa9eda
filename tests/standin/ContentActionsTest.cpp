/*
 * Checks over HTTP that a trophy can be fetched by its id and that malformed or out-of-range
 * requests are refused by the fetch and by the control route for progress.
 */
#include "StandinFixture.h"

#include <gtest/gtest.h>

namespace standin {
namespace {

using nlohmann::json;

using ContentActionsTest = StandinFixture;

TEST_F(ContentActionsTest, TheTrophyFetchAnswersFromTheContentAndTheProgressRouteChecksItsBody) {
    // The id goes in as the text "2" and comes back as the number 2.
    auto known = json(gateway("TropheeGateway_get_trophee_by_id", "[\"2\"]"));
    EXPECT_EQ(known["success"], true);
    EXPECT_EQ(known["trophee"]["id"], 2);
    EXPECT_EQ(known["trophee"]["progression"], 0);
    for (const char* params : {"[999]", "[]", "[null]", "[\"2x\"]", "[{\"id\": 2}]"}) {
        EXPECT_EQ(json(gateway("TropheeGateway_get_trophee_by_id", params))["success"], false) << params;
    }
    for (const char* body :
         {R"({"player": 1, "trophee": 999, "progression": 1})", R"({"player": 0, "trophee": 1, "progression": 1})",
          R"({"player": 1, "trophee": 1, "progression": -1})", "not json"}) {
        auto res = client().Post("/_control/trophees/progress", body, "application/json");
        // The result holds no response if the request itself failed, so it is checked before it is
        // dereferenced.
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 400) << body;
    }
}

} // namespace
} // namespace standin
