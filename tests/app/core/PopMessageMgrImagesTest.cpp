#include "app/core/PopMessageMgr.h"

#include "app/ShellFixture.h"
#include "app/gui/common/BtnAction.h"
#include "ondrel/controls/UIBitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/MovieClip.h"
#include "platform/net/HttpClient.h"
#include "platform/net/URLRequest.h"
#include "platform/net/URLVariables.h"
#include "support/StandinSuite.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace apptest {
namespace {

namespace fs = std::filesystem;
using app::PopMessageMgr;
using nlohmann::json;

// A content whose picture comes from the server.
class PictureHandler : public app::IPopMessageHandler {
public:
    // The URL is kept because the picture is not requested here but when the manager asks for the
    // content.
    explicit PictureHandler(std::string url) : url_(std::move(url)) {}
    std::shared_ptr<platform::DisplayObject> generateContent(const app::PopupDescriptor&, double, double) override {
        // The callback counts every answer, whether loading worked or not, so a count of 0 means
        // that none came at all. It captures this as a raw pointer, so the handler must outlive
        // the picture; the test keeps its own shared pointer for that.
        auto picture = std::make_shared<ondrel::UIBitmap>(
            url_, [this](bool) { ++answers; }, 120, 120);
        picture->setHorizontalCenter(0);
        picture->setVerticalCenter(0);
        return picture;
    }
    int answers = 0;

private:
    std::string url_;
};

// The stand-in serves the pictures, slowly when a test says so.
class PopupPictures : public testsupport::StandinSuiteOver<Shell> {
protected:
    std::string picture(int id) const {
        return standin().baseUrl() + "images/HD/trophees/" + std::to_string(id) + ".png";
    }
    // The delay of 300 ms applies to every path and leaves time to close a popup while its picture
    // is still on the way.
    void slowPictures() const { standin().setFault({{"path", "*"}, {"kind", "delay"}, {"delayMs", 300}}); }
    void untilNoTransfer() {
        // The wait ends when no transfer is active and fails after 10000 ms. A failed ASSERT
        // leaves only this helper, so the calling test would go on to its next line.
        ASSERT_TRUE(loop().runUntil([] { return platform::HttpClient::instance().activeTransfers() == 0; }, 10000));
    }
};

TEST_F(PopupPictures, ALatePictureForAClosedPopupIsDropped) {
    auto popups = PopMessageMgr::gI();
    slowPictures();
    auto handler = std::make_shared<PictureHandler>(picture(3));
    popups->registerPopMessageHandler("trophee", handler);
    popups->showCustomMessage("trophee", "", {}, {}, json{{"no_bg", true}});
    frames(2);
    // Without a transfer in flight at this point, closing the popup would prove nothing about late
    // answers.
    ASSERT_EQ(platform::HttpClient::instance().activeTransfers(), 1u);
    popups->closeCurrentPopup();
    frames(1);

    // The popup and its picture are gone: whatever the transfer still brings goes nowhere.
    untilNoTransfer();
    // A few more frames give a wrongly kept callback the chance to run before the count is
    // checked.
    frames(3);
    EXPECT_EQ(handler->answers, 0);
    EXPECT_EQ(popups->currentPopup(), nullptr);
}

// A server panel, then an alert and the confirmation that waited behind it, over a screen, drawn into
// build/test-output/popups.png (the picture of docs/screens).
TEST_F(PopupPictures, AnAlertAConfirmAndAServerPanelOverAScreen) {
    // One request for the translation file gets this XML with status 200; "times" limits the
    // replacement to a single answer.
    standin().setFault({{"path", "/i18n/toXML.php"},
                        {"kind", "notJson"},
                        {"status", 200},
                        {"body", "<translations><t key=\"_PROMO_TITRE\">Promotion du week-end !</t>"
                                 "<t key=\"_PROMO_TEXTE\">Tous les boosters rares à -30 % jusqu'à dimanche "
                                 "soir.</t><t key=\"_PROMO_BOUTON\">Voir la boutique</t></translations>"},
                        {"times", 1}});
    platform::URLRequest request(standin().baseUrl() + "i18n/toXML.php");
    request.data = platform::URLVariables{{"lang", "fr"}};
    // The translator is reset for another try before loading, and the load must be complete before
    // the panel is built, because the panel's texts name the three keys from the XML.
    framework::Translator::retry();
    framework::Translator::loadTranslationFile(request);
    untilNoTransfer();
    ASSERT_TRUE(framework::Translator::isComplete());
    auto background = app::Assets::get("clipBackground");
    ASSERT_TRUE(background);
    ondrel::LayerManager::addToLayer(background, "background");
    // The background and this button form the screen that the popups are drawn over; they sit on
    // separate layers.
    auto play = std::make_shared<app::BtnAction>("JOUER");
    play->setHorizontalCenter(0);
    play->setBottom(40);
    ondrel::LayerManager::addToLayer(play, "content");

    // Children are listed from back to front, so each plate comes before the text that lies on it.
    // The button plate, for instance, covers 560 to 636 from the top, and its text follows at 578.
    // All sizes are in stage units, and a horizontalCenter of 0 centres the element.
    json description = {{"children",
                         {{{"type", "zumrak.ondrel.controls.UIText"},
                           {"text", "_PROMO_TITRE"},
                           {"top", 110},
                           {"horizontalCenter", 0},
                           {"fontSize", 34},
                           {"fontColor", "#FFD447"},
                           {"fontBold", true}},
                          {{"type", "zumrak.ondrel.containers::UIGroup"},
                           {"top", 170},
                           {"horizontalCenter", 0},
                           {"width", 420},
                           {"height", 6},
                           {"backgroundColor", "#FFD447"},
                           {"backgroundAlpha", 1},
                           {"cornerRadius", 6}},
                          {{"type", "zumrak.ondrel.containers::UIGroup"},
                           {"top", 230},
                           {"horizontalCenter", 0},
                           {"width", 440},
                           {"height", 220},
                           {"backgroundColor", "#3A2A6E"},
                           {"backgroundAlpha", 1},
                           {"borderColor", "#FFD447"},
                           {"borderAlpha", 1},
                           {"borderThickness", 3},
                           {"cornerRadius", 28}},
                          {{"type", "zumrak.ondrel.controls::UIFTEText"},
                           {"text", "_PROMO_TEXTE"},
                           {"top", 280},
                           {"left", 127},
                           {"maxWidth", 380},
                           {"fontSize", 32},
                           {"fontColor", "#FFFFFF"},
                           {"alignment", "center"}},
                          {{"type", "zumrak.ondrel.containers::UIGroup"},
                           {"top", 560},
                           {"horizontalCenter", 0},
                           {"width", 340},
                           {"height", 76},
                           {"backgroundColor", "#2FA84F"},
                           {"backgroundAlpha", 1},
                           {"cornerRadius", 38}},
                          {{"type", "zumrak.ondrel.controls.UIText"},
                           {"text", "_PROMO_BOUTON"},
                           {"link", "https://example.org/boutique"},
                           {"top", 578},
                           {"horizontalCenter", 0},
                           {"fontSize", 30},
                           {"fontColor", "#FFFFFF"},
                           {"fontBold", true}}}}};
    auto popups = PopMessageMgr::gI();
    auto panel = popups->constructDisplay(description);
    ASSERT_TRUE(panel);
    frames(2);
    untilNoTransfer();
    // A second passes before each picture so that the stage has settled into its final look.
    advanceMs(1000);
    std::vector<std::shared_ptr<platform::BitmapData>> shots;
    // Draws the whole stage into a new transparent bitmap of 768 by 1024 and adds it to the list.
    // Each call needs its own bitmap, since the pictures are joined only at the end.
    auto shoot = [&] {
        auto shot = std::make_shared<platform::BitmapData>(768, 1024, true, 0);
        shot->draw(stage(), {}, {}, platform::BlendMode::Normal, std::nullopt, true);
        shots.push_back(shot);
    };
    shoot();
    // The panel is closed with its own button, which is not part of the description above. It has
    // to go before the alert comes, or it would still be in the second picture.
    tapOn(*panel->getChildByName("btnFermer"));

    popups->showAlertMessage("Deck prêt : [plix] 250 gagnés !");
    // The alert is still open, so the confirmation waits: the alert stays current and the waiting
    // count is 1.
    popups->showConfirmMessage("Quitter le combat en cours ?");
    advanceMs(1000);
    EXPECT_EQ(popups->currentDescriptor()->type(), "alert");
    EXPECT_EQ(popups->waitingCount(), 1u);
    shoot();
    // Closing the alert lets the waiting confirmation take its place without another show call.
    popups->closeCurrentPopup();
    advanceMs(1000);
    EXPECT_EQ(popups->currentDescriptor()->type(), "confirm");
    shoot();

    // Side by side at half size.
    platform::BitmapData sheet(3 * 384 + 2 * 8, 512, false, 0x101018);
    for (std::size_t i = 0; i < shots.size(); ++i) {
        // The matrix halves each picture and shifts it by 392 per step, so they start at 0, 392
        // and 784; the last one ends exactly at 1168. A fourth picture would need a wider sheet.
        sheet.draw(*shots[i], platform::Matrix{0.5, 0, 0, 0.5, static_cast<double>(i) * (384 + 8), 0}, {},
                   platform::BlendMode::Normal, std::nullopt, true);
    }
    fs::path out = fs::path(DOZ_BINARY_DIR) / "test-output";
    // Creates the folder when it is absent and does nothing when it is already there.
    fs::create_directories(out);
    auto png = sheet.encodePNG();
    // Binary mode keeps the PNG bytes unchanged on platforms that translate line ends. The stream
    // is a temporary, so the file is flushed and closed at the end of this statement.
    std::ofstream(out / "popups.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
}

} // namespace
} // namespace apptest
