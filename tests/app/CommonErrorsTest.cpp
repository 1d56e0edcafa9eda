#include "app/Vandro.h"

#include "app/WholeAppFixture.h"
#include "app/bank/APurchaseMgr.h"
#include "app/core/IPopMessageHandler.h"
#include "app/core/PopupDescriptor.h"
#include "app/core/ScreenMgr.h"
#include "app/gui/common/BtnAction.h"
#include "platform/core/Settings.h"
#include "platform/display/Sprite.h"
#include "platform/events/Event.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

// A purchase manager that keeps what it was asked to buy; a test ends the flows.
class RecordingPurchaseMgr final : public app::APurchaseMgr {
public:
    // Records the id and returns without ending the flow; the app goes on waiting until the test
    // calls endFlow.
    void buyProduct(const std::string& productId, bool /*withTimeOut*/) override { bought.push_back(productId); }
    void endFlow() {
        platform::Event ended(ACTION_ENDED);
        dispatchEvent(ended);
    }
    std::vector<std::string> bought;
};

// Shows the bank popup as an empty box and keeps the messages it was given.
class BankPopup final : public app::IPopMessageHandler {
public:
    // An empty sprite is enough as content, since the tests read the recorded message and not the
    // drawing.
    std::shared_ptr<platform::DisplayObject> generateContent(const app::PopupDescriptor& descriptor, double,
                                                             double) override {
        messages.push_back(descriptor.message());
        return std::make_shared<platform::Sprite>();
    }
    std::vector<std::string> messages;
};

class CommonErrors : public apptest::WholeApp {
protected:
    void SetUp() override {
        WholeApp::SetUp();
        launchLoggedIn();
        // The handler can be registered once the app is up; from then on a popup of type "banque"
        // asks this object for its content.
        app::PopMessageMgr::gI()->registerPopMessageHandler("banque", bank);
    }
    void TearDown() override {
        // The manager is held statically and would outlive the test, so it is dropped before the
        // app itself is taken down.
        app::APurchaseMgr::setInstance(nullptr);
        WholeApp::TearDown();
    }
    // Builds an answer of type "currency". Members of more are merged into the error object and
    // replace those of the same name: "coins" with {"forceInApp": true} gives {"error": {"type":
    // "currency", "currency": "coins", "forceInApp": true}}.
    static json currency(const std::string& which, json more = json::object()) {
        json error = {{"type", "currency"}, {"currency", which}};
        error.update(more);
        return {{"error", error}};
    }
    // Gives the empty string when no popup is up, so comparing with "" checks that nothing is
    // shown.
    std::string shownType() const {
        const auto& shown = app::PopMessageMgr::gI()->currentDescriptor();
        return shown ? shown->type() : "";
    }
    std::string shownMessage() const {
        const auto& shown = app::PopMessageMgr::gI()->currentDescriptor();
        return shown ? shown->message() : "";
    }
    std::size_t cashChecks() const {
        auto all = actions();
        return static_cast<std::size_t>(std::count(all.begin(), all.end(), "Player_cashCheck"));
    }

    std::shared_ptr<BankPopup> bank = std::make_shared<BankPopup>();
};

TEST_F(CommonErrors, AnswersWithoutATypedErrorAreNotHandled) {
    // Four shapes that carry no usable type: no error at all, a null error, an empty type and an
    // error without a type. False leaves the answer to the caller.
    for (const json& answer : {json::object(), json{{"error", nullptr}}, json{{"error", {{"type", ""}}}},
                               json{{"error", {{"message", "x"}}}}}) {
        EXPECT_FALSE(app->handleGatewayCommonErrors(answer)) << answer.dump();
    }
    EXPECT_TRUE(app->handleGatewayCommonErrors({{"error", {{"type", "message"}}}}))
        << "a message error without a text still counts as handled";
    EXPECT_EQ(shownType(), "");
}

TEST_F(CommonErrors, AMessageErrorShowsItsTextAsItIsOrItsTranslatedKey) {
    int closed = 0;
    EXPECT_TRUE(app->handleGatewayCommonErrors({{"error", {{"type", "message"}, {"text", "_NOT_A_KEY"}}}},
                                               [&closed](const json&) { ++closed; }));
    EXPECT_EQ(shownType(), "alert");
    EXPECT_EQ(shownMessage(), "_NOT_A_KEY");
    // Closed first, so that the type and message read next belong to the second popup.
    app::PopMessageMgr::gI()->closeCurrentPopup();
    EXPECT_TRUE(app->handleGatewayCommonErrors({{"error", {{"type", "message"}, {"key", "_NO_SUCH_KEY"}}}}));
    EXPECT_EQ(shownType(), "alert");
    EXPECT_EQ(shownMessage(), "") << "a key without a translation gives the empty text";
}

TEST_F(CommonErrors, LackingPlixOpensTheBankAndLackingCrystalsAsksForTheCrystalShop) {
    EXPECT_TRUE(app->handleGatewayCommonErrors(currency("coins")));
    // The bank popup's text comes through the recording handler; the line break checked next shows
    // that the message has more than one line.
    ASSERT_EQ(bank->messages.size(), 1u);
    EXPECT_NE(bank->messages[0].find('\n'), std::string::npos);
    app::PopMessageMgr::gI()->closeCurrentPopup();

    // Lacking cash asks before leaving the screen: a confirm popup comes up, and tapping its first
    // button leads to the crystal shop.
    EXPECT_TRUE(app->handleGatewayCommonErrors(currency("cash")));
    EXPECT_EQ(shownType(), "confirm");
    ASSERT_FALSE(app::PopMessageMgr::gI()->buttons().empty());
    runtime->loop().advanceFrames(5);
    tapOn(*app::PopMessageMgr::gI()->buttons().front());
    advance(1000);
    EXPECT_EQ(screenKey(), app::ScreenMgr::KEY_BOUTIQUE_CRISTAUX);
}

TEST_F(CommonErrors, AForcedPurchaseBuysTheProductThenReloadsTheBalancesOnce) {
    auto manager = std::make_shared<RecordingPurchaseMgr>();
    app::APurchaseMgr::setInstance(manager);
    platform::Settings::instance().set("config.defaultSKU", "plix.pack.default");
    // Without an inAppId the product comes from the setting config.defaultSKU; the second answer
    // names its own, which wins over the setting.
    EXPECT_TRUE(app->handleGatewayCommonErrors(currency("coins", {{"forceInApp", true}})));
    EXPECT_TRUE(app->handleGatewayCommonErrors(currency("coins", {{"forceInApp", true}, {"inAppId", "plix.50"}})));
    EXPECT_EQ(manager->bought, (std::vector<std::string>{"plix.pack.default", "plix.50"}));
    // Settings are shared by the whole process, so the key is removed before later tests can see
    // it.
    platform::Settings::instance().erase("config.defaultSKU");
    // Keeping a shared pointer lets the test look at the overlay after the app has taken it off
    // the display; having a parent tells whether it is still up.
    auto overlay = app->screenMgr()->loadingScreen();
    ASSERT_TRUE(overlay);
    // Pending requests are let through and the log cleared, so that balance checks made earlier
    // are not counted.
    settle();
    standin().clearLog();

    // Two ends 1000 ms apart: one reload, 2000 ms after the second.
    manager->endFlow();
    advance(1000);
    manager->endFlow();
    // With the first end at 0 and the second at 1000, this reaches 2999. The first end's own delay
    // ran out at 2000 without a reload, so the second end restarted the wait; one more
    // millisecond, at 3000, sends the request and removes the overlay.
    advance(1999);
    settle();
    EXPECT_EQ(cashChecks(), 0u);
    EXPECT_TRUE(overlay->parent());
    advance(1);
    settle();
    EXPECT_EQ(cashChecks(), 1u);
    EXPECT_FALSE(overlay->parent());
    // Ten more seconds show that the two ends led to a single reload.
    advance(10000);
    settle();
    EXPECT_EQ(cashChecks(), 1u);
}

// With no purchase manager there is nobody to end a flow, so the overlay must not stay up; the
// player gets an alert instead.
TEST_F(CommonErrors, AForcedPurchaseWithoutABankEndsTheWaitWithAnError) {
    app::APurchaseMgr::setInstance(nullptr);
    EXPECT_TRUE(app->handleGatewayCommonErrors(currency("coins", {{"forceInApp", true}})));
    EXPECT_FALSE(app->screenMgr()->loadingScreen());
    EXPECT_EQ(shownType(), "alert");
}

} // namespace
