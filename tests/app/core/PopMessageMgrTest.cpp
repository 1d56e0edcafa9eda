/*
 * Exercises the popup manager on a running shell whose clock the tests move by hand. A test asks
 * the shared manager for popups, lets the slide-in finish, taps a button at its place on the
 * stage, then advances time past the slide-out. What it checks is the callback's answers, the
 * popup now showing, the waiting count and the number of children on the "popup" layer. Popups
 * queue behind one another, so a test that shows several has to close the current one before the
 * next becomes current.
 */
#include "app/core/PopMessageMgr.h"

#include "app/ShellFixture.h"
#include "app/gui/common/BtnAction.h"
#include "app/gui/common/LabelTxt.h"
#include "ondrel/containers/Layer.h"
#include "ondrel/containers/UIHGroup.h"
#include "ondrel/controls/UIButton.h"
#include "ondrel/controls/UISymbolicText.h"
#include "platform/core/Error.h"
#include "platform/display/MovieClip.h"
#include "platform/events/MouseEvent.h"
#include "platform/services/RecordingOpener.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace apptest {
namespace {

using app::PopMessageMgr;
using nlohmann::json;

// The answers a popup's callback received, in order: "null", "1", "0".
struct Answers {
    // Each answer is kept as its JSON dump, so a null answer reads "null" and stays distinct from
    // no answer at all, which leaves the list empty.
    std::vector<std::string> got;
    app::IPopMessageMgr::Callback callback() {
        // The lambda holds a raw pointer to this object, so an Answers must stay in place and
        // outlive any popup that may still call back.
        return [this](const json& value) { got.push_back(value.dump()); };
    }
};

// A content handler that builds nothing and records the size it was offered. The message "throw"
// makes it fail, which lets a test break a popup halfway through its construction.
class PopupHandler : public app::IPopMessageHandler {
public:
    std::shared_ptr<platform::DisplayObject> generateContent(const app::PopupDescriptor& descriptor, double w,
                                                             double h) override {
        // Recorded before the possible throw, so a refused popup leaves its size here too.
        sizes.emplace_back(w, h);
        if (descriptor.message() == "throw") {
            throw platform::Error("refused");
        }
        // Null content is a valid result, not a failure: the "Troisième" popup below is shown with
        // it.
        return nullptr;
    }
    std::vector<std::pair<double, double>> sizes;
};

class PopMessageMgrTest : public Shell {
protected:
    void SetUp() override {
        Shell::SetUp();
        popups = PopMessageMgr::gI();
    }
    // Lets the slide-in end so that the buttons stand in their places.
    void settle() { advanceMs(500); }
    std::string message() const {
        return popups->currentDescriptor() ? popups->currentDescriptor()->message() : "<none>";
    }
    // A failed ASSERT_LT returns from this helper but not from the calling test, which goes on
    // without the tap. Call settle() first, since the tap goes where the button currently stands.
    void tapButton(std::size_t index) {
        ASSERT_LT(index, popups->buttons().size());
        tapOn(*popups->buttons()[index]);
    }
    std::vector<std::string> labels() const {
        std::vector<std::string> out;
        for (const auto& button : popups->buttons()) {
            out.push_back(button->getTxt());
        }
        return out;
    }
    // A missing layer gives -1, which keeps it apart from an existing but empty layer, 0.
    int onPopupLayer() const {
        for (const auto& layer : ondrel::LayerManager::getLayers()) {
            if (layer->name() == "popup") {
                return layer->numChildren();
            }
        }
        return -1;
    }

    std::shared_ptr<PopMessageMgr> popups;
};

TEST_F(PopMessageMgrTest, AlertsShowOneAtATimeFirstInFirstOutWithTheirSounds) {
    loadSounds();
    Answers first, second;
    popups->showAlertMessage("Premier", first.callback());
    popups->showAlertMessage("Second", second.callback());
    EXPECT_EQ(playing("_double_pop_up_in"), 2); // once per request, the waiting one too
    EXPECT_EQ(message(), "Premier");
    // The count leaves out the popup on show: two requests, one showing, one waiting.
    EXPECT_EQ(popups->waitingCount(), 1u);
    EXPECT_EQ(onPopupLayer(), 1);
    EXPECT_EQ(labels(), std::vector<std::string>{"Ok"});
    settle();

    tapButton(0);
    EXPECT_EQ(playing("_clic"), 1);
    // The two steps of 200 ms straddle the end of the slide-out: no answer at 200 ms, the answer
    // and the next popup at 400 ms.
    advanceMs(200);
    EXPECT_TRUE(first.got.empty()); // the slide-out runs first
    advanceMs(200);
    // An alert offers no choice, so its answer is JSON null rather than 1 or 0.
    EXPECT_EQ(first.got, std::vector<std::string>{"null"});
    EXPECT_EQ(playing("_double_pop_up_out"), 1);
    EXPECT_EQ(message(), "Second"); // shown at once, no gap
    EXPECT_EQ(popups->waitingCount(), 0u);
    EXPECT_EQ(onPopupLayer(), 1);
    settle();
    tapButton(0);
    advanceMs(400);
    EXPECT_EQ(second.got, std::vector<std::string>{"null"});
    EXPECT_EQ(popups->currentPopup(), nullptr);
    EXPECT_EQ(onPopupLayer(), 0);
}

TEST_F(PopMessageMgrTest, AConfirmAnswersOneOrZeroExactlyOnceEvenTappedTwice) {
    struct Case {
        std::size_t button;
        bool doubleTap;
        const char* answer;
    };
    // Button 0 is "Oui" and answers 1, button 1 is "Non" and answers 0; both are tried with a
    // single and with a repeated tap.
    for (const Case c : {Case{0, false, "1"}, Case{1, false, "0"}, Case{0, true, "1"}, Case{1, true, "0"}}) {
        SCOPED_TRACE(std::to_string(c.button) + (c.doubleTap ? " twice" : " once"));
        Answers answers;
        popups->showConfirmMessage("Quitter ?", answers.callback());
        // The extra parentheses keep the macro from splitting its arguments at the comma inside
        // the braces.
        EXPECT_EQ(labels(), (std::vector<std::string>{"Oui", "Non"}));
        settle();
        tapButton(c.button);
        // At 100 ms the slide-out is still running and the buttons are still listed. The same
        // button is tapped again, then the other one (1 - 0 = 1, 1 - 1 = 0), and the first answer
        // has to stand.
        if (c.doubleTap) {
            advanceMs(100);
            tapButton(c.button);
            tapButton(1 - c.button);
        }
        advanceMs(400);
        EXPECT_EQ(answers.got, std::vector<std::string>{c.answer});
        EXPECT_EQ(popups->currentPopup(), nullptr);
        // A further second would reveal a late second answer from the extra taps.
        advanceMs(1000);
        EXPECT_EQ(answers.got.size(), 1u);
    }
}

TEST_F(PopMessageMgrTest, ClosingFromElsewhereAnswersNothingAndNeverClosesTheNextPopup) {
    loadSounds();
    popups->closeCurrentPopup(); // nothing showing: no sound, nothing else
    EXPECT_EQ(playing("_double_pop_up_out"), 0);

    Answers back;
    popups->showConfirmMessage("Quitter ?", back.callback());
    settle();
    popups->closeCurrentPopup(); // the back key
    EXPECT_EQ(playing("_double_pop_up_out"), 1);
    // Well beyond the slide-out time, so an answer that was merely delayed would have arrived by
    // now.
    advanceMs(1000);
    EXPECT_TRUE(back.got.empty());

    // A tap whose slide-out is still running when something else closes the popup: the tap's answer is given once,
    // and the popup that took its place stays.
    Answers tapped;
    popups->showConfirmMessage("Acheter ?", tapped.callback());
    // Waits behind "Acheter ?" and becomes current as soon as that one is closed.
    popups->showAlertMessage("Suivant");
    settle();
    tapButton(0);
    // Closes at once, without time passing: "Suivant" is current on the next line while the tapped
    // popup's slide-out has yet to end.
    popups->closeCurrentPopup();
    EXPECT_EQ(message(), "Suivant");
    // Now the old slide-out reaches its end. It must still deliver "1" for its own popup, but must
    // not take "Suivant" for the popup it was meant to close.
    advanceMs(400);
    EXPECT_EQ(tapped.got, std::vector<std::string>{"1"});
    EXPECT_EQ(message(), "Suivant");
    EXPECT_EQ(popups->waitingCount(), 0u);
}

TEST_F(PopMessageMgrTest, DefaultButtonsAndTheFrameFollowTheTypeAndOptions) {
    auto handler = std::make_shared<PopupHandler>();
    // "promo" is no built-in type, so it needs a handler before it can be shown.
    popups->registerPopMessageHandler("promo", handler);
    struct Case {
        const char* what;
        const char* type;
        json options;
        std::size_t buttons;
        double alpha;
        double width, height; // of the content area; -1 when there is no box
    };
    // Zero is treated differently by option: an alpha of 0 gives the default 0.8, while a
    // popupWidth of 0 is kept as a width of 0. With no_bg the given popupWidth of 500 has no
    // effect, and the handler is offered 0 by 0.
    const std::vector<Case> cases{
        {"alert", "alert", nullptr, 1, 0.8, 600, 300},
        {"confirm", "confirm", nullptr, 2, 0.8, 600, 300},
        {"block", "block", nullptr, 0, 0.8, 600, 300},
        {"custom, alpha 0", "promo", json{{"alpha", 0}}, 0, 0.8, 600, 300},
        {"custom, alpha 1, box 0 wide", "promo", json{{"alpha", 1}, {"popupWidth", 0}, {"popupHeight", 120}}, 0, 1, 0,
         120},
        {"custom, no box", "promo", json{{"no_bg", true}, {"popupWidth", 500}}, 0, 0.8, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string type = c.type;
        if (type == "alert") {
            popups->showAlertMessage("m", {}, {});
        } else if (type == "confirm") {
            popups->showConfirmMessage("m", {}, {});
        } else if (type == "block") {
            popups->showBlockMessage("m", {}, {});
        } else {
            // Only this branch passes c.options on; the other rows leave theirs null.
            popups->showCustomMessage(type, "m", {}, {}, c.options);
        }
        ASSERT_TRUE(popups->currentPopup());
        EXPECT_EQ(popups->buttons().size(), c.buttons);
        EXPECT_DOUBLE_EQ(popups->currentPopup()->backgroundAlpha(), c.alpha);
        // The popup itself spans the 768 wide screen, whatever the width of its box.
        EXPECT_EQ(popups->currentPopup()->width(), 768);
        auto box = popups->contentArea()->getChildByName("box");
        // A negative width marks the row without a box. Its size was the last one the handler
        // recorded, hence back().
        if (c.width < 0) {
            EXPECT_FALSE(box);
            EXPECT_EQ(handler->sizes.back(), std::make_pair(0.0, 0.0));
        } else {
            ASSERT_TRUE(box);
            EXPECT_EQ(popups->contentArea()->width(), c.width);
            EXPECT_EQ(popups->contentArea()->height(), c.height);
            EXPECT_EQ(std::dynamic_pointer_cast<platform::MovieClip>(box)->currentLabel(), "fond_menu_gris");
        }
        // The "promo" handler returns no content, so the label exists for the built-in types
        // alone.
        if (type != "promo") {
            // The plain text content: a symbolic grey label of the box's size.
            auto label = std::dynamic_pointer_cast<app::LabelTxt>(popups->contentArea()->getChildAt(1));
            ASSERT_TRUE(label);
            EXPECT_TRUE(label->useUISymbolicText());
            EXPECT_EQ(label->width(), 600);
            EXPECT_EQ(label->text(), "m");
        }
        // Without this the next row's popup would wait in the queue and the checks would read the
        // old one.
        popups->closeCurrentPopup();
    }
    // The popup blocks the pointer over the whole screen, and the buttons stand 20 under its box.
    popups->showAlertMessage("m");
    settle();
    EXPECT_TRUE(popups->currentPopup()->mouseEnabled());
    auto row = onStage(*popups->buttonRow());
    // A box 300 high centred on 1024 ends at 662, so the row starts at 682.
    EXPECT_NEAR(row.y, (1024 + 300) / 2.0 + 20, 1.5);
    EXPECT_NEAR(row.x + row.width / 2, 768 / 2.0, 1.5);
    popups->closeCurrentPopup();
    // A box that leaves no room under it: the buttons at the bottom, 10 above the screen's edge; without a box too.
    for (const json& options : {json{{"popupHeight", 900}}, json{{"no_bg", true}}}) {
        SCOPED_TRACE(options.dump());
        popups->showCustomMessage("alert", "m", {}, {{"Ok", {}}}, options);
        settle();
        row = onStage(*popups->buttonRow());
        // A box 900 high ends at 962, and 20 below that would be 982. The row is instead placed by
        // its lower edge, at 1014.
        EXPECT_NEAR(row.y + row.height, 1024 - 10, 1.5);
        popups->closeCurrentPopup();
    }
}

TEST_F(PopMessageMgrTest, APopupThatCannotBeBuiltLeavesTheManagerFreeAndTheQueueMovesOn) {
    auto handler = std::make_shared<PopupHandler>();
    popups->registerPopMessageHandler("dialog", handler);
    popups->registerPopMessageHandler("", handler);
    // Gives three ways to fail: "inconnu" has no registration, "nothing" has a null handler, and
    // "dialog" throws when its message is "throw".
    popups->registerPopMessageHandler("nothing", nullptr);
    // Shown from answers and timers, a popup that cannot be built is logged and never thrown back to the caller.
    EXPECT_NO_THROW(popups->showCustomMessage("inconnu", "m"));
    EXPECT_NO_THROW(popups->showCustomMessage("nothing", "m"));
    EXPECT_NO_THROW(popups->showCustomMessage("dialog", "throw"));
    EXPECT_EQ(popups->currentPopup(), nullptr);
    // A failed build must not leave a half-made popup on the layer, where it would stay with no
    // current popup to close it.
    EXPECT_EQ(onPopupLayer(), 0);

    // Mended: waiting popups that fail no longer hold up those behind them.
    popups->showAlertMessage("Premier");
    popups->showCustomMessage("inconnu", "perdu");
    popups->showCustomMessage("dialog", "throw");
    popups->showCustomMessage("dialog", "Troisième");
    // One close runs through the whole queue: "perdu" and "throw" fail and are dropped, then
    // "Troisième" is built and shown, leaving nothing waiting.
    popups->closeCurrentPopup();
    EXPECT_EQ(message(), "Troisième");
    EXPECT_EQ(popups->waitingCount(), 0u);
    EXPECT_EQ(onPopupLayer(), 1);
}

TEST_F(PopMessageMgrTest, OwnButtonsDoNotCloseAndACallbacksPopupFollowsTheClose) {
    int clicks = 0;
    // A "block" popup has no buttons by default, so the one given here is its sole button, at
    // index 0.
    popups->showCustomMessage("block", "Mise à jour", {}, {{"Plus tard", [&clicks] { ++clicks; }}});
    settle();
    tapButton(0);
    advanceMs(1000);
    EXPECT_EQ(clicks, 1);
    // The click ran its own action once, and the popup still stands a second later; closing it is
    // left to the caller.
    EXPECT_EQ(message(), "Mise à jour");
    popups->closeCurrentPopup();

    Answers inner;
    // The second popup is requested from inside the first one's answer. It shows at once instead
    // of waiting, because the first has already given up its place when the callback runs.
    popups->showAlertMessage("Gagné", [&](const json&) { popups->showAlertMessage("Encore", inner.callback()); });
    settle();
    tapButton(0);
    advanceMs(400);
    EXPECT_EQ(message(), "Encore");
    EXPECT_EQ(popups->waitingCount(), 0u);
}

TEST_F(PopMessageMgrTest, TheServerPanelStandsOutsideTheQueueAndClosesOnItsButton) {
    auto opener = std::make_shared<platform::RecordingOpener>();
    // While scope lives, opened links go to the recorder, where the test can read them.
    platform::ServiceProvider<platform::Opener>::Scope scope{platform::Opener::provider(),
                                                             std::static_pointer_cast<platform::Opener>(opener)};
    popups->showAlertMessage("Derrière");
    json description = {{"children",
                         {{{"type", "zumrak.ondrel.controls.UIText"}, {"text", "_PROMO"}, {"top", 60}},
                          {{"type", "zumrak.ondrel.controls.UIButton"},
                           {"label", "Voir"},
                           {"link", "https://example.org/promo?id=7"},
                           {"bottom", 80},
                           {"horizontalCenter", 0}}}}};
    auto panel = popups->constructDisplay(description);
    ASSERT_TRUE(panel);
    frames(2);
    // The alert and the panel share the layer, although the queue knows just the alert.
    EXPECT_EQ(onPopupLayer(), 2);
    EXPECT_EQ(message(), "Derrière"); // no part in the queue
    EXPECT_EQ(panel->width(), 634);
    EXPECT_EQ(panel->height(), 1024);
    EXPECT_NEAR(onStage(*panel).x, (768 - 634) / 2.0, 0.5);
    // The panel puts its background and close button first, so the two described children follow
    // at indexes 2 and 3.
    ASSERT_EQ(panel->numChildren(), 4);
    EXPECT_EQ(panel->getChildAt(0)->name(), "background");
    auto close = panel->getChildAt(1);
    EXPECT_EQ(close->name(), "btnFermer");
    // The button's right edge lies flush with the panel's, whatever the button's own width.
    EXPECT_NEAR(close->x() + close->width(), 634, 1e-9);
    EXPECT_EQ(close->y(), 5);

    auto link = std::dynamic_pointer_cast<ondrel::UIButton>(panel->getChildAt(3));
    ASSERT_TRUE(link);
    tapOn(*link);
    EXPECT_EQ(opener->opened(), std::vector<std::string>{"https://example.org/promo?id=7"});

    tapOn(*close);
    // Closing both empties the panel and detaches it, while the alert beneath stays current.
    EXPECT_EQ(panel->numChildren(), 0);
    EXPECT_EQ(panel->parent(), nullptr);
    EXPECT_EQ(onPopupLayer(), 1);
    EXPECT_EQ(message(), "Derrière");

    // A link that is no web address refuses the whole description: nothing is shown.
    json hostile = {
        {"children", {{{"type", "zumrak.ondrel.controls.UIButton"}, {"label", "x"}, {"link", "file:///etc/passwd"}}}}};
    EXPECT_EQ(popups->constructDisplay(hostile), nullptr);
    EXPECT_EQ(onPopupLayer(), 1);
    // Still the one link tapped earlier; the refused description opened nothing.
    EXPECT_TRUE(opener->opened().size() == 1);
}

} // namespace
} // namespace apptest
