#include "StandinFixture.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

namespace standin {
namespace {

namespace fs = std::filesystem;

using PlainEndpoints = StandinFixture;

constexpr const char* formType = "application/x-www-form-urlencoded";

// Maps each child element's "key" attribute to its text. Whitespace and comment nodes are skipped,
// and a repeated key keeps its last text. A parse error fails the test through EXPECT, with the
// first 200 characters shown, but the function still returns a table, so further failures may
// follow from it.
std::map<std::string, std::string> parseTranslations(const std::string& text) {
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_string(text.c_str())) << text.substr(0, 200);
    std::map<std::string, std::string> table;
    for (pugi::xml_node child : doc.document_element().children()) {
        if (child.type() == pugi::node_element) {
            table[child.attribute("key").value()] = child.text().get();
        }
    }
    return table;
}

TEST_F(PlainEndpoints, ConnectivityCheckAnswersHeadAndGet) {
    auto head = client().Head("/check_connect.php");
    ASSERT_TRUE(head);
    EXPECT_EQ(head->status, 200);
    EXPECT_TRUE(head->body.empty());
    // The extra query parameter must not change the status.
    auto get = client().Get("/check_connect.php?t=1");
    ASSERT_TRUE(get);
    EXPECT_EQ(get->status, 200);
}

// The placeholders of a text ("{0}", "{X}"), which both languages must fill alike.
std::set<std::string> placeholders(const std::string& text) {
    std::set<std::string> found;
    // The search resumes one character after each opening brace, so an unclosed or overlong one
    // does not hide a later placeholder.
    for (std::size_t open = text.find('{'); open != std::string::npos; open = text.find('{', open + 1)) {
        std::size_t close = text.find('}', open);
        // At most two characters may stand between the braces: "{0}" has a distance of 2 and
        // "{12}" of 3, while "{abc}" has 4 and counts as ordinary text, as does "[cash]".
        if (close != std::string::npos && close - open <= 3) {
            found.insert(text.substr(open, close - open + 1));
        }
    }
    return found;
}

TEST_F(PlainEndpoints, TranslationsInBothLanguages) {
    auto fr = client().Get("/i18n/toXML.php?lang=fr");
    auto us = client().Get("/i18n/toXML.php?lang=us");
    ASSERT_TRUE(fr && us);
    EXPECT_EQ(fr->status, 200);
    EXPECT_EQ(fr->get_header_value("Content-Type"), "text/xml; charset=utf-8");
    EXPECT_EQ(fr->get_header_value("Content-Language"), "fr");
    auto frTable = parseTranslations(fr->body);
    auto usTable = parseTranslations(us->body);
    EXPECT_EQ(frTable["_CONTINUER"], "Continuer");
    EXPECT_EQ(usTable["_CONTINUER"], "Continue");
    // The literal is split because a hex escape takes in every hex digit that follows: without the
    // break, the "f" of "fie" would become part of \xA9.
    EXPECT_EQ(frTable["_DEFY_IN_GAME_AND_WAITING"], "{0} te d\xC3\xA9"
                                                    "fie et t'attend !");
    EXPECT_EQ(usTable["_UNLOCK_MYTHIQUE"], "Mythic version\n({0} kills + {1} [cash])");
    for (const char* key : {"_MAINTENANCE", "_MAJ_DANS", "_MESSAGE_MAJ_GAME_FIN", "_MOBILE_UPDATE_REQUIRED",
                            "_INTERNET_CONECTION_LOST", "_CONNEXION_LOADING_LANG"}) {
        // Looks up with count, since operator[] would insert the missing key and upset the size
        // comparison below.
        EXPECT_TRUE(frTable.count(key) && usTable.count(key)) << key;
    }
    // Both languages hold the same keys with the same placeholders, and every key follows the app's "_" convention
    // but the league popup's, which the app names without it.
    EXPECT_EQ(frTable.size(), usTable.size());
    // With equal sizes, finding every French key in the English table is enough to prove that the
    // two key sets are equal.
    for (const auto& [key, text] : frTable) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(key.front() == '_' || key.rfind("MESSAGE_LIGUE_", 0) == 0);
        EXPECT_FALSE(text.empty());
        // Must be fatal: usTable[key] on the next line would otherwise add an empty text for a
        // missing key.
        ASSERT_TRUE(usTable.count(key));
        EXPECT_EQ(placeholders(text), placeholders(usTable[key])) << text << " / " << usTable[key];
    }
}

TEST_F(PlainEndpoints, UnknownLanguageFallsBackToEnglishAndBadCodesAreRefused) {
    auto de = client().Get("/i18n/toXML.php?lang=de");
    ASSERT_TRUE(de);
    EXPECT_EQ(de->status, 200);
    // The header names the language actually served, not the one asked for.
    EXPECT_EQ(de->get_header_value("Content-Language"), "us");
    EXPECT_EQ(parseTranslations(de->body)["_CONTINUER"], "Continue");

    // A well-formed but unknown code such as "de" falls back, but these are refused: no parameter,
    // an empty one, an encoded "../fr", capitals, and four letters.
    for (std::string query : {"", "?lang=", "?lang=..%2Ffr", "?lang=FR", "?lang=abcd"}) {
        SCOPED_TRACE(query);
        auto res = client().Get("/i18n/toXML.php" + query);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 400);
        EXPECT_EQ(json(res)["error"]["type"], "message");
    }
}

TEST_F(PlainEndpoints, StaticFilesIgnoreTheVersionStamp) {
    auto plain = client().Get("/standin.txt");
    auto stamped = client().Get("/standin.txt?v=1234");
    ASSERT_TRUE(plain && stamped);
    EXPECT_EQ(plain->status, 200);
    EXPECT_EQ(stamped->status, 200);
    EXPECT_EQ(stamped->body, plain->body);
    EXPECT_FALSE(plain->body.empty());
    EXPECT_EQ(plain->get_header_value("Content-Type"), "text/plain; charset=utf-8");
    auto head = client().Head("/standin.txt?v=99");
    ASSERT_TRUE(head);
    EXPECT_EQ(head->status, 200);
    // A HEAD answer announces the length a GET would send, although its own body is empty.
    EXPECT_EQ(head->get_header_value("Content-Length"), std::to_string(plain->body.size()));
    EXPECT_TRUE(head->body.empty());

    // Besides a file that does not exist, two paths climb out of the folder once decoded: "%2F"
    // stands for "/" and "%2e%2e" for "..". Either 403 or 404 will do, as long as the body is the
    // JSON refusal.
    for (std::string path : {"/missing.png?v=1", "/..%2F..%2FCMakeLists.txt", "/%2e%2e/data/defines.json"}) {
        SCOPED_TRACE(path);
        auto res = client().Get(path);
        ASSERT_TRUE(res);
        EXPECT_TRUE(res->status == 404 || res->status == 403) << res->status;
        EXPECT_EQ(json(res)["success"], false);
    }
}

TEST_F(PlainEndpoints, FriendsPollNeedsAKnownSession) {
    // An ordinary gateway call opens the session; its id is then used for the poll, first as a
    // form field and then as a cookie.
    std::string id = cookieSession(gateway("Game_checkMaintenance"));
    auto res = client().Post("/tick_amis.php", formBody({{"PHPSESSID", id}}), formType);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(json(res), nlohmann::json::parse(R"({"amis": [], "idDefi": 0, "refus": 0})"));
    // The poll uses the session it is given and must not hand out another.
    EXPECT_FALSE(res->has_header("Set-Cookie"));
    auto byCookie = client().Post("/tick_amis.php", {{"Cookie", "PHPSESSID=" + id}}, "", formType);
    ASSERT_TRUE(byCookie);
    EXPECT_EQ(byCookie->status, 200);
    // Checked before the refusals below are sent, so the two accepted polls are the only ones so
    // far. The assertion also guards the index that follows.
    ASSERT_EQ(standin_.log("/tick_amis.php").size(), 2u);
    // The form is logged as a list of name and value pairs. The raw string is closed and reopened
    // around id to splice it in.
    EXPECT_EQ(standin_.log("/tick_amis.php")[0]["form"], nlohmann::json::parse(R"([["PHPSESSID", ")" + id + R"("]])"));

    struct Case {
        std::string body;
        std::string code;
    };
    // No field and an empty field both count as a missing session, while an id that was not issued
    // has its own code. All three share status 403 and errno 10.
    for (const Case& c : {Case{"", "missing_session"}, Case{"PHPSESSID=", "missing_session"},
                          Case{"PHPSESSID=unknown", "unknown_session"}}) {
        SCOPED_TRACE(c.body);
        auto refused = client().Post("/tick_amis.php", c.body, formType);
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->status, 403);
        auto answer = json(refused);
        EXPECT_EQ(answer["errno"], 10);
        EXPECT_EQ(answer["error"]["code"], c.code);
    }
}

// A served folder of its own, with a file whose time the test knows, and a file beside it that is not served.
struct ServedFolder {
    // Seconds since the Unix epoch, the unit in which the checksum route takes and reports file
    // times.
    static constexpr std::int64_t fileTime = 1700000000;

    ServedFolder() {
        // mkdtemp overwrites the six X's in place, so the pattern has to be a modifiable string.
        std::string pattern = (fs::temp_directory_path() / "doz-checksum-XXXXXX").string();
        folder = mkdtemp(pattern.data());
        fs::path card = folder / "served" / "images" / "HD" / "cartes" / "12.png";
        fs::create_directories(card.parent_path());
        // The temporary stream is closed at the end of this statement. The time is set only
        // afterwards, because a later write would replace it.
        std::ofstream(card, std::ios::binary) << "PNG-BYTES";
        // The file clock may count from another epoch than the system clock, hence the conversion.
        fs::last_write_time(
            card, std::chrono::file_clock::from_sys(std::chrono::sys_seconds(std::chrono::seconds(fileTime))));
        std::ofstream(folder / "outside.txt") << "not served";
    }
    ~ServedFolder() { fs::remove_all(folder); }

    fs::path folder;
};

// The folder is made before the stand-in starts and removed after it stopped.
class Checksum : protected ServedFolder, public StandinFixture {
protected:
    // The folder already exists here because ServedFolder is the first base: bases are constructed
    // in the order listed and destroyed in reverse.
    std::vector<std::string> startArgs() const override { return {"--static", (folder / "served").string()}; }

    // Puts both values into the query exactly as given, so a caller can pass a name that is
    // already percent-encoded.
    httplib::Result ask(const std::string& file, const std::string& filemtime) const {
        return client().Get("/checksum.php?file=" + file + "&filemtime=" + filemtime);
    }
};

TEST_F(Checksum, SendsTheFileWhenTheClientsTimeDiffers) {
    // An empty time means the client has no copy; the other is just one second behind fileTime,
    // which must already count as different.
    for (std::string known : {"", "1699999999"}) {
        SCOPED_TRACE(known);
        auto res = ask("images/HD/cartes/12.png", known);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200);
        EXPECT_EQ(res->get_header_value("X-Filemtime"), std::to_string(fileTime));
        EXPECT_EQ(res->get_header_value("Content-Length"), "9");
        EXPECT_EQ(res->body, "PNG-BYTES");
    }
}

TEST_F(Checksum, AnswersAnEmptyBodyWhenUnchanged) {
    // The very same second counts as unchanged: the time header is still sent, but no content.
    auto res = ask("images/HD/cartes/12.png", std::to_string(fileTime));
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(res->get_header_value("X-Filemtime"), std::to_string(fileTime));
    EXPECT_EQ(res->get_header_value("Content-Length"), "0");
    EXPECT_TRUE(res->body.empty());
}

TEST_F(Checksum, RefusesNamesOutsideItsFolder) {
    // Four ways to the same existing file: a leading "..", a climb from inside a served folder, an
    // absolute path, and an encoded "../".
    const std::string outside[] = {"../outside.txt", "images/../../outside.txt", (folder / "outside.txt").string(),
                                   "%2E%2E%2Foutside.txt"};
    for (const std::string& file : outside) {
        SCOPED_TRACE(file);
        auto res = ask(file, "");
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 403);
        EXPECT_EQ(json(res)["error"]["code"], "outside_folder");
        // The file does exist, so a time header here would reveal something about it.
        EXPECT_FALSE(res->has_header("X-Filemtime"));
    }
    // A name inside the folder without a file is 404 and a request without a name is 400, which
    // keeps both apart from the 403 above.
    auto missing = ask("images/HD/cartes/13.png", "");
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, 404);
    auto noName = client().Get("/checksum.php?filemtime=1");
    ASSERT_TRUE(noName);
    EXPECT_EQ(noName->status, 400);
}

} // namespace
} // namespace standin
