/*
 * Feeds hand-made poll answers to the friends model and checks the lists it rebuilds, the
 * challenges it announces and the delegates it tells. Each answer goes through Amis::updateAmis,
 * which sorts the rows into static lists, updates the pending and received challenges held by
 * Defis, and passes the answer on with any new challenges added under "nouveauxDefis". Those lists
 * are shared by the whole process, so the fixture resets them before and after each test. The
 * friend statistics at the end need none of this state and are checked as a plain function from
 * JSON to four lines.
 */
#include "app/gui/amis/Amis.h"
#include "app/gui/amis/Defis.h"
#include "app/gui/amis/IAmisDelegate.h"
#include "app/gui/amis/StatsAmi.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace app {
namespace {

using json = nlohmann::json;

// Remembers every answer it is told, and who was told before it.
class Recorder : public IAmisDelegate {
public:
    // The order list is held by reference and shared between recorders, so it must outlive them;
    // one list for several recorders is what shows who was told first.
    Recorder(std::vector<std::string>& order, std::string name) : order_(order), name_(std::move(name)) {}
    void updateAmis(const json& answer) override {
        answers.push_back(answer);
        order_.push_back(name_);
    }
    std::vector<json> answers;

private:
    std::vector<std::string>& order_;
    std::string name_;
};

json row(int id, json flags = json::object()) {
    json r = {{"id", id}, {"pseudo", fmt::format("p{}", id)}, {"niveau", 3}, {"sfsID", nullptr}};
    // The flags are merged over the defaults, so a test can add a key or replace one, as with
    // "sfsID" going from null to 41.
    r.update(flags);
    return r;
}

std::vector<int> ids(const std::vector<Amis::Row>& rows) {
    std::vector<int> out;
    for (const auto& r : rows) {
        out.push_back((*r)["id"].get<int>());
    }
    return out;
}

// The recorder is registered before each test's first poll, so it hears every answer the test
// sends.
class FriendsModel : public ::testing::Test {
protected:
    void SetUp() override {
        Amis::resetForTesting();
        Amis::addDelegate(&recorder);
    }
    void TearDown() override { Amis::resetForTesting(); }
    // One poll answer with these rows; "idDefi" only when given.
    void poll(json rows, json idDefi = json()) {
        json answer = {{"amis", std::move(rows)}};
        // A null argument leaves the key out altogether, so a poll without a challenge id differs
        // from one whose id is 0.
        if (!idDefi.is_null()) {
            answer["idDefi"] = idDefi;
        }
        Amis::updateAmis(answer);
    }
    std::vector<int> announced() const {
        std::vector<int> out;
        // Needs at least one answer already told: back() on an empty vector is undefined. A
        // missing "nouveauxDefis" reads as an empty list, so callers can't tell the two apart here
        // and check contains() where it matters.
        const json& last = recorder.answers.back();
        for (const auto& r : last.value("nouveauxDefis", json::array())) {
            out.push_back(r["id"].get<int>());
        }
        return out;
    }

    // Must stay declared before the recorder, which takes a reference to it on construction;
    // members are built in declaration order and destroyed in reverse.
    std::vector<std::string> order;
    Recorder recorder{order, "first"};
};

TEST_F(FriendsModel, RowsGoToTheListsTheirFlagsName) {
    poll(json::array({
        row(1, {{"connecte", 1}, {"defi", 1}}),         // online friend with a challenge
        row(2, {{"demande", 1}, {"reception", 1}}),     // a request sent, whatever else it says
        row(3, {{"reception", 1}, {"connecte", 1}}),    // a request received, not an online friend
        row(4, {{"connecte", 0}, {"defi", 1}}),         // offline: a friend, not a challenge
        row(5, {{"connecte", true}, {"demande", "1"}}), // flags count only as 1: an offline friend
        row(6, {{"connecte", 1.0}}),                    // 1.0 is 1
        json("not a row"),
    }));
    // Row 2 is in none of the four lists, because a sent request outweighs its reception flag. Row
    // 3 is a reception although it is online. Row 5 stays a friend but is not online, since true
    // is not the number 1, and its "1" as text does not make it a request. The text entry at the
    // end is skipped.
    EXPECT_EQ(ids(Amis::amis), (std::vector<int>{1, 4, 5, 6}));
    EXPECT_EQ(ids(Amis::connectes), (std::vector<int>{1, 6}));
    EXPECT_EQ(ids(Amis::receptions), (std::vector<int>{3}));
    EXPECT_EQ(ids(Amis::defis), (std::vector<int>{1}));
    EXPECT_EQ(Amis::amisByID.size(), 4u);
    // One friend is one row object in every list.
    EXPECT_EQ(Amis::amisByID[1].get(), Amis::amis[0].get());
    // Compares addresses, not contents: a change made to a row through one list has to be visible
    // through the others.
    EXPECT_EQ(Amis::connectes[0].get(), Amis::amis[0].get());
    EXPECT_EQ(Defis::invitationDefi.get(), Amis::amis[0].get());
    EXPECT_EQ(announced(), (std::vector<int>{1}));

    // A rebuild replaces everything; without an "amis" array every list is empty.
    Amis::updateAmis(json::object());
    EXPECT_TRUE(Amis::amis.empty());
    EXPECT_TRUE(Amis::connectes.empty());
    EXPECT_TRUE(Amis::amisByID.empty());
    EXPECT_EQ(Defis::invitationDefi, nullptr);
    // An answer that is not an object changes nothing and tells nobody.
    const std::size_t told = recorder.answers.size();
    Amis::updateAmis(json::array());
    EXPECT_EQ(recorder.answers.size(), told);
}

TEST_F(FriendsModel, AChallengeIsAnnouncedOnceUntilItsFriendIsSeenWithoutIt) {
    const json challenging = json::array({row(7, {{"connecte", 1}, {"defi", 1}})});
    poll(challenging);
    EXPECT_EQ(announced(), (std::vector<int>{7}));
    for (int i = 0; i < 9; ++i) {
        poll(challenging);
        // The challenge is still in the answer each time; what is checked is that the model
        // remembers having announced it.
        EXPECT_TRUE(announced().empty()) << i;
        EXPECT_FALSE(recorder.answers.back().contains("nouveauxDefis"));
    }
    // Offline and back with the same challenge: not again.
    poll(json::array({row(7, {{"connecte", 0}, {"defi", 1}})}));
    poll(challenging);
    EXPECT_TRUE(announced().empty());
    // Withdrawn while online, then made again: announced again.
    poll(json::array({row(7, {{"connecte", 1}, {"defi", 0}})}));
    // Being seen online with the flag at 0 is what clears the memory. The offline poll above did
    // not, or the challenge would have been announced again on return.
    EXPECT_TRUE(Amis::defisByAmiID.empty());
    poll(challenging);
    EXPECT_EQ(announced(), (std::vector<int>{7}));
}

TEST_F(FriendsModel, TwoNewChallengesInOneAnswerInTheAnswersOrder) {
    poll(json::array(
        {row(8, {{"connecte", 1}, {"defi", 1}}), row(9, {{"connecte", 1}}), row(4, {{"connecte", 1}, {"defi", 1}})}));
    // The order is that of the rows, not of the ids: 8 comes before 4. The current invitation is
    // the last challenge read, so 4 replaces 8.
    EXPECT_EQ(announced(), (std::vector<int>{8, 4}));
    EXPECT_EQ((*Defis::invitationDefi)["id"], 4);
    EXPECT_EQ(ids(Amis::defis), (std::vector<int>{8, 4}));
}

TEST_F(FriendsModel, ThePendingChallengeIsMarkedRefusedOnlyByAnIdOfZeroOrLess) {
    struct Case {
        json idDefi;
        bool refused;
    };
    for (const Case& c : {Case{json(), false}, Case{12, false}, Case{0, true}, Case{-1, true}}) {
        SCOPED_TRACE(c.idDefi.dump());
        // A new request for each case, because a "refus" mark left by one case would make the next
        // one pass or fail wrongly.
        Defis::demandeDefi = std::make_shared<json>(row(2));
        // The rows are empty, so the id alone decides: absent or 12 leaves the request as it is, 0
        // and -1 mark it.
        poll(json::array(), c.idDefi);
        EXPECT_EQ(Defis::demandeDefi->contains("refus"), c.refused);
        if (c.refused) {
            EXPECT_EQ((*Defis::demandeDefi)["refus"], 1);
        }
    }
    // The friend's real-time id follows the friend while online; offline changes nothing.
    Defis::demandeDefi = std::make_shared<json>(row(2));
    // The id 5 is positive, so this poll does not mark a refusal and the check sees the "sfsID"
    // alone. The offline row below carries a null, which must not overwrite the 41.
    poll(json::array({row(2, {{"connecte", 1}, {"sfsID", 41}})}), 5);
    EXPECT_EQ((*Defis::demandeDefi)["sfsID"], 41);
    poll(json::array({row(2, {{"connecte", 0}, {"sfsID", nullptr}})}), 5);
    EXPECT_EQ((*Defis::demandeDefi)["sfsID"], 41);
    Defis::clearDemandeDefi();
    EXPECT_EQ(Defis::demandeDefi, nullptr);
}

TEST_F(FriendsModel, DelegatesAreToldInOrderOnceEachUntilRemoved) {
    Recorder second(order, "second");
    Recorder third(order, "third");
    Amis::addDelegate(&second);
    Amis::addDelegate(&third);
    // Adding a delegate again neither tells it twice nor moves it: "second" stays between "first"
    // and "third", and "first" stays in front.
    Amis::addDelegate(&second);
    Amis::addDelegate(&recorder);
    poll(json::array());
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second", "third"}));
    Amis::removeDelegate(&second);
    order.clear();
    poll(json::array());
    EXPECT_EQ(order, (std::vector<std::string>{"first", "third"}));
    // The model was given the address of a local object, so it is taken out before the end of the
    // test destroys it; "second" was removed above.
    Amis::removeDelegate(&third);
}

TEST(FriendStatistics, LinesReadGamesWinsDefeatsAndStreak) {
    struct Case {
        json stats;
        std::array<std::string, 4> lines;
    };
    // Percentages are rounded to the nearest whole: 1 of 3 is 33 and 2 of 3 is 67. Defeats are
    // worked out from their own count, not as the rest of the wins, so 6 and 3 of 10 give 60 and
    // 30. A missing count leaves its line empty, while a count of 0 is written as "0 (0%)". The
    // sign of the streak picks win or defeat, its size picks the plural, and 0 gives no line. With
    // no games, or no "nbParties", all four lines are empty.
    for (const Case& c : {
             Case{{{"nbParties", 10}, {"nbVictoires", 7}, {"nbDefaites", 3}}, {"10", "7 (70%)", "3 (30%)", ""}},
             Case{{{"nbParties", 3}, {"nbVictoires", 1}, {"nbDefaites", 2}}, {"3", "1 (33%)", "2 (67%)", ""}},
             Case{{{"nbParties", 10}, {"nbVictoires", 6}, {"nbDefaites", 3}}, {"10", "6 (60%)", "3 (30%)", ""}},
             Case{{{"nbParties", 10}, {"nbVictoires", 7}, {"nbDefaites", 0}}, {"10", "7 (70%)", "0 (0%)", ""}},
             Case{{{"nbParties", 4}, {"nbDefaites", 1}}, {"4", "", "1 (25%)", ""}},
             Case{{{"nbParties", 4}, {"serie", 1}}, {"4", "", "", "1 _VICTOIRE"}},
             Case{{{"nbParties", 4}, {"serie", 2}}, {"4", "", "", "2 _VICTOIRES"}},
             Case{{{"nbParties", 4}, {"serie", -1}}, {"4", "", "", "1 _DEFAITE"}},
             Case{{{"nbParties", 4}, {"serie", -3}}, {"4", "", "", "3 _DEFAITES"}},
             Case{{{"nbParties", 4}, {"serie", 0}}, {"4", "", "", ""}},
             Case{{{"nbParties", 0}, {"nbVictoires", 0}}, {"", "", "", ""}},
             Case{{{"nbVictoires", 3}}, {"", "", "", ""}},
         }) {
        SCOPED_TRACE(c.stats.dump());
        EXPECT_EQ(StatsAmi::statLines(c.stats), c.lines);
    }
}

} // namespace
} // namespace app
