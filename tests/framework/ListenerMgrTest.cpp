/*
 * Exercises the shared listener registry on real sprites: a test adds listeners through the static
 * calls, fires events at a target, then compares the owner's trace with what the registry and the
 * sprite report. A listener exists in two places, on its target and as a record in a named group.
 * Most tests check that both go together, and some make them disagree on purpose. The registry is
 * one global object, so each test relies on the previous teardown having emptied it and put the
 * default group back.
 */
#include "framework/events/ListenerMgr.h"
#include "framework/events/CustomEvent.h"
#include "platform/core/Error.h"
#include "platform/core/Log.h"
#include "platform/device/DeviceProfile.h"
#include "platform/device/Multitouch.h"
#include "platform/display/Sprite.h"
#include "platform/events/MouseEvent.h"
#include "platform/events/TouchEvent.h"

#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>
#include <vector>

namespace {

using framework::CustomEvent;
using framework::ListenerMgr;
using platform::Event;
using platform::ListenerKey;
using platform::Sprite;

// Each handler appends its own name and the type of the event it received, so "click:mouseUp;"
// means onClick was called for a mouseUp. The trace therefore shows calls, their order and any
// type mapping at once. onChange needs an int payload, as any_cast throws on another type.
struct Owner {
    std::string trace;
    void onClick(Event& e) { trace += "click:" + e.type() + ";"; }
    void onOther(Event& e) { trace += "other:" + e.type() + ";"; }
    void onChange(CustomEvent& e) { trace += "change:" + std::to_string(std::any_cast<int>(e.data)) + ";"; }
};

class ListenerMgrTest : public testing::Test {
protected:
    // Touch is off by default, so the static calls record mouse types unchanged whatever machine
    // runs the tests.
    void SetUp() override { setTouch(false, platform::Multitouch::GESTURE); }
    // The empty prefix removes the default group as well, so it is created again for the next
    // test, whose toString checks expect to find it. This runs while owner and button still exist,
    // before their addresses, used as listener keys, become stale.
    void TearDown() override {
        ListenerMgr::gI().destroyGroupsStartingBy("");
        ListenerMgr::gI().createGroup(ListenerMgr::NOGROUP);
        platform::Log::setSink({});
        platform::DeviceProfile::reload();
        platform::Multitouch::setInputMode(platform::Multitouch::GESTURE);
    }
    // Sets both conditions that decide the type mapping: the device's touch support and the input
    // mode. The profile starts as the machine's own and differs in the touch flag alone.
    static void setTouch(bool supported, const char* mode) {
        platform::DeviceProfile profile = platform::DeviceProfile::machine();
        profile.touch = supported;
        platform::DeviceProfile::setCurrent(profile);
        platform::Multitouch::setInputMode(mode);
    }
    // The name matters beyond the lookup: toString(true) and the removeAllByType trace print it.
    static std::shared_ptr<Sprite> sprite(const std::string& name) {
        auto s = std::make_shared<Sprite>();
        s->setName(name);
        return s;
    }
    // Sends a MouseEvent even for touch types, which is enough here because the listeners are
    // found by the type string.
    static void fire(const std::shared_ptr<Sprite>& target, const std::string& type) {
        platform::MouseEvent e(type);
        target->dispatchEvent(e);
    }

    ListenerMgr::Registry& registry = ListenerMgr::gI();
    std::shared_ptr<Sprite> button = sprite("btn");
    Owner owner;
};

// Target, type and method identify a listener; the group is not part of that identity. A second
// add under B is refused, and the listener still belongs to A alone.
TEST_F(ListenerMgrTest, TheSameMethodUnderASecondGroupIsRefusedAndOnlyTheFirstGroupRemovesIt) {
    EXPECT_TRUE(ListenerMgr::addListener(button, "click", &owner, &Owner::onClick, "A"));
    EXPECT_FALSE(ListenerMgr::addListener(button, "click", &owner, &Owner::onClick, "B"));
    fire(button, "click");
    EXPECT_EQ(owner.trace, "click:click;");

    // The refused add made no group B: destroying it finds nothing.
    EXPECT_FALSE(ListenerMgr::destroyGroup("B"));
    fire(button, "click");
    EXPECT_EQ(owner.trace, "click:click;click:click;");
    EXPECT_TRUE(registry.hasListenerOnFunc(button, "click", &owner, &Owner::onClick));

    EXPECT_TRUE(ListenerMgr::destroyGroup("A"));
    fire(button, "click");
    EXPECT_EQ(owner.trace, "click:click;click:click;");
    EXPECT_FALSE(registry.hasAnyListener(button));
    EXPECT_FALSE(button->hasEventListener("click"));
}

// Changing one part of the triple at a time makes a new listener. The method part includes the
// object it is called on, so the same onClick on a second Owner counts as different.
TEST_F(ListenerMgrTest, AnotherMethodOrTypeOrTargetIsAnotherTriple) {
    auto other = sprite("other");
    EXPECT_TRUE(ListenerMgr::addListener(button, "click", &owner, &Owner::onClick, "A"));
    EXPECT_TRUE(ListenerMgr::addListener(button, "click", &owner, &Owner::onOther, "A"));
    EXPECT_TRUE(ListenerMgr::addListener(button, "mouseUp", &owner, &Owner::onClick, "A"));
    EXPECT_TRUE(ListenerMgr::addListener(other, "click", &owner, &Owner::onClick, "A"));
    Owner second;
    EXPECT_TRUE(ListenerMgr::addListener(button, "click", &second, &Owner::onClick, "A"));
    // Three listeners sit on this target and type: two of owner's, called in the order they were
    // added, and one of second's. Those under mouseUp and on the other sprite stay silent.
    fire(button, "click");
    EXPECT_EQ(owner.trace, "click:click;other:click;");
    EXPECT_EQ(second.trace, "click:click;");
    EXPECT_TRUE(registry.hasListener(button, "mouseUp"));
    EXPECT_FALSE(registry.hasListener(button, "mouseDown"));
}

// One setting of device and input mode; recorded is the type under which a "click" listener must
// end up.
struct TouchCase {
    bool supported;
    const char* mode;
    const char* recorded;
};

class ListenerMgrTouch : public ListenerMgrTest, public testing::WithParamInterface<TouchCase> {};

TEST_P(ListenerMgrTouch, MouseTypesBecomeTouchTypesOnlyWithTouchInputOn) {
    const TouchCase& c = GetParam();
    setTouch(c.supported, c.mode);
    // The counterpart of the recorded type, used to show that a listener is registered under one
    // of the two names and not both.
    std::string other = std::string(c.recorded) == "touchTap" ? "click" : "touchTap";

    EXPECT_TRUE(ListenerMgr::addListener(button, "click", &owner, &Owner::onClick, "G"));
    EXPECT_TRUE(registry.hasListenerOnFunc(button, c.recorded, &owner, &Owner::onClick));
    // The has operations never map: asked with the other type they find nothing.
    EXPECT_FALSE(registry.hasListenerOnFunc(button, other, &owner, &Owner::onClick));
    EXPECT_TRUE(button->hasEventListener(c.recorded));
    EXPECT_FALSE(button->hasEventListener(other));

    // Both types are fired but one call is expected. With touch on, the trace is
    // "click:touchTap;", where "click" is the handler's label and "touchTap" the type of the
    // event.
    fire(button, other);
    fire(button, c.recorded);
    EXPECT_EQ(owner.trace, std::string("click:") + c.recorded + ";");

    // Removed with the mouse type, as it was added.
    EXPECT_TRUE(ListenerMgr::removeListener(button.get(), "click", &owner, &Owner::onClick, "G"));
    EXPECT_FALSE(registry.hasAnyListener(button));
    EXPECT_FALSE(button->hasEventListener(c.recorded));
}

// Mapping needs touch support and TOUCH_POINT together. The third row has the mode without the
// device, the second the device without the mode, and both keep "click".
INSTANTIATE_TEST_SUITE_P(Modes, ListenerMgrTouch,
                         testing::Values(TouchCase{true, platform::Multitouch::TOUCH_POINT, "touchTap"},
                                         TouchCase{true, platform::Multitouch::GESTURE, "click"},
                                         TouchCase{false, platform::Multitouch::TOUCH_POINT, "click"},
                                         TouchCase{false, platform::Multitouch::NONE, "click"}));

TEST_F(ListenerMgrTest, EveryMouseTypeHasItsTouchTypeAndOtherTypesStay) {
    setTouch(true, platform::Multitouch::TOUCH_POINT);
    // mouseWheel and enterFrame map to themselves: a type without a touch counterpart passes
    // through unchanged.
    const std::vector<std::pair<std::string, std::string>> pairs = {
        {"click", "touchTap"},       {"mouseDown", "touchBegin"},   {"mouseMove", "touchMove"},
        {"mouseOut", "touchOut"},    {"mouseOver", "touchOver"},    {"mouseUp", "touchEnd"},
        {"rollOut", "touchRollOut"}, {"rollOver", "touchRollOver"}, {"mouseWheel", "mouseWheel"},
        {"enterFrame", "enterFrame"}};
    for (const auto& [mouse, touch] : pairs) {
        EXPECT_EQ(ListenerMgr::mapType(mouse), touch);
    }
    // The instance operations use the type unchanged.
    EXPECT_TRUE(registry.addListener(button, "click", platform::Listener::member(&owner, &Owner::onClick), "G"));
    // Touch input is on here, so the static addListener would have recorded "touchTap". Code that
    // calls the instance directly has to choose the type itself.
    EXPECT_TRUE(registry.hasListenerOnFunc(button, "click", &owner, &Owner::onClick));
}

// The removal names no group, so it looks in the default one while the record is in "welcome". The
// listener is taken off the target before the mismatch is raised, which leaves a record without a
// live listener.
TEST_F(ListenerMgrTest, RemovingWithTheWrongGroupStopsTheListenerRaisesAndKeepsTheRecordsForTheGroup) {
    ASSERT_TRUE(ListenerMgr::addListener(button, "click", &owner, &Owner::onClick, "welcome"));
    // Caught by hand instead of with EXPECT_THROW so that the exact message can be compared.
    try {
        ListenerMgr::removeListener(button.get(), "click", &owner, &Owner::onClick);
        FAIL() << "no inconsistency raised";
    } catch (const platform::Error& e) {
        EXPECT_STREQ(e.what(),
                     "ListenerMgr::clearListenerInGroups : inconsistency detected ! (bug probable, voir Tebrin)");
    }
    // The sprite no longer calls the handler, yet hasListenerOnFunc still answers true, because it
    // reads the records and not the target.
    fire(button, "click");
    EXPECT_EQ(owner.trace, "");
    EXPECT_TRUE(registry.hasListenerOnFunc(button, "click", &owner, &Owner::onClick));

    // Destroying the right group clears the leftover record, even though its listener is already
    // off the target.
    EXPECT_TRUE(ListenerMgr::destroyGroup("welcome"));
    EXPECT_FALSE(registry.hasAnyListener(button));
    EXPECT_EQ(registry.toString(), "ListenerMgr_nogroup has 0 listeners left.");
}

TEST_F(ListenerMgrTest, AWrongGroupRecordIsAlsoCleanedByRemoveAllOnTarget) {
    ASSERT_TRUE(ListenerMgr::addListener(button, "click", &owner, &Owner::onClick, "welcome"));
    EXPECT_THROW(ListenerMgr::removeListener(button.get(), "click", &owner, &Owner::onClick, "options"),
                 platform::Error);
    // removeAllOnTarget finds the leftover record without being told its group. Unlike
    // destroyGroup it keeps the emptied group, so "welcome" still appears in the text with 0
    // listeners.
    EXPECT_TRUE(ListenerMgr::removeAllOnTarget(button));
    EXPECT_FALSE(registry.hasAnyListener(button));
    EXPECT_EQ(registry.toString(), "ListenerMgr_nogroup has 0 listeners left.welcome has 0 listeners left.");
}

TEST_F(ListenerMgrTest, AGroupKeptEmptyIsReportedThenDeletedOnce) {
    ASSERT_TRUE(ListenerMgr::addListener(button, "click", &owner, &Owner::onClick, "X"));
    // The second argument false empties the group but keeps its name registered. A later
    // destroyGroup therefore still finds it and returns true, and the one after that returns
    // false.
    EXPECT_TRUE(ListenerMgr::destroyGroup("X", false));
    EXPECT_TRUE(registry.hasGroup("X"));
    EXPECT_EQ(registry.toString(), "ListenerMgr_nogroup has 0 listeners left.X has 0 listeners left.");
    EXPECT_TRUE(ListenerMgr::destroyGroup("X"));
    EXPECT_FALSE(registry.hasGroup("X"));
    EXPECT_FALSE(ListenerMgr::destroyGroup("X"));
}

TEST_F(ListenerMgrTest, DestroyingTheDefaultGroupTakesListenersAddedWithoutAGroup) {
    ASSERT_TRUE(ListenerMgr::addListener(button, "click", &owner, &Owner::onClick));
    EXPECT_TRUE(registry.hasListener(button, "click"));
    // The default group can be destroyed like a named one, along with the listeners that were
    // added without a group.
    EXPECT_TRUE(ListenerMgr::destroyGroup(ListenerMgr::NOGROUP));
    EXPECT_FALSE(registry.hasGroup(ListenerMgr::NOGROUP));
    EXPECT_FALSE(registry.hasAnyListener(button));
    // The next add without a group brings the default group back.
    ASSERT_TRUE(ListenerMgr::addListener(button, "click", &owner, &Owner::onClick));
    EXPECT_TRUE(registry.hasGroup(ListenerMgr::NOGROUP));
    EXPECT_TRUE(ListenerMgr::removeListener(button.get(), "click", &owner, &Owner::onClick));
}

TEST_F(ListenerMgrTest, GroupsStartingByAPrefixAreDestroyedTogether) {
    std::vector<std::shared_ptr<Sprite>> rows;
    // The prefix must match from the first character. "rdrAmi" itself is taken, while "rdrAm" is
    // too short and "xrdrAmi" holds the prefix one place too late.
    const std::vector<std::string> taken = {"rdrAmi", "rdrAmiJulie", "rdrAmiDefiJulie", "rdrAmiInvitationJulie"};
    const std::vector<std::string> kept = {"rdrAm", "welcome", "xrdrAmi"};
    for (const auto& group : taken) {
        // Each group gets its own sprite, since one sprite with the same method would be refused
        // under a second group.
        rows.push_back(sprite(group));
        ASSERT_TRUE(ListenerMgr::addListener(rows.back(), "click", &owner, &Owner::onClick, group));
    }
    for (const auto& group : kept) {
        rows.push_back(sprite(group));
        ASSERT_TRUE(ListenerMgr::addListener(rows.back(), "click", &owner, &Owner::onClick, group));
    }
    registry.destroyGroupsStartingBy("rdrAmi");
    for (const auto& row : rows) {
        fire(row, "click");
    }
    // Seven sprites were clicked; the three calls come from the kept groups.
    EXPECT_EQ(owner.trace, "click:click;click:click;click:click;");
    for (const auto& group : taken) {
        EXPECT_FALSE(registry.hasGroup(group)) << group;
    }
    for (const auto& group : kept) {
        EXPECT_TRUE(registry.hasGroup(group)) << group;
    }
    // The empty prefix takes every group, the default one too.
    registry.destroyGroupsStartingBy("", false);
    // Passing false above keeps the emptied groups, so they can be listed. They come out in byte
    // order of their names, which puts the capital L of the default group before the lowercase
    // names.
    EXPECT_EQ(registry.toString(), "ListenerMgr_nogroup has 0 listeners left.rdrAm has 0 listeners left.welcome has 0 "
                                   "listeners left.xrdrAmi has 0 listeners left.");
}

TEST_F(ListenerMgrTest, RemoveListenerOfANullTargetOrAnUnrecordedListener) {
    EXPECT_FALSE(ListenerMgr::removeListener(nullptr, "click", &owner, &Owner::onClick));
    // Added straight on the target: the registry does not know it but removes it all the same.
    button->addEventListener("click", &owner, &Owner::onClick);
    // False means that no record was found, not that nothing happened: the listener is still taken
    // off the sprite. Nothing is raised either, unlike a removal where another group holds the
    // record.
    EXPECT_FALSE(ListenerMgr::removeListener(button.get(), "click", &owner, &Owner::onClick));
    EXPECT_FALSE(button->hasEventListener("click"));
    fire(button, "click");
    EXPECT_EQ(owner.trace, "");
}

TEST_F(ListenerMgrTest, RemoveAllOnTargetLeavesNoRecordInAnyGroup) {
    auto other = sprite("other");
    ASSERT_TRUE(ListenerMgr::addListener(button, "click", &owner, &Owner::onClick, "A"));
    ASSERT_TRUE(ListenerMgr::addListener(button, "mouseUp", &owner, &Owner::onOther, "B"));
    ASSERT_TRUE(ListenerMgr::addListener(button, "mouseDown", &owner, &Owner::onOther));
    ASSERT_TRUE(ListenerMgr::addListener(other, "click", &owner, &Owner::onClick, "A"));
    // One call clears the button's records from A, B and the default group. A also holds a
    // listener on the other sprite, which has to survive.
    EXPECT_TRUE(ListenerMgr::removeAllOnTarget(button));
    EXPECT_FALSE(registry.hasAnyListener(button));
    EXPECT_FALSE(ListenerMgr::removeAllOnTarget(button));
    fire(button, "click");
    fire(button, "mouseUp");
    fire(other, "click");
    EXPECT_EQ(owner.trace, "click:click;");
    // With true, each remaining target and type is listed on a tabbed line before the count of its
    // group. B stays listed although it is now empty.
    EXPECT_EQ(registry.toString(true),
              "\tA - [object Sprite] (name other) - click\nA has 1 listeners left.B has 0 listeners left."
              "ListenerMgr_nogroup has 0 listeners left.");
}

TEST_F(ListenerMgrTest, RemoveAllByTypeRemovesTheTypeInEveryGroup) {
    std::vector<std::string> traces;
    platform::Log::setSink([&](platform::Log::Level, std::string_view text) { traces.emplace_back(text); });
    ASSERT_TRUE(ListenerMgr::addListener(button, "click", &owner, &Owner::onClick, "welcome"));
    ASSERT_TRUE(ListenerMgr::addListener(button, "click", &owner, &Owner::onOther));
    ASSERT_TRUE(ListenerMgr::addListener(button, "mouseUp", &owner, &Owner::onClick, "welcome"));
    // The two click listeners are in different groups, and removing by type works through both
    // without raising the inconsistency error. The mouseUp listener in "welcome" stays.
    EXPECT_NO_THROW(registry.removeAllByType("click"));
    fire(button, "click");
    fire(button, "mouseUp");
    EXPECT_EQ(owner.trace, "click:mouseUp;");
    EXPECT_FALSE(registry.hasListener(button, "click"));
    // Checked with ASSERT because the next lines index into the vector. Two click listeners and
    // the closing line account for the three traces.
    ASSERT_EQ(traces.size(), 3u);
    EXPECT_EQ(traces[0], "ListenerMgr::removeAllByType click [object Sprite] - btn");
    EXPECT_EQ(traces[2], "ListenerMgr::removeAllByType end");
}

TEST_F(ListenerMgrTest, TextCountsTargetAndTypePairsPerGroup) {
    EXPECT_EQ(registry.toString(), "ListenerMgr_nogroup has 0 listeners left.");
    ASSERT_TRUE(ListenerMgr::addListener(button, "click", &owner, &Owner::onClick, "G"));
    // A second method on the same target and type does not raise the count: the text counts pairs,
    // so two listeners read as 1.
    ASSERT_TRUE(ListenerMgr::addListener(button, "click", &owner, &Owner::onOther, "G"));
    EXPECT_EQ(registry.toString(true), "\tG - [object Sprite] (name btn) - click\nG has 1 listeners left."
                                       "ListenerMgr_nogroup has 0 listeners left.");
}

TEST_F(ListenerMgrTest, CaptureListenersAreUnregisteredWithTheirGroup) {
    auto parent = sprite("parent");
    parent->addChild(button);
    // The final true asks for the capture phase, so the parent hears the click fired at its child.
    ASSERT_TRUE(ListenerMgr::addListener(parent, "click", &owner, &Owner::onClick, "G", 0, true));
    fire(button, "click");
    EXPECT_EQ(owner.trace, "click:click;");
    // The call passes just a group name, so the capture flag needed to take the listener off the
    // parent has to come from the record.
    EXPECT_TRUE(ListenerMgr::destroyGroup("G"));
    fire(button, "click");
    EXPECT_EQ(owner.trace, "click:click;");
    EXPECT_FALSE(parent->hasEventListener("click"));
}

// The registry keeps shared ownership of its targets, which an object on the stack cannot give. A
// refused add must also leave nothing on the target itself.
TEST_F(ListenerMgrTest, RefusesTargetsItCannotHoldAndEmptyFunctions) {
    platform::EventDispatcher onStack; // owned by no shared pointer
    EXPECT_FALSE(ListenerMgr::addListener(&onStack, "complete", &owner, &Owner::onClick));
    EXPECT_FALSE(onStack.hasEventListener("complete"));
    EXPECT_FALSE(ListenerMgr::addListener(button, "click", platform::Listener(ListenerKey::unique(), nullptr)));
    EXPECT_FALSE(ListenerMgr::addListener(nullptr, "click", &owner, &Owner::onClick));
    EXPECT_FALSE(registry.hasAnyListener(button));
}

TEST_F(ListenerMgrTest, TheRegistryHoldsItsTargetsUntilTheirRecordsGo) {
    std::weak_ptr<Sprite> weak = button;
    ASSERT_TRUE(ListenerMgr::addListener(button, "click", &owner, &Owner::onClick, "G"));
    // Drops the fixture's own reference, which leaves the registry's as the one keeping the sprite
    // alive. Destroying the group then frees it.
    button.reset();
    EXPECT_FALSE(weak.expired());
    EXPECT_TRUE(ListenerMgr::destroyGroup("G"));
    EXPECT_TRUE(weak.expired());
}

// An owner that only its own listener keeps alive, and that removes its listeners when destroyed.
struct SelfCleaningOwner {
    std::shared_ptr<Sprite> target;
    std::string group;
    bool* destroyed = nullptr;
    // Calls back into the registry while the registry may itself be in the middle of a removal.
    // The result goes through a pointer because the test reads it after this object is gone.
    ~SelfCleaningOwner() {
        ListenerMgr::destroyGroup(group);
        ListenerMgr::removeAllOnTarget(target);
        *destroyed = true;
    }
};

TEST_F(ListenerMgrTest, AnOwnerFreedByItsGroupsRemovalMayRemoveItsListenersFromItsDestructor) {
    bool destroyed = false;
    {
        auto self = std::make_shared<SelfCleaningOwner>();
        self->target = sprite("own");
        self->group = "owner";
        self->destroyed = &destroyed;
        // Each function captures self, so once the block ends the two listeners are the owner's
        // last references. The ids 1 and 2 give them different keys on the same object.
        ASSERT_TRUE(ListenerMgr::addListener(
            self->target, "click", platform::Listener(ListenerKey::of(self.get(), 1), [self](Event&) {}), "owner"));
        ASSERT_TRUE(ListenerMgr::addListener(
            button, "click", platform::Listener(ListenerKey::of(self.get(), 2), [self](Event&) {}), "owner"));
    }
    EXPECT_FALSE(destroyed);
    // Releasing the last listener runs the owner's destructor inside this call, and the destructor
    // asks for the same group again. The nested calls must find the registry in a consistent state
    // and raise nothing.
    EXPECT_NO_THROW(ListenerMgr::destroyGroup("owner"));
    EXPECT_TRUE(destroyed);
    EXPECT_FALSE(registry.hasAnyListener(button));
    EXPECT_FALSE(registry.hasGroup("owner"));
}

TEST_F(ListenerMgrTest, AListenerMayDestroyItsOwnGroupWhileItRuns) {
    struct Screen {
        std::string trace;
        // Destroys the group that holds the running listener, then writes to a member. If the
        // function were released at once, screen would be freed and the write would touch dead
        // memory.
        void onClick(Event&) {
            ListenerMgr::destroyGroup("screen");
            trace += "after"; // the registry released nothing this call still uses
        }
    };
    auto screen = std::make_shared<Screen>();
    std::weak_ptr<Screen> weak = screen;
    auto key = ListenerKey::member(screen.get(), &Screen::onClick);
    ASSERT_TRUE(ListenerMgr::addListener(
        button, "click", platform::Listener(key, [screen](Event& e) { screen->onClick(e); }), "screen"));
    ASSERT_TRUE(ListenerMgr::addListener(button, "mouseUp", &owner, &Owner::onClick, "screen"));
    // From here the listener's function is the screen's one owner, so the object has to last until
    // the dispatch ends and no longer.
    screen.reset();
    fire(button, "click");
    EXPECT_TRUE(weak.expired());
    EXPECT_FALSE(registry.hasAnyListener(button));
    fire(button, "click");
    fire(button, "mouseUp");
    EXPECT_EQ(owner.trace, "");
}

TEST_F(ListenerMgrTest, CustomEventCarriesItsPayloadAndNeitherBubblesNorCancels) {
    CustomEvent e("change", 42);
    EXPECT_EQ(e.type(), "change");
    EXPECT_FALSE(e.bubbles());
    EXPECT_FALSE(e.cancelable());
    auto copy = e.clone();
    // The cast shows that clone keeps the derived type and not just the Event part, which would
    // lose the payload.
    auto* custom = dynamic_cast<CustomEvent*>(copy.get());
    ASSERT_NE(custom, nullptr);
    EXPECT_EQ(std::any_cast<int>(custom->data), 42);

    ASSERT_TRUE(ListenerMgr::addListener(button, "change", &owner, &Owner::onChange, "emotes"));
    // The handler takes a CustomEvent&, so the event must reach it as the same derived object with
    // its data intact.
    button->dispatchEvent(e);
    EXPECT_EQ(owner.trace, "change:42;");
}

} // namespace
