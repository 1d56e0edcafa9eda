/*
 * Drives the options page and its neighbours as a player would, by clicks and drags on a running
 * app, and checks the result on the screen, in the player record and on the test server. The
 * fixture puts recorders in place of the image picker, the opener and the web view, so a test
 * scripts what they answer and reads what they were asked. openOptions() logs in, opens the page
 * and clears the server's log, which is why later request counts start from the page. Alerts stay
 * up until closed, so a test closes one before it looks for the next.
 */
#include "app/WholeAppFixture.h"

#include "app/gui/common/Avatar.h"
#include "app/gui/common/BtnAction.h"
#include "app/gui/common/BtnSmall.h"
#include "app/gui/common/InputTxt.h"
#include "app/gui/options/AvatarUpload.h"
#include "app/gui/options/ChangerAvatar.h"
#include "app/gui/options/Options.h"
#include "app/gui/options/OptionsModifMail.h"
#include "app/gui/options/OptionsModifPass.h"
#include "app/gui/options/WebView.h"
#include "app/tools/sound/SoundChannelMgr.h"
#include "app/tools/sound/SoundGroup.h"
#include "app/tools/sound/SoundMgrGetTimer.h"
#include "app/tools/sound/WSoundGetTimer.h"
#include "framework/mobile/ConfigXMLManager.h"
#include "ondrel/containers/Layer.h"
#include "ondrel/core/managers/LayerManager.h"
#include "platform/audio/SoundChannel.h"
#include "platform/core/Base64.h"
#include "platform/display/MovieClip.h"
#include "platform/image/ImageDecoder.h"
#include "platform/image/JpegCodec.h"
#include "platform/image/PngCodec.h"
#include "platform/net/URLVariables.h"
#include "platform/services/RecordingImagePicker.h"
#include "platform/services/RecordingOpener.h"
#include "platform/services/RecordingStageWebView.h"

#include <httplib.h>

#include <fstream>

namespace apptest {
namespace {

using nlohmann::json;

class PlayerScreens : public WholeApp {
protected:
    // A player of an own account ("zumrak") on the options page.
    void openOptions(json state = json::object()) {
        // A state without a password gets a default one and a numbered mail, so repeated calls in
        // one test make different accounts. A state that brings its own password must bring its
        // own mail as well.
        if (!state.contains("password")) {
            state["password"] = "secret1";
            state["email"] = "ana" + std::to_string(++accounts_) + "@example.test";
        }
        loginAs(state);
        // A failed ASSERT leaves this helper only; the calling test goes on to its next line.
        ASSERT_TRUE(waitForScreen("welcome"));
        app->screenMgr()->chargerOptions();
        ASSERT_TRUE(waitForScreen("options"));
        standin().clearLog();
    }
    std::shared_ptr<app::Options> options() const {
        // Null when the current screen is of another class, so callers wait for "options" first.
        return std::dynamic_pointer_cast<app::Options>(app->screenMgr()->getCurrentScreenInstance());
    }
    std::string writeFile(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        const auto path = storage / name;
        // The stream is a temporary, closed at the end of the statement, so the file is complete
        // before its path is given out.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path.string();
    }
    // Picks the file through the change button.
    void pick(const std::string& path) {
        // The answer is queued before the click, because the click is what asks the picker for a
        // file.
        picker->script().push("browseFile", platform::ServiceOutcome::success({{"file", path}}));
        click("options/changerAvatar/btnChanger");
        settle();
        advance(300);
    }
    std::string alertShown() { return popupMessage("alert"); }
    // The account overlay on its layer, if one is up.
    std::shared_ptr<app::OptionsModif> modifOverlay() const {
        // Matches the base class, so the same search finds the password and the mail overlay. A
        // missing layer counts as no overlay, and the tests take null as the sign that it has
        // closed.
        auto layer = ondrel::LayerManager::getInstance().getLayerByName(app::OptionsModif::LAYER);
        for (int i = 0; layer && i < layer->numChildren(); ++i) {
            if (auto overlay = std::dynamic_pointer_cast<app::OptionsModif>(layer->getChildAt(i))) {
                return overlay;
            }
        }
        return nullptr;
    }
    // A drag of the bar's knob by dx design units.
    void drag(const platform::MovieClip& bar, double dx) {
        auto& stage = runtime->stage();
        // The bounds are asked in stage coordinates, as pointer events use them, and the press
        // lands in the middle of the box.
        const platform::Rectangle box = bar.getBounds(&stage);
        const double x = box.x + box.width / 2;
        const double y = box.y + box.height / 2;
        const double scale = app->getScale();
        stage.pointerMove(x, y);
        stage.pointerDown(x, y);
        // dx is multiplied by the app's scale to become a stage distance, covered in two moves:
        // with dx 400 and scale 0.5 the pointer goes to x + 100, then x + 200. With dx 0 it is a
        // plain press and release.
        stage.pointerMove(x + dx * scale / 2, y);
        stage.pointerMove(x + dx * scale, y);
        stage.pointerUp(x + dx * scale, y);
        settle();
    }

    std::shared_ptr<platform::RecordingImagePicker> picker = std::make_shared<platform::RecordingImagePicker>();
    std::shared_ptr<platform::RecordingOpener> opener = std::make_shared<platform::RecordingOpener>();
    std::shared_ptr<platform::RecordingStageWebView> webView = std::make_shared<platform::RecordingStageWebView>();
    int accounts_ = 0;

private:
    // The scopes must stay below the three recorders: members are initialised in the order of
    // declaration, and each scope copies a pointer that has to exist by then.
    platform::ServiceProvider<platform::ImagePicker>::Scope pickerScope_{
        platform::ImagePicker::provider(), std::static_pointer_cast<platform::ImagePicker>(picker)};
    platform::ServiceProvider<platform::Opener>::Scope openerScope_{platform::Opener::provider(),
                                                                    std::static_pointer_cast<platform::Opener>(opener)};
    platform::ServiceProvider<platform::StageWebView>::Scope webViewScope_{
        platform::StageWebView::provider(), std::static_pointer_cast<platform::StageWebView>(webView)};
};

// Follows each file the whole way: picked, confirmed, uploaded, named in the player record, then
// fetched from the server and compared byte for byte with what was sent.
TEST_F(PlayerScreens, APngAndAJpegBecomeThePlayersPictureServedBackAndShownInThePanel) {
    openOptions();
    platform::PixelBuffer icon(400, 300, true, 0xFF2080C0);
    // One half-transparent pixel is enough to keep the picture a PNG. It is at the top left
    // corner, which scaling from 400 x 300 to 320 x 240 still samples.
    icon.row(0)[0] = 0x40102030;
    platform::PixelBuffer photo(1000, 950, false, 0xFFC08020);
    const struct Case {
        std::string file;
        bool opaque;
        int width, height;
        const char* mime;
    } cases[] = {
        {writeFile("icon.png", platform::PngCodec::encode(icon)), false, 320, 240, "image/png"},
        {writeFile("photo.jpg", platform::JpegCodec::encode(photo, 90)), true, 305, 290, "image/jpeg"},
    };
    for (const auto& c : cases) {
        standin().clearLog();
        pick(c.file);
        auto changer = options()->changerAvatar();
        ASSERT_TRUE(changer->btnConfirm()->visible()) << c.file;
        click("options/changerAvatar/btnOk");
        // The change button is hidden while the upload runs, so its return is what the next line
        // waits for.
        EXPECT_FALSE(changer->btnChange()->visible());
        ASSERT_TRUE(waitFor([&] { return changer->btnChange()->visible(); }));

        const auto sent = requestsOf(app::ChangerAvatar::ACTION_NEW);
        ASSERT_EQ(sent.size(), 1u);
        // The request carries two values: whether the picture is opaque, then its base64 text.
        EXPECT_EQ(sent[0][0], c.opaque) << c.file;
        const auto bytes = platform::Base64::decode(sent[0][1].get<std::string>());
        const auto decoded = platform::ImageDecoder::decode(bytes);
        EXPECT_EQ(decoded.width(), c.width);
        EXPECT_EQ(decoded.height(), c.height);

        const std::string source = app->playerInfo()->get("avatar").get<std::string>();
        // Searching backwards from position 0 can match at the start only, so this is a test of
        // the prefix.
        ASSERT_EQ(source.rfind("avatar://custom/", 0), 0u) << source;
        const auto resolved = app::Avatar::resolve(source, standin().baseUrl());
        EXPECT_EQ(app->playerInfo()->avatar()->requested(), resolved.address);
        httplib::Client client(standin().host(), standin().port());
        // The base address ends in a slash; starting one character before its end keeps that slash
        // as the start of the path.
        auto served = client.Get(resolved.address.substr(standin().baseUrl().size() - 1));
        ASSERT_TRUE(served);
        EXPECT_EQ(served->status, 200);
        EXPECT_EQ(served->get_header_value("Content-Type"), c.mime);
        EXPECT_EQ(served->body, std::string(bytes.begin(), bytes.end()));
    }

    // Delete: back to the default picture everywhere.
    click("options/changerAvatar/btnSupprimer");
    // The record is waited for, since the deletion passes through the server, which is then asked
    // for its own copy.
    ASSERT_TRUE(waitFor([this] { return app->playerInfo()->get("avatar") == ""; }));
    EXPECT_EQ(standin().control("GET", "players/" + std::to_string(playerId()))["avatar"], "");
}

TEST_F(PlayerScreens, AnOversizedOrBrokenFileIsRefusedWithAMessageAndNothingIsSent) {
    openOptions();
    std::vector<std::uint8_t> big = platform::PngCodec::encode(platform::PixelBuffer(8, 8, true, 0xFF000000));
    // A valid picture padded with zeros to one byte over the limit, so its size is the reason for
    // the refusal and not its content.
    big.resize(app::AvatarUpload::kMaxFileBytes + 1, 0);
    std::vector<std::uint8_t> exact = platform::PngCodec::encode(platform::PixelBuffer(8, 8, true, 0xFF000000));
    const struct Case {
        std::string file;
        std::string alert;
    } cases[] = {
        {writeFile("big.png", big), framework::Translator::tr("_LIMITE_TAILLE_FICHIER")},
        {writeFile("broken.png", {0x89, 'P', 'N', 'G', 1, 2, 3}), framework::Translator::tr("_IMAGE_ILLISIBLE")},
        {writeFile("anim.gif", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0}),
         framework::Translator::tr("_IMAGE_ILLISIBLE")},
    };
    for (const auto& c : cases) {
        pick(c.file);
        EXPECT_EQ(alertShown(), c.alert) << c.file;
        // alertShown() gives an empty text when no alert is up, so an empty expected text would
        // let a missing alert pass.
        EXPECT_FALSE(c.alert.empty());
        EXPECT_FALSE(options()->changerAvatar()->btnConfirm()->visible()) << c.file;
        app::PopMessageMgr::gI()->closeCurrentPopup();
    }
    EXPECT_TRUE(requestsOf(app::ChangerAvatar::ACTION_NEW).empty());
    const auto* filters = picker->calls().last("browseFile");
    ASSERT_TRUE(filters);
    // The picker gets one filter, a label with its patterns joined by semicolons. GIF files are
    // offered there, yet the ten-byte one above is still refused as unreadable.
    EXPECT_EQ(filters->args[0], json::array({json::array({"Images", "*.jpg;*.png;*.gif"})}));
}

TEST_F(PlayerScreens, ThePasswordChangesOnlyWithTheRightOldOne) {
    openOptions({{"password", "secret1"}, {"email", "pascale@example.test"}});
    // This device logs in by itself with the own account's pair, which the change voids.
    std::string session;
    // Logs in straight through the gateway to get a login pair for the account, then stores it as
    // the device's own. The later checks compare against this first pair.
    const json login =
        standin().gateway("LoginGateway_login", json::array({"pascale@example.test", "secret1"}).dump(), session);
    ASSERT_TRUE(login.contains("login_pass"));
    app::TolmireVandroCache().storeLogin(login);
    click("options/btnModifierPass");
    advance(200);
    auto overlay = modifOverlay();
    ASSERT_TRUE(overlay);
    // Fills the fields in their order on the overlay: old password, new one, confirmation. Each
    // call sets all three, so nothing is left over from the attempt before.
    auto send = [&](const char* old, const char* fresh, const char* confirm) {
        overlay->fields()[0]->setText(old);
        overlay->fields()[1]->setText(fresh);
        overlay->fields()[2]->setText(confirm);
        tapOn(*overlay->btnEnvoyer());
        settle();
    };
    // The checks on the device come first: empty fields, then a confirmation that differs by a blank.
    send("", "", "");
    EXPECT_EQ(alertShown(), framework::Translator::tr("_INSCR_ER_PASS"));
    app::PopMessageMgr::gI()->closeCurrentPopup();
    send("secret1", "newsecret", "newsecret ");
    EXPECT_EQ(alertShown(), framework::Translator::tr("_INSCR_ER_PASS_MISMATCH"));
    app::PopMessageMgr::gI()->closeCurrentPopup();
    // Both refusals so far were made on the device, without a request.
    EXPECT_TRUE(requestsOf(app::OptionsModifPass::ACTION).empty());

    // A wrong old password: the server's message, and the overlay stays.
    send("wrong-one", "newsecret", "newsecret");
    ASSERT_TRUE(waitFor([this] { return !alertShown().empty(); }));
    EXPECT_EQ(alertShown(), framework::Translator::tr("_PASS_OLD_ERREUR"));
    // The very same overlay object, so the player can correct the entry without opening it again.
    EXPECT_EQ(modifOverlay(), overlay);
    app::PopMessageMgr::gI()->closeCurrentPopup();

    send("secret1", "newsecret", "newsecret");
    ASSERT_TRUE(waitFor([this] { return modifOverlay() == nullptr; }));
    const auto sent = requestsOf(app::OptionsModifPass::ACTION);
    // Two requests: the refused old password and the accepted one. The confirmation is checked on
    // the device and is not sent, so each carries two values.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1], json::array({"secret1", "newsecret"}));
    EXPECT_EQ(standin().control("GET", "players/" + std::to_string(playerId()))["credential_version"], 2);
    EXPECT_EQ(screenKey(), "options");

    // The device keeps the new pair, so its next start still logs in by itself.
    EXPECT_NE(app::TolmireVandroCache().loginPass(), login["login_pass"].get<std::string>());
    relaunch();
    ASSERT_TRUE(waitForScreen("welcome")) << screenKey();
    EXPECT_EQ(requestsOf("LoginGateway_loginBySO").size(), 1u);
}

// Field 0 is the password and field 1 the new address. With both empty the password is reported
// first; an empty address is then caught on the device.
TEST_F(PlayerScreens, TheMailOverlayReportsAnEmptyPasswordFirstAndLeavesTheAddressToTheServer) {
    openOptions();
    click("options/btnModifierMail");
    advance(200);
    auto overlay = modifOverlay();
    ASSERT_TRUE(overlay);
    tapOn(*overlay->btnEnvoyer());
    EXPECT_EQ(alertShown(), framework::Translator::tr("_INSCR_ER_PASS"));
    app::PopMessageMgr::gI()->closeCurrentPopup();
    overlay->fields()[0]->setText("secret1");
    tapOn(*overlay->btnEnvoyer());
    EXPECT_EQ(alertShown(), framework::Translator::tr("_INSCR_ER_EMAIL"));
    app::PopMessageMgr::gI()->closeCurrentPopup();
    overlay->fields()[1]->setText("not an address");
    tapOn(*overlay->btnEnvoyer());
    // A malformed address gets the same text as an empty one, but it comes from the server's
    // answer, so this alert has to be waited for while the two before are there at once.
    ASSERT_TRUE(waitFor([this] { return !alertShown().empty(); }));
    EXPECT_EQ(alertShown(), framework::Translator::tr("_INSCR_ER_EMAIL"));
    EXPECT_EQ(modifOverlay(), overlay);
    app::PopMessageMgr::gI()->closeCurrentPopup();
    overlay->fields()[1]->setText("new.address@example.test");
    tapOn(*overlay->btnEnvoyer());
    ASSERT_TRUE(waitFor([this] { return modifOverlay() == nullptr; }));
    EXPECT_EQ(standin().control("GET", "players/" + std::to_string(playerId()))["email"], "new.address@example.test");
}

TEST_F(PlayerScreens, TheVolumeBarsSetTheRecordTheServerAndTheMixer) {
    openOptions({{"volume_fx", 50}, {"volume_music", 80}});
    auto page = options();
    ASSERT_TRUE(page->barreVolFx() && page->barreVolMusic());
    EXPECT_EQ(page->volumeOf(*page->barreVolFx()), 50);
    EXPECT_EQ(page->volumeOf(*page->barreVolMusic()), 80);
    // The mixer can be asked for a sound once the sounds have loaded.
    ASSERT_TRUE(waitFor([this] { return app->soundLoaded(); }));
    auto* sounds = app::SoundMgrGetTimer::getInstance();
    ASSERT_TRUE(sounds);

    auto clic = sounds->getSoundById("_clic");
    ASSERT_TRUE(clic);
    // Plays the click and reads the volume its channel got. -1 means that no channel was given,
    // which keeps a failure apart from a silent 0.
    auto heard = [&clic] {
        auto channel = clic->play(0);
        return channel ? channel->soundTransform().volume : -1.0;
    };
    const double atHalf = heard();
    // Guards the comparison below: if this were 0, doubling it would prove nothing.
    EXPECT_GT(atHalf, 0);

    // Past the right end: a whole bar, 100; the mixer plays the effects louder.
    drag(*page->barreVolFx(), 400);
    EXPECT_EQ(app->playerInfo()->get("volume_fx"), 100);
    EXPECT_EQ(sounds->getGroup("fxs")->getVolume(), 100);
    // The bar went from 50 to 100, so the same sound must play at twice the volume.
    EXPECT_NEAR(heard(), atHalf * 2, 1e-6);
    // Past the left end: 0, silent.
    drag(*page->barreVolMusic(), -400);
    EXPECT_EQ(app->playerInfo()->get("volume_music"), 0);
    EXPECT_EQ(sounds->getGroup("musics")->getVolume(), 0);
    drag(*page->barreVolFx(), -400);
    EXPECT_EQ(heard(), 0);
    // A press without a move sends the bar's value again.
    drag(*page->barreVolMusic(), 0);

    // One request per drag, although each drag makes two moves: the effects bar sent 100 and then
    // 0. The music bar sent 0 twice, the second time for the press without a move.
    EXPECT_EQ(requestsOf("Player_setVolumeFx"), std::vector<json>({json::array({100}), json::array({0})}));
    EXPECT_EQ(requestsOf("Player_setVolumeMusic"), std::vector<json>({json::array({0}), json::array({0})}));
    const json stored = standin().control("GET", "players/" + std::to_string(playerId()));
    EXPECT_EQ(stored["volume_fx"], 0);
    EXPECT_EQ(stored["volume_music"], 0);
}

// Changes the language twice, because one choice could match the language already in use. Each
// flag leads back to the welcome screen, so the options page has to be opened again.
TEST_F(PlayerScreens, AFlagReloadsTheTextsInItsLanguageAndTheChoiceLasts) {
    openOptions();
    ASSERT_TRUE(find("options/flag_fr") && find("options/flag_us"));
    click("options/flag_us");
    ASSERT_TRUE(waitForScreen("welcome"));
    EXPECT_EQ(app->lang(), "us");
    EXPECT_EQ(framework::Translator::tr("_AIDE"), "HELP");

    app->screenMgr()->chargerOptions();
    ASSERT_TRUE(waitForScreen("options"));
    // The log is emptied here so that the single text request counted below belongs to the second
    // choice.
    standin().clearLog();
    click("options/flag_fr");
    ASSERT_TRUE(waitForScreen("welcome"));
    EXPECT_EQ(framework::Translator::tr("_AIDE"), "AIDE");
    // The data came again, asked in the new language.
    const auto texts = standin().log("/i18n/toXML.php");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0]["query"].get<std::string>().find("lang=fr"), std::string::npos);
    bool reloaded = false;
    for (const auto& entry : standin().log("/gateway.php")) {
        // The form is a list of name and value pairs, so the action is searched for among them.
        for (const auto& pair : entry["form"]) {
            if (pair[0] == "action" && pair[1] == "Load_get_datas") {
                reloaded = true;
                EXPECT_NE(entry["query"].get<std::string>().find("lang=fr"), std::string::npos);
            }
        }
    }
    EXPECT_TRUE(reloaded);

    relaunch();
    ASSERT_TRUE(waitForScreen("welcome"));
    // The new start reads the language back from what the device kept, as no flag is clicked after
    // the relaunch.
    EXPECT_EQ(app->lang(), "fr");
}

TEST_F(PlayerScreens, TenFlagsMakeOneLeftAlignedRowElevenTwoAndFewerAreCentred) {
    const std::vector<std::string> codes = {"fr", "us", "gb", "es", "it", "de", "cn", "at", "bg", "br", "cz", "zz"};
    // Gives the first n codes as language entries, so the three cases share one list and differ in
    // length alone.
    auto langues = [&codes](std::size_t n) {
        json list = json::array();
        for (std::size_t i = 0; i < n; ++i) {
            list.push_back({{"code", codes[i]}, {"langToLoad", "us"}});
        }
        return list;
    };
    // "zz" has no flag picture: left out, so 12 entries give 11 flags.
    const struct Case {
        std::size_t entries;
        std::size_t rows;
        bool leftAligned;
    } cases[] = {{2, 1, false}, {10, 1, true}, {12, 2, true}};
    for (const auto& c : cases) {
        // The data is set before the app starts or restarts, since a page that is already open
        // would still show the flags of the former list.
        standin().setData("defines", {{"LANGUES", langues(c.entries)}});
        if (!app) {
            openOptions();
        } else {
            relaunch();
            ASSERT_TRUE(waitForScreen("welcome"));
            app->screenMgr()->chargerOptions();
            ASSERT_TRUE(waitForScreen("options"));
        }
        auto flags = options()->flags();
        // Of 12 entries 11 are shown, because the last has no picture; 2 and 10 entries come out
        // whole.
        const std::size_t shown = std::min<std::size_t>(c.entries, 11);
        ASSERT_EQ(static_cast<std::size_t>(flags->numChildren()), shown) << c.entries;
        const double firstX = flags->getChildAt(0)->x();
        const double lastY = flags->getChildAt(static_cast<int>(shown) - 1)->y();
        // Rows are one flag plus a gap of 10 apart. With a single row the last flag is at 0; with
        // two it is at kFlagSize + 10.
        EXPECT_EQ(lastY, (c.rows - 1) * (app::Options::kFlagSize + 10)) << c.entries;
        if (c.leftAligned) {
            EXPECT_EQ(firstX, 20) << c.entries;
        } else {
            // Centred means equal margins: twice the left one, plus the flags and the gaps between
            // them, fills the width. For two flags that is 2 * firstX + 2 * kFlagSize + 10.
            EXPECT_NEAR(firstX * 2 + shown * app::Options::kFlagSize + (shown - 1) * 10, app::Options::kFlagsWidth,
                        1e-9);
        }
    }
}

TEST_F(PlayerScreens, HelpCommunityAndSupportOpenTheirAddressesOutsideTheApp) {
    openOptions({{"pseudo", "Ana Lou"}});
    click("options/btnSupport");
    ASSERT_EQ(opener->opened().size(), 1u);
    const std::string mail = opener->opened()[0];
    EXPECT_EQ(mail.rfind("mailto:support@dozuzezo.test?subject=", 0), 0u) << mail;
    // The player's name has a blank in it on purpose: a raw one in the address would show that the
    // text had not been escaped.
    EXPECT_EQ(mail.find(' '), std::string::npos) << mail;
    // Builds the expected body from the same translation and values as the page, then looks for it
    // in its escaped form.
    const std::string body = framework::Translator::tr("_SUPPORT_MAIL_BODY", "", std::to_string(playerId()), "Ana Lou",
                                                       framework::ConfigXMLManager::getOption("__.versionNumber"),
                                                       app::Options::deviceText());
    EXPECT_NE(mail.find("&body=" + platform::URLVariables::escape(body)), std::string::npos) << mail;

    app->screenMgr()->chargerAide();
    ASSERT_TRUE(waitForScreen("screenWebView"));
    EXPECT_EQ(webView->calls().last("loadURL")->args[0], app::Globals::urls["aide"]);
    const platform::Rectangle port = webView->viewPort();
    // The web view starts below the top of the stage, which leaves room above it, and has equal
    // margins left and right to within a pixel.
    EXPECT_GT(port.y, 0);
    EXPECT_NEAR(port.x * 2 + port.width, runtime->stage().stageWidth(), 1);
    httplib::Client client(standin().host(), standin().port());
    auto page = client.Get("/aide.html");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    // Asked again while it shows: nothing new.
    app->screenMgr()->chargerAide();
    EXPECT_EQ(webView->calls().count("loadURL"), 1u);
    click("screenWebView/btnClose");
    ASSERT_TRUE(waitForScreen("welcome"));
    // Leaving the screen must also dispose the native view, which is not part of the display tree.
    EXPECT_TRUE(webView->disposed());

    app->screenMgr()->chargerCommunaute();
    ASSERT_TRUE(waitForScreen("community"));
    click("community/btn_fb");
    // Read at the click: a link the data changes later is the one opened.
    app::Globals::urls["twitter"] = "https://twitter.example.invalid/other";
    click("community/btn_twitter");
    // With its address gone the button must open nothing: the list below ends at three entries
    // although the button was clicked twice.
    app::Globals::urls.erase("fb");
    click("community/btn_fb");
    EXPECT_EQ(opener->opened(), (std::vector<std::string>{mail, "https://facebook.example.invalid/dozuzezo",
                                                          "https://twitter.example.invalid/other"}));
    EXPECT_EQ(screenKey(), "community");
}

// Takes two pictures, the page as it opens and the changer holding a picked file. The drawing
// itself is not compared here; the checks are those of the helpers.
TEST_F(PlayerScreens, DrawsTheOptionsPageAndTheAvatarChanger) {
    openOptions({{"volume_fx", 70}, {"volume_music", 40}});
    shoot("options.png");
    platform::PixelBuffer picture(300, 300, true, 0);
    for (int y = 0; y < 300; ++y) {
        for (int x = 0; x < 300; ++x) {
            // A disc of radius 140 around the centre, with full transparency outside it. Red grows
            // to the right and green downwards, so a flipped or turned preview shows at once: at x
            // = 150 the red is 150 * 255 / 300 = 127.
            const bool inside = (x - 150) * (x - 150) + (y - 150) * (y - 150) < 140 * 140;
            picture.row(y)[x] = inside ? 0xFF000000u | static_cast<std::uint32_t>((x * 255 / 300) << 16) |
                                             static_cast<std::uint32_t>((y * 255 / 300) << 8) | 0xC0u
                                       : 0u;
        }
    }
    pick(writeFile("round.png", platform::PngCodec::encode(picture)));
    shoot("options-avatar-picked.png");
}

} // namespace
} // namespace apptest
