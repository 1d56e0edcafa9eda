#include "app/core/TolmireVandroCache.h"

#include "platform/core/Log.h"
#include "platform/device/DeviceProfile.h"
#include "platform/storage/SharedObjectRegistry.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using app::TolmireVandroCache;
using Kind = TolmireVandroCache::AutoLogin::Kind;
using nlohmann::json;
namespace fs = std::filesystem;

// Each test runs the app in a folder of its own; destroying the registry is the app ending
// normally, and a new registry on the same folder is the next start.
class TolmireVandroCacheTest : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "doz-cache-XXXXXX").string();
        folder = ::mkdtemp(pattern.data());
        platform::DeviceProfile::setCurrent(platform::DeviceProfile::machine());
        registry = std::make_unique<platform::SharedObjectRegistry>(folder);
        platform::Log::setSink([this](platform::Log::Level, std::string_view text) { lines.emplace_back(text); });
    }
    void TearDown() override {
        platform::Log::setSink({});
        registry.reset();
        platform::DeviceProfile::reload();
        fs::remove_all(folder);
        // Nothing written to the debug output holds a credential.
        for (const std::string& line : lines) {
            EXPECT_EQ(line.find("secret-pass"), std::string::npos) << line;
            EXPECT_EQ(line.find("secret-token"), std::string::npos) << line;
        }
    }

    fs::path file() const { return folder / "TolmireVandroCache.json"; }
    // What the disk holds now, as a crash would leave it.
    json onDisk() const {
        std::ifstream in(file());
        if (!in) {
            return json::object();
        }
        std::stringstream text;
        text << in.rdbuf();
        return json::parse(text.str());
    }
    void restart() {
        registry.reset();
        registry = std::make_unique<platform::SharedObjectRegistry>(folder);
    }
    TolmireVandroCache cache() { return TolmireVandroCache(*registry); }

    fs::path folder;
    std::unique_ptr<platform::SharedObjectRegistry> registry;
    std::vector<std::string> lines;
};

TEST_F(TolmireVandroCacheTest, LoginLogoutAndRestart) {
    // First start: no identifier yet; the login page makes and saves one.
    TolmireVandroCache page = cache();
    EXPECT_FALSE(page.uuid2());
    EXPECT_EQ(page.autoLogin().kind, Kind::Menu);
    std::string id = page.ensureDeviceId();
    ASSERT_EQ(id.size(), 36u);
    for (std::size_t i = 0; i < id.size(); ++i) {
        bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        EXPECT_TRUE(dash ? id[i] == '-' : std::isxdigit(static_cast<unsigned char>(id[i])) && !std::islower(id[i]))
            << id;
    }
    EXPECT_EQ(page.ensureDeviceId(), id);
    EXPECT_EQ(onDisk()["uuid2"], id);

    // A login with the own account, saved at once.
    page.storeLogin({{"success", true}, {"network", "zumrak"}, {"login_pass", "secret-pass"}, {"iv", "iv-42"}});
    EXPECT_EQ(onDisk(), (json{{"uuid2", id}, {"autoLog", "zumrak"}, {"login_pass", "secret-pass"}, {"iv", "iv-42"}}));

    // The reference data's token: seen by every handle at once, and on disk at once, as a killed app leaves it.
    TolmireVandroCache shell = cache();
    shell.storeToken("secret-token");
    EXPECT_EQ(page.token(), "secret-token");
    EXPECT_EQ(onDisk()["token"], "secret-token");
    shell.storeToken("");
    shell.storeToken(nullptr);
    EXPECT_EQ(page.token(), "secret-token");

    // The file holds credentials: only its owner reads it, and no temporary file is left.
    struct stat info {};
    ASSERT_EQ(::stat(file().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);

    TolmireVandroCache::AutoLogin plan = page.autoLogin();
    EXPECT_EQ(plan.kind, Kind::LoginBySO);
    EXPECT_EQ(plan.action, "LoginGateway_loginBySO");
    EXPECT_EQ(plan.args, (std::vector<std::string>{"secret-pass", "iv-42"}));
    page.close();

    // The next start logs in again by itself; the token survived the normal end.
    restart();
    TolmireVandroCache second = cache();
    EXPECT_EQ(second.autoLogin().kind, Kind::LoginBySO);
    EXPECT_EQ(second.token(), "secret-token");

    // A logout forgets only the automatic login, and saves that at once.
    second.removeAutoLog();
    EXPECT_FALSE(onDisk().contains("autoLog"));
    EXPECT_EQ(second.autoLogin().kind, Kind::Menu);
    restart();
    TolmireVandroCache third = cache();
    EXPECT_FALSE(third.autoLog());
    EXPECT_EQ(third.loginPass(), "secret-pass");
    EXPECT_EQ(third.iv(), "iv-42");
    EXPECT_EQ(third.uuid2(), id);
    EXPECT_EQ(third.token(), "secret-token");
    EXPECT_EQ(third.autoLogin().kind, Kind::Menu);
}

TEST_F(TolmireVandroCacheTest, EveryLoginNetwork) {
    TolmireVandroCache store = cache();
    std::string id = store.ensureDeviceId();

    // A guest login keeps the identifier the server answers with.
    store.storeLogin({{"network", "mobile"}, {"uuid", "SERVER-ID"}, {"login_pass", "ignored"}});
    EXPECT_EQ(store.uuid2(), "SERVER-ID");
    EXPECT_FALSE(store.loginPass());
    TolmireVandroCache::AutoLogin plan = store.autoLogin();
    EXPECT_EQ(plan.kind, Kind::DeviceLogin);
    EXPECT_EQ(plan.action, "LoginGateway_autologin");
    EXPECT_EQ(plan.args, (std::vector<std::string>{"SERVER-ID"}));
    store.storeLogin({{"network", "mobile"}});
    EXPECT_EQ(store.uuid2(), "SERVER-ID");

    struct Case {
        json answer;
        Kind kind;
    };
    const Case cases[] = {
        {{{"network", "facebook"}}, Kind::WaitFacebook},
        {{{"network", "googleplus"}}, Kind::GooglePlus},
        {{{"network", "gamecenter"}}, Kind::WaitGameCenter},
        {{{"network", "unknown-portal"}}, Kind::Menu},
        // Answers without a network text change nothing.
        {{{"network", 3}}, Kind::Menu},
        {json::object(), Kind::Menu},
    };
    for (const Case& c : cases) {
        store.storeLogin(c.answer);
        EXPECT_EQ(store.autoLogin().kind, c.kind) << c.answer.dump();
        EXPECT_TRUE(store.autoLogin().action.empty());
    }

    store.storeGameCenterLink();
    EXPECT_EQ(onDisk()["autoLog"], "gamecenter");

    // A sign-up that gives the own-account credential switches to it.
    store.storeSignUp({{"success", true}});
    EXPECT_EQ(store.autoLog(), "gamecenter");
    store.storeSignUp({{"login_pass", "secret-pass"}, {"iv", "iv-1"}});
    EXPECT_EQ(onDisk()["autoLog"], "zumrak");
    EXPECT_EQ(store.autoLogin().args, (std::vector<std::string>{"secret-pass", "iv-1"}));
}

TEST_F(TolmireVandroCacheTest, ReadersTreatEmptyAndOddValuesAsMissing) {
    TolmireVandroCache store = cache();
    json& data = registry->getLocal(TolmireVandroCache::NAME)->data();
    data = {{"autoLog", "zumrak"}, {"login_pass", "secret-pass"}, {"iv", ""}, {"tmpPseudo", ""}, {"tmpparrain", 12},
            {"uuid2", nullptr}};
    EXPECT_FALSE(store.iv());
    EXPECT_FALSE(store.tmpPseudo());
    EXPECT_FALSE(store.tmpParrain());
    EXPECT_FALSE(store.uuid2());
    // Half a credential cannot log in: the menu instead of a login bound to fail.
    EXPECT_EQ(store.autoLogin().kind, Kind::Menu);
    data["autoLog"] = "mobile";
    EXPECT_EQ(store.autoLogin().kind, Kind::Menu);
    data["tmpPseudo"] = "Zoé";
    data["tmpparrain"] = "PARRAIN7";
    EXPECT_EQ(store.tmpPseudo(), "Zoé");
    EXPECT_EQ(store.tmpParrain(), "PARRAIN7");
    // A device identifier stored as something else than a text is replaced by a new one.
    std::string id = store.ensureDeviceId();
    EXPECT_EQ(onDisk()["uuid2"], id);

    // Data that is not a record at all is started again.
    data = json::array();
    store.storeGameCenterLink();
    EXPECT_EQ(onDisk(), (json{{"autoLog", "gamecenter"}}));
}

TEST_F(TolmireVandroCacheTest, MatchResultRatingAndLinks) {
    TolmireVandroCache store = cache();
    json result = {{"winner", 1}, {"score", {3, 2}}, {"deck", {"c1", "c2"}}};
    store.storeMatchResult(result);
    EXPECT_EQ(onDisk()["gmr"], result);
    ASSERT_NE(store.matchResult(), nullptr);
    EXPECT_EQ(*store.matchResult(), result);

    EXPECT_FALSE(store.isRated("1.4.0"));
    store.setRated("1.4.0");
    EXPECT_TRUE(store.isRated("1.4.0"));
    EXPECT_FALSE(store.isRated("1.5.0"));
    EXPECT_EQ(onDisk()["reward_rater1.4.0"], "1");

    store.setLoggedBy("facebook");
    EXPECT_FALSE(onDisk().contains("loggedByfacebook"));
    restart();
    EXPECT_EQ(registry->getLocal(TolmireVandroCache::NAME)->data()["loggedByfacebook"], true);
    EXPECT_TRUE(cache().isRated("1.4.0"));
}

} // namespace
