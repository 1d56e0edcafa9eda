/*
 * Checks the lookups over three class-level tables: server defines, texts and aggregates. Each
 * test loads a table from JSON through its setter and reads it back by name, id or slug, including
 * entries that are null or absent. The tables outlive a single test, so the fixture empties them
 * afterwards.
 */
#include "app/core/ReferenceManagers.h"
#include "app/core/AggregatsMgr.h"
#include "app/core/ServerDefMgr.h"
#include "app/core/TxtMgr.h"

#include <gtest/gtest.h>

namespace {

using json = nlohmann::json;

class ReferenceManagersTest : public ::testing::Test {
protected:
    // Runs after a failed test too, so values loaded by one test do not reach the next.
    void TearDown() override { apptest::clearReferenceManagers(); }
};

TEST_F(ReferenceManagersTest, GetDefineGivesMinusOneOnlyForAMissingOrNullDefine) {
    EXPECT_EQ(app::ServerDefMgr::getDefine("TICK_AMIS_PERIODE"), -1); // before any define came
    app::ServerDefMgr::setDefines(json::parse(R"({"TICK_AMIS_PERIODE": 3000, "ZERO": 0, "OFF": false,
        "NONE": null, "MAIL": "a@b", "LANGUES": [{"code": "fr"}]})"));
    struct Case {
        const char* name;
        json value;
    };
    // Zero and false come back as themselves; just the null "NONE" and the absent "MISSING" turn
    // into -1.
    for (const Case& c : std::vector<Case>{{"TICK_AMIS_PERIODE", 3000},
                                           {"ZERO", 0},
                                           {"OFF", false},
                                           {"NONE", -1},
                                           {"MISSING", -1},
                                           {"MAIL", "a@b"},
                                           {"LANGUES", json::parse(R"([{"code": "fr"}])")}}) {
        EXPECT_EQ(app::ServerDefMgr::getDefine(c.name), c.value) << c.name;
    }
    app::ServerDefMgr::setDefines(json::parse(R"({"ZERO": 1})"));
    EXPECT_EQ(app::ServerDefMgr::getDefine("TICK_AMIS_PERIODE"), -1); // replaced, not merged
}

TEST_F(ReferenceManagersTest, GetTextGivesTheStoredTextElseTheDefault) {
    EXPECT_EQ(app::TxtMgr::getText(1, "before"), "before");
    app::TxtMgr::setText(json::parse(R"({"1": "Brakka", "2": 12, "3": null})"));
    EXPECT_EQ(app::TxtMgr::getText(1), "Brakka");
    EXPECT_EQ(app::TxtMgr::getText("1"), "Brakka");
    // A stored number is returned as its text.
    EXPECT_EQ(app::TxtMgr::getText(2), "12");
    // A stored null counts as absent, so the default applies.
    EXPECT_EQ(app::TxtMgr::getText(3, "d"), "d");
    EXPECT_EQ(app::TxtMgr::getText(4, "name undefined"), "name undefined");
    EXPECT_EQ(app::TxtMgr::getText(4), "");
}

TEST_F(ReferenceManagersTest, AggregatsKeepTheServersOrderPerTypeAndTheFirstSlugWins) {
    // The trailing 7 is no object and is skipped without spoiling the rest.
    app::AggregatsMgr::setAggregats(json::parse(R"([
        {"id": 1, "type": "rang", "slug": "rang1", "version": 1},
        {"id": 10, "type": "sponsor", "slug": "same", "version": 1},
        {"id": 2, "type": "rang", "slug": "rang2", "version": 1},
        {"id": 11, "type": "sponsor", "slug": "same", "version": 2}, 7])"));
    const auto& list = app::AggregatsMgr::aggregatsList();
    // Five entries give two groups, "rang" first because it appeared first, though the types
    // alternate in the input.
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].first, "rang");
    ASSERT_EQ(list[0].second.size(), 2u);
    EXPECT_EQ((*list[0].second[1])["id"], 2);
    // Ids 10 and 11 both carry "same"; the earlier one, 10, is found.
    EXPECT_EQ((*app::AggregatsMgr::getAggregatParSlug("same"))["id"], 10);
    // The slug lookup leads to the very object in the list, not to an equal copy.
    EXPECT_EQ(app::AggregatsMgr::getAggregatParSlug("rang2"), list[0].second[1]);
    EXPECT_FALSE(app::AggregatsMgr::getAggregatParSlug("none"));

    app::AggregatsMgr::setCapas(json::parse(R"({"3": {"id_nom": 2003}})"));
    EXPECT_EQ((*app::AggregatsMgr::getCapaById(3))["id_nom"], 2003);
    // A number and its text form reach the same entry.
    EXPECT_EQ(app::AggregatsMgr::getCapaById("3"), app::AggregatsMgr::getCapaById(3));
    EXPECT_FALSE(app::AggregatsMgr::getCapaById(4));
}

} // namespace
