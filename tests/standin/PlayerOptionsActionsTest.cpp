/*
 * Checks what a player can change about the own account: the picture, the volumes, the password
 * and the mail address. Two groups of tests call the picture inspection and the base64 decoder
 * directly, on small images built in memory. The others go through the app's actions, then read
 * the record back by a control route or fetch the picture over HTTP, so an answer of success is
 * compared with what was stored. Refusals are followed by a look at the old state, which must be
 * untouched.
 */
#include "AppSession.h"

#include "standin/AvatarPicture.h"
#include "standin/AvatarStore.h"
#include "standin/PictureMaker.h"
#include "support/StandinSuite.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <openssl/evp.h>

#include <string>
#include <vector>

namespace standin {
namespace {

using nlohmann::json;
using Bytes = std::vector<std::uint8_t>;

// Encodes bytes as padded base64. The buffer has four characters for every three bytes begun: 5
// bytes give 4 * ((5 + 2) / 3) = 8. EVP_EncodeBlock also writes a terminating zero, which falls on
// the string's own terminator, and returns the length without it.
std::string base64(const Bytes& bytes) {
    std::string out(4 * ((bytes.size() + 2) / 3), '\0');
    out.resize(static_cast<std::size_t>(
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes.data(), static_cast<int>(bytes.size()))));
    return out;
}

Bytes png(int width, int height) {
    PictureMaker::Image image{width, height,
                              std::vector<std::uint32_t>(static_cast<std::size_t>(width * height), 0x80FF8000)};
    const std::string encoded = PictureMaker::encodePng(image);
    return Bytes(encoded.begin(), encoded.end());
}

// The segments a JPEG reader walks to the scan, with a few bytes of scan data.
Bytes jpeg(int width, int height) {
    Bytes out = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0};
    // Height comes before width, each as two bytes with the high one first: a width of 320 becomes
    // 1 and 64, as 1 * 256 + 64 = 320.
    const Bytes frame = {0xFF,
                         0xC0,
                         0x00,
                         0x11,
                         0x08,
                         static_cast<std::uint8_t>(height >> 8),
                         static_cast<std::uint8_t>(height),
                         static_cast<std::uint8_t>(width >> 8),
                         static_cast<std::uint8_t>(width),
                         3,
                         1,
                         0x22,
                         0,
                         2,
                         0x11,
                         1,
                         3,
                         0x11,
                         1};
    out.insert(out.end(), frame.begin(), frame.end());
    const Bytes scan = {0xFF, 0xDA, 0x00, 0x0C, 3, 1, 0, 2, 0x11, 3, 0x11, 0, 0x3F, 0, 0x12, 0x34, 0x56, 0xFF, 0xD9};
    out.insert(out.end(), scan.begin(), scan.end());
    return out;
}

TEST(AvatarPicture, TakesWholePngAndJpegFilesWithinTheSizeAndRefusesTheRest) {
    Bytes truncated = png(10, 10);
    // The closing chunk of a PNG is 12 bytes long, so this leaves only half of it.
    truncated.resize(truncated.size() - 6);
    Bytes padded = png(10, 10);
    padded.push_back(0);
    Bytes corrupt = png(10, 10);
    corrupt[20] ^= 0x01; // inside the header: its checksum fails
    Bytes jpegWithoutEnd = jpeg(10, 10);
    // Removes exactly the two bytes of the end marker and leaves everything else whole.
    jpegWithoutEnd.resize(jpegWithoutEnd.size() - 2);
    // The limits are 320 by 290 and belong to the accepted range: 320 passes and 321 does not, 290
    // passes and 291 does not.
    const struct Case {
        const char* what;
        Bytes bytes;
        bool accepted;
    } cases[] = {
        {"a small PNG", png(64, 48), true},
        {"a PNG at both limits", png(320, 290), true},
        {"a PNG one pixel too wide", png(321, 10), false},
        {"a PNG one pixel too high", png(10, 291), false},
        {"a JPEG at both limits", jpeg(320, 290), true},
        {"a JPEG too high", jpeg(200, 304), false},
        {"a truncated PNG", truncated, false},
        {"a PNG with bytes after its end", padded, false},
        {"a PNG whose header fails its checksum", corrupt, false},
        {"a JPEG without its end marker", jpegWithoutEnd, false},
        {"a GIF", Bytes{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0}, false},
        {"nothing", Bytes{}, false},
    };
    for (const auto& c : cases) {
        std::string error;
        auto info = AvatarPicture::inspect(c.bytes, &error);
        EXPECT_EQ(info.has_value(), c.accepted) << c.what << ": " << error;
        // The error text has to be empty for an accepted picture and filled for a refused one.
        EXPECT_EQ(error.empty(), c.accepted) << c.what;
    }
    // The error argument can be left out. Width and height differ here, so swapping them would be
    // noticed.
    auto info = AvatarPicture::inspect(jpeg(300, 200));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->format, AvatarPicture::Format::Jpeg);
    EXPECT_EQ(info->width, 300u);
    EXPECT_EQ(info->height, 200u);
}

TEST(AvatarStoreBase64, OnlyStrictStandardBase64Decodes) {
    // Four characters carry 24 bits, which make three bytes; with one "=" at the end only two
    // bytes are left.
    EXPECT_EQ(AvatarStore::decodeBase64("AAEC"), (Bytes{0, 1, 2}));
    EXPECT_EQ(AvatarStore::decodeBase64("AAE="), (Bytes{0, 1}));
    // Refused in turn: nothing at all, missing padding, padding in the middle, a line break, a
    // foreign character, too much padding, and a space between two valid groups.
    for (const char* bad : {"", "AAE", "AA=C", "AA\nEC", "AAE*", "A===", "AAEC AAEC"}) {
        EXPECT_FALSE(AvatarStore::decodeBase64(bad)) << bad;
    }
}

class PlayerOptionsActionsTest : public testsupport::StandinSuite {
protected:
    static void SetUpTestSuite() { startStandin({"--password-iterations", "100000"}); }

    // A player with an own account, logged in.
    std::int64_t logIn(AppSession& app, const std::string& pseudo = "Ana") {
        const json made = standin().control(
            "POST", "players", {{"pseudo", pseudo}, {"password", "secret1"}, {"email", pseudo + "@example.test"}});
        EXPECT_EQ(app.call("LoginGateway_login", {pseudo, "secret1"})["success"], true);
        return made["id"].get<std::int64_t>();
    }
    // Reads the record through the control route, independently of the app's session and its
    // answers.
    json state(std::int64_t id) { return standin().control("GET", "players/" + std::to_string(id)); }
    // The picture served for a source "avatar://custom/<name>", as the app addresses it.
    httplib::Result fetch(const std::string& source) {
        // Takes off the fixed prefix. The files are spread over folders named by their first
        // character, so a name "ab12" is requested as /avatars/custom/a/ab12.
        const std::string name = source.substr(std::string("avatar://custom/").size());
        // A client of its own, without the session's cookie: the picture is fetched without a
        // login.
        httplib::Client client(standin().host(), standin().port());
        return client.Get("/avatars/custom/" + name.substr(0, 1) + "/" + name);
    }
};

TEST_F(PlayerOptionsActionsTest, ANewPictureIsStoredAndServedUntilReplacedOrRemoved) {
    AppSession app(standin());
    const std::int64_t id = logIn(app);

    const Bytes first = png(120, 90);
    json answer = app.call("Player_newAvatar", {false, base64(first)});
    ASSERT_EQ(answer["success"], true) << answer;
    const std::string firstSource = answer["avatar"];
    EXPECT_EQ(state(id)["avatar"], firstSource);
    auto served = fetch(firstSource);
    ASSERT_TRUE(served);
    EXPECT_EQ(served->status, 200);
    EXPECT_EQ(served->get_header_value("Content-Type"), "image/png");
    // The same bytes come back, so the picture is stored as sent and not encoded anew.
    EXPECT_EQ(served->body, std::string(first.begin(), first.end()));
    // The next start-up data names it too.
    EXPECT_EQ(app.call("Load_get_datas")["player"]["avatar"], firstSource);

    const Bytes second = jpeg(320, 240);
    answer = app.call("Player_newAvatar", {true, base64(second)});
    ASSERT_EQ(answer["success"], true) << answer;
    const std::string secondSource = answer["avatar"];
    // A replacement gets an address of its own, and the old address stops answering.
    EXPECT_NE(secondSource, firstSource);
    EXPECT_EQ(fetch(firstSource)->status, 404);
    EXPECT_EQ(fetch(secondSource)->get_header_value("Content-Type"), "image/jpeg");

    answer = app.call("Player_removeAvatar");
    // Having no picture is expressed by an empty string, in the answer as well as in the record.
    EXPECT_EQ(answer, (json{{"success", true}, {"avatar", ""}}));
    EXPECT_EQ(state(id)["avatar"], "");
    EXPECT_EQ(fetch(secondSource)->status, 404);
}

TEST_F(PlayerOptionsActionsTest, ARefusedPictureChangesNothing) {
    AppSession app(standin());
    const std::int64_t id = logIn(app);
    // A good picture has to be in place first, or there would be nothing for a refusal to damage.
    ASSERT_EQ(app.call("Player_newAvatar", {false, base64(png(20, 20))})["success"], true);
    const json before = state(id)["avatar"];
    Bytes broken = png(20, 20);
    broken.resize(broken.size() / 2);
    // Half a PNG, a whole PNG beyond the size limits, text that is not base64, and a number in
    // place of text all get the same alert.
    for (const json& picture : {json(base64(broken)), json(base64(png(640, 480))), json("not base64!"), json(12)}) {
        const json answer = app.call("Player_newAvatar", {false, picture});
        EXPECT_EQ(answer["success"], false) << picture;
        EXPECT_EQ(answer["alert"]["key"], "_AVATAR_INVALIDE");
    }
    EXPECT_EQ(state(id)["avatar"], before);
    // The old file must still be served too; an unchanged record alone would not show that it was
    // deleted.
    EXPECT_EQ(fetch(before.get<std::string>())->status, 200);
}

TEST_F(PlayerOptionsActionsTest, VolumesAreStoredWithinZeroToAHundred) {
    AppSession app(standin());
    const std::int64_t id = logIn(app);
    // Both ends of the range are valid values, so 0 and 100 have to be stored.
    EXPECT_EQ(app.call("Player_setVolumeFx", json::array({0}))["success"], true);
    EXPECT_EQ(app.call("Player_setVolumeMusic", json::array({100}))["success"], true);
    // One below and one above the range, then a number given as text and a fraction. None is
    // clamped, converted or rounded.
    for (const json& bad : {json(-1), json(101), json("50"), json(12.5)}) {
        EXPECT_EQ(app.call("Player_setVolumeFx", json::array({bad}))["success"], false) << bad;
    }
    const json after = state(id);
    // Still the 0 set at the start, after four refused values.
    EXPECT_EQ(after["volume_fx"], 0);
    EXPECT_EQ(after["volume_music"], 100);
    // Without a player the session is lost.
    AppSession stranger(standin());
    EXPECT_EQ(stranger.call("Player_setVolumeFx", json::array({10}))["session_lost"], true);
}

TEST_F(PlayerOptionsActionsTest, ThePasswordChangesOnlyWithTheRightOldOneAndOldLoginPairsStopWorking) {
    AppSession app(standin());
    const std::int64_t id = logIn(app);
    // This login pair is issued before the password changes and is tried again afterwards.
    const json login = app.call("LoginGateway_login", {"Ana", "secret1"});
    ASSERT_TRUE(login.contains("login_pass"));

    json answer = app.call("LoginGateway_changePassword", {"wrong-one", "newsecret"});
    EXPECT_EQ(answer["success"], false);
    EXPECT_EQ(answer["alert"]["key"], "_PASS_OLD_ERREUR");
    // Here the old password is right, so the refusal can only be about the new one.
    answer = app.call("LoginGateway_changePassword", {"secret1", "short"});
    EXPECT_EQ(answer["alert"]["key"], "_INSCR_ER_PASSWORD");
    // After both refusals the first password must still work.
    EXPECT_EQ(app.call("LoginGateway_login", {"Ana", "secret1"})["success"], true);

    const json changed = app.call("LoginGateway_changePassword", {"secret1", "newsecret"});
    EXPECT_EQ(changed["success"], true);
    // A fresh session, so that success depends on the credentials sent and not on an earlier
    // login.
    AppSession other(standin());
    EXPECT_EQ(other.call("LoginGateway_login", {"Ana", "secret1"})["success"], false);
    EXPECT_EQ(other.call("LoginGateway_login", {"Ana", "newsecret"})["success"], true);
    EXPECT_EQ(other.call("LoginGateway_loginBySO", {login["login_pass"], login["iv"]})["success"], false);
    // One accepted change brings the version to 2; the two refused ones did not count.
    EXPECT_EQ(state(id)["credential_version"], 2);
    // The device that changed it gets a pair that works.
    ASSERT_TRUE(changed.contains("login_pass") && changed.contains("iv"));
    AppSession next(standin());
    EXPECT_EQ(next.call("LoginGateway_loginBySO", {changed["login_pass"], changed["iv"]})["success"], true);
}

TEST_F(PlayerOptionsActionsTest, TheAddressChangesWithThePasswordToAFreeValidAddress) {
    AppSession app(standin());
    const std::int64_t id = logIn(app);
    // Bob's account exists only to make his address taken.
    AppSession bob(standin());
    logIn(bob, "Bob");
    const struct Case {
        const char* password;
        const char* address;
        const char* key;
    } refusals[] = {
        {"wrong-one", "ana2@example.test", "_PASS_OLD_ERREUR"},
        {"secret1", "not an address", "_INSCR_ER_EMAIL"},
        {"secret1", "BOB@example.test", "_INSCR_ER_MAIL_PRIS"},
    };
    for (const auto& c : refusals) {
        const json answer = app.call("LoginGateway_changeMail", {c.password, c.address});
        EXPECT_EQ(answer["success"], false) << c.address;
        EXPECT_EQ(answer["alert"]["key"], c.key) << c.address;
    }
    // Checked after all the refusals and before the valid change, so a partly applied one would
    // show.
    EXPECT_EQ(state(id)["email"], "Ana@example.test");
    EXPECT_EQ(app.call("LoginGateway_changeMail", {"secret1", "ana2@example.test"})["success"], true);
    EXPECT_EQ(state(id)["email"], "ana2@example.test");
    // The new address also serves as the login name, tried from a session that knows nothing of
    // the change.
    AppSession again(standin());
    EXPECT_EQ(again.call("LoginGateway_login", {"ana2@example.test", "secret1"})["success"], true);
}

} // namespace
} // namespace standin
