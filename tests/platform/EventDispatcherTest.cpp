/*
 * Pins down the order and the lifetime rules of event dispatch. The `Chain` tests send "ping"
 * through a three-level display tree, where listeners append to a shared log, and compare that log
 * with the expected sequence, so both a missing and an extra call fail. Many of them change
 * listeners or the tree from inside a listener, to show what is fixed when a dispatch starts and
 * what is read as it goes. The `ListenerIdentity` tests use a bare dispatcher and cover keys, weak
 * owners, exceptions and the return value.
 */
#include "platform/events/EventDispatcher.h"
#include "platform/display/Sprite.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

using namespace platform;

// root > middle > leaf, all sprites, so events bubble through the display tree.
struct Chain : testing::Test {
    // The fixture holds its own reference to each node, so taking a node out of the tree does not
    // free it; a test that wants it freed must also reset the member.
    std::shared_ptr<Sprite> root = std::make_shared<Sprite>();
    std::shared_ptr<Sprite> middle = std::make_shared<Sprite>();
    std::shared_ptr<Sprite> leaf = std::make_shared<Sprite>();
    std::vector<std::string> log;

    void SetUp() override {
        root->addChild(middle);
        middle->addChild(leaf);
    }

    // Makes a listener that logs "name:phase". The phase's numeric value indexes the table, so the
    // names must stay in the order of the EventPhase values. The name is captured by copy because
    // the listener outlives this call.
    Listener::Fn note(std::string what) {
        return [this, what](Event& e) {
            static const char* phases[] = {"none", "capture", "target", "bubble"};
            log.push_back(what + ":" + phases[static_cast<int>(e.eventPhase())]);
        };
    }
};

// Listeners with a higher priority run first within one node and phase, whatever the order of
// registration: "middle-high" (5) is added after "middle-low" (-5), and "leaf-urgent" (10) after
// "leaf-first" (0), yet each goes ahead.
TEST_F(Chain, PhasesRunCaptureThenTargetThenBubbleWithPrioritiesInsideEach) {
    root->addEventListener("ping", note("root"), true);
    middle->addEventListener("ping", note("middle-low"), true, -5);
    middle->addEventListener("ping", note("middle-high"), true, 5);
    leaf->addEventListener("ping", note("leaf-capture"), true); // not called: capture skips the target
    leaf->addEventListener("ping", note("leaf-first"));
    leaf->addEventListener("ping", note("leaf-urgent"), false, 10);
    middle->addEventListener("ping", note("middle"));
    root->addEventListener("ping", note("root"));

    // A named event rather than a temporary, so that its target can still be read once the
    // dispatch is over.
    Event e("ping", true);
    leaf->dispatchEvent(e);

    EXPECT_EQ(log,
              (std::vector<std::string>{"root:capture", "middle-high:capture", "middle-low:capture",
                                        "leaf-urgent:target", "leaf-first:target", "middle:bubble", "root:bubble"}));
    EXPECT_EQ(e.target(), leaf.get());
}

TEST_F(Chain, EventsThatDoNotBubbleStopAtTheTargetAfterCapture) {
    root->addEventListener("ping", note("root"), true);
    root->addEventListener("ping", note("root"));
    leaf->addEventListener("ping", note("leaf"));
    leaf->dispatchEvent(Event("ping", false));
    EXPECT_EQ(log, (std::vector<std::string>{"root:capture", "leaf:target"}));
}

TEST_F(Chain, StopPropagationFinishesTheCurrentNodeButStopImmediateDoesNot) {
    struct Case {
        bool immediate;
        std::vector<std::string> expected;
    };
    for (const Case& c : {Case{false, {"leaf-a:target", "leaf-b:target"}}, Case{true, {"leaf-a:target"}}}) {
        log.clear();
        // The nodes live through both rounds, so the listeners of the first round have to go, or
        // they would log again in the second.
        leaf->removeAllEventListeners();
        middle->removeAllEventListeners();
        leaf->addEventListener("ping", [this, c](Event& e) {
            log.push_back("leaf-a:target");
            // Both kinds of stop keep the event from reaching `middle`. They differ on the leaf
            // itself: after the plain stop "leaf-b" still runs, after the immediate one it does
            // not.
            c.immediate ? e.stopImmediatePropagation() : e.stopPropagation();
        });
        leaf->addEventListener("ping", note("leaf-b"));
        middle->addEventListener("ping", note("middle"));
        leaf->dispatchEvent(Event("ping", true));
        EXPECT_EQ(log, c.expected) << (c.immediate ? "immediate" : "plain");
    }
}

TEST_F(Chain, ListenersAddedDuringADispatchWaitForTheNextOneAndRemovedOnesDoNotRun) {
    // A fixed key lets the listener below add "added" in each dispatch without piling up copies:
    // in the second dispatch the same key is registered again, and "added" is still logged once.
    ListenerKey later = ListenerKey::unique();
    ListenerKey doomed;
    // With equal priorities listeners run in the order they were added, so this one must be
    // registered before "doomed" to remove it in time. `doomed` is captured by reference because
    // it gets its key only after this registration.
    leaf->addEventListener("ping", [&](Event&) {
        log.push_back("first");
        leaf->addEventListener("ping", Listener(later, [this](Event&) { log.push_back("added"); }));
        leaf->removeEventListener("ping", doomed);
    });
    doomed = leaf->addEventListener("ping", note("doomed"));
    // A listener further up the chain removed during the target phase does not run in the bubble phase;
    // one added there runs when the event gets there.
    ListenerKey upper = root->addEventListener("ping", note("upper"));
    ListenerKey upperLater = ListenerKey::unique();
    leaf->addEventListener("ping", [&](Event&) {
        root->removeEventListener("ping", upper);
        // `middle` has no listener when the dispatch starts. It still gets the event, because its
        // list is read in the bubble phase, after this target listener has run.
        middle->addEventListener("ping", Listener(upperLater, [this](Event&) { log.push_back("middle"); }));
    });

    leaf->dispatchEvent(Event("ping", true));
    EXPECT_EQ(log, (std::vector<std::string>{"first", "middle"}));

    // In the second dispatch "added" was there from the start and runs; the removals now name keys
    // that are already gone and change nothing.
    log.clear();
    leaf->dispatchEvent(Event("ping", true));
    EXPECT_EQ(log, (std::vector<std::string>{"first", "added", "middle"}));
}

// Each object's listeners are read when the event reaches it, whether or not it listened when the dispatch
// began; one added to the object whose listeners are running waits for a later phase.
TEST_F(Chain, AListenerAddedDuringADispatchRunsWhenTheEventReachesItsObject) {
    enum class Where { Root, Middle, Leaf };
    struct Case {
        const char* name;
        Where from;
        bool fromCapture;
        Where to;
        bool toCapture;
        std::vector<std::string> expected;
    };
    // The dispatch goes root capture, middle capture, leaf, middle bubble, root bubble. An
    // addition counts if its node and phase still lie ahead: from the leaf, the root's bubble
    // phase does, but its capture phase has passed. In the last case the list being run is the one
    // that grows, so the new listener stays silent.
    const Case cases[] = {
        {"bubble at a parent, from its own capture",
         Where::Middle,
         true,
         Where::Middle,
         false,
         {"from", "added:bubble"}},
        {"capture at a parent that did not listen", Where::Root, true, Where::Middle, true, {"from", "added:capture"}},
        {"at the target, from a capture", Where::Root, true, Where::Leaf, false, {"from", "added:target"}},
        {"bubble at the root, from the target", Where::Leaf, false, Where::Root, false, {"from", "added:bubble"}},
        {"capture at the root, from the target: passed", Where::Leaf, false, Where::Root, true, {"from"}},
        {"the same object and phase: the next dispatch", Where::Middle, false, Where::Middle, false, {"from"}},
    };
    auto at = [this](Where where) { return where == Where::Root ? root : where == Where::Middle ? middle : leaf; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous round's listener refers to that round's `added` flag, which no longer
        // exists, so it must be dropped before the next dispatch.
        root->removeAllEventListeners();
        middle->removeAllEventListeners();
        leaf->removeAllEventListeners();
        log.clear();
        bool added = false;
        // Logs a bare "from", while the added listener goes through `note` and shows its phase
        // too, which proves that it ran where the case says and not merely that it ran.
        at(c.from)->addEventListener(
            "ping",
            [&, c](Event&) {
                log.push_back("from");
                if (!added) {
                    added = true;
                    at(c.to)->addEventListener("ping", note("added"), c.toCapture);
                }
            },
            c.fromCapture);
        leaf->dispatchEvent(Event("ping", true));
        EXPECT_EQ(log, c.expected);
    }
}

// An ancestor that never listened is not held: freed during the dispatch, it is passed over, not touched.
TEST_F(Chain, AnAncestorFreedDuringTheDispatchThatNeverListenedIsPassedOver) {
    std::weak_ptr<Sprite> gone = middle;
    leaf->addEventListener("ping", [&](Event&) {
        // Two references keep `middle` alive, the tree's and the fixture's, and both must go. The
        // tree's comes first, since `middle.get()` is null after the reset. The leaf survives its
        // parent because the fixture holds it.
        root->removeChild(middle.get());
        middle.reset();
    });
    root->addEventListener("ping", note("root"));
    leaf->dispatchEvent(Event("ping", true));
    // Makes sure that the object was really freed; if something had kept it alive, the log below
    // would say nothing about a dead ancestor.
    EXPECT_TRUE(gone.expired());
    EXPECT_EQ(log, (std::vector<std::string>{"root:bubble"}));
}

// One slot of memory handed out again and again, so that an object made after another was freed lies at its address.
template <class T> struct OneSlot {
    using value_type = T;
    // Each T has its own slot, so two `allocate_shared<Sprite>` calls, which ask for the same
    // internal block type, get the same address. Only one such object may exist at a time, since a
    // second allocation would be built over the first.
    alignas(std::max_align_t) static inline unsigned char slot[4096];
    OneSlot() = default;
    // `allocate_shared` converts the allocator to its internal block type, which holds the object
    // together with its reference counts, and it needs this constructor to do so.
    template <class U> OneSlot(const OneSlot<U>&) {}
    T* allocate(std::size_t n) {
        // The size checked is that of the whole block and not of the Sprite alone. If it outgrows
        // the slot, the test fails with an exception instead of writing past the end.
        if (n * sizeof(T) > sizeof(slot)) {
            throw std::bad_alloc();
        }
        return reinterpret_cast<T*>(slot);
    }
    // Nothing to give back: the next `allocate` hands out the same slot anyway.
    void deallocate(T*, std::size_t) {}
    // There is no state per instance, so any copy can release what another one allocated, which is
    // what equality means for allocators.
    template <class U> bool operator==(const OneSlot<U>&) const { return true; }
};

// A listener's action frees an ancestor of the path and builds a new object where it lay (a menu closed and the
// screen it opens): the newcomer is not on the path and does not get the event.
TEST_F(Chain, AnObjectBuiltWhereAFreedAncestorLayDoesNotGetTheEvent) {
    // The fixture's `middle` came from the ordinary heap, so it is replaced by one that lies in
    // the slot, and the chain is joined again.
    root->removeChild(middle.get());
    middle = std::allocate_shared<Sprite>(OneSlot<Sprite>());
    root->addChild(middle);
    middle->addChild(leaf);
    // Kept only to compare addresses; it dangles once `middle` is freed and must not be
    // dereferenced.
    const Sprite* before = middle.get();
    std::shared_ptr<Sprite> newcomer;
    leaf->addEventListener("ping", [&](Event&) {
        root->removeChild(middle.get());
        middle.reset();
        // The old sprite has to be released completely before this line, because the new one is
        // built in the same memory.
        newcomer = std::allocate_shared<Sprite>(OneSlot<Sprite>());
        newcomer->addEventListener("ping", note("newcomer"));
        root->addChild(newcomer);
    });
    root->addEventListener("ping", note("root"));
    leaf->dispatchEvent(Event("ping", true));
    // The precondition of the test: at another address, the newcomer's silence would not show that
    // the dispatcher can tell the two objects apart.
    ASSERT_EQ(newcomer.get(), before);
    EXPECT_EQ(log, (std::vector<std::string>{"root:bubble"}));
}

TEST_F(Chain, ATargetRemovedFromTheTreeDuringDispatchStillFinishesTheComputedPath) {
    // The leaf loses its parent while its own listener runs, so a dispatcher that climbed the
    // parent links step by step would stop here and not reach the root.
    leaf->addEventListener("ping", [&](Event&) { middle->removeChild(leaf); });
    root->addEventListener("ping", note("root"));
    leaf->dispatchEvent(Event("ping", true));
    // The path was fixed when the dispatch began.
    EXPECT_EQ(log, (std::vector<std::string>{"root:bubble"}));
    EXPECT_EQ(leaf->parent(), nullptr);
}

TEST_F(Chain, AnEventDispatchedAgainFromItsListenerGoesOutAsACloneAndTheOuterDispatchGoesOn) {
    static const char* phases[] = {"none", "capture", "target", "bubble"};
    middle->addEventListener("ping", note("middle"));
    // Runs twice, once for the inner dispatch with the root as target and once when the outer
    // event bubbles up; the target tells the two apart.
    root->addEventListener("ping", [this](Event& e) {
        log.push_back(e.target() == root.get() ? "root:own" : "root:bubbled");
        e.stopPropagation(); // stops the inner dispatch only
    });
    leaf->addEventListener("ping", [&](Event& e) {
        // Here `e` is still in its target phase on the leaf. The inner dispatch works on a clone,
        // so the target, current target and phase logged next must still be those of the outer
        // one.
        root->dispatchEvent(e);
        log.push_back(std::string("after:") + (e.target() == leaf.get() ? "leaf" : "other") + "," +
                      (e.currentTarget() == leaf.get() ? "leaf" : "other") + "," +
                      phases[static_cast<int>(e.eventPhase())]);
    });
    Event ping("ping", true);
    leaf->dispatchEvent(ping);
    // `middle` appears once: the inner event was aimed at the root, and the path to the root does
    // not pass through `middle`.
    EXPECT_EQ(log, (std::vector<std::string>{"root:own", "after:leaf,leaf,target", "middle:bubble", "root:bubbled"}));
    EXPECT_EQ(ping.target(), leaf.get());
}

// Two handlers with separate counters, so that a key which ignored the member, or the owner, would
// show up as a wrong count.
struct Owner {
    int calls = 0;
    int otherCalls = 0;
    void onPing(Event&) { ++calls; }
    void onOther(Event&) { ++otherCalls; }
};

TEST(ListenerIdentity, TheSameMemberOfTheSameOwnerIsOneListenerPerTypeAndPhase) {
    EventDispatcher target;
    Owner a, b;
    target.addEventListener("ping", &a, &Owner::onPing);
    target.addEventListener("ping", &a, &Owner::onPing);       // same key: replaces, does not double
    target.addEventListener("ping", &b, &Owner::onPing);       // other owner
    target.addEventListener("ping", &a, &Owner::onOther);      // other member
    target.addEventListener("ping", &a, &Owner::onPing, true); // capture is another registration
    // The capture registration adds nothing to `a.calls`, since a capture listener does not run on
    // the target itself; the count is therefore 1 and not 2.
    target.dispatchEvent(Event("ping"));
    EXPECT_EQ(a.calls, 1);
    EXPECT_EQ(b.calls, 1);
    EXPECT_EQ(a.otherCalls, 1);

    EXPECT_TRUE(target.hasEventListener("ping", ListenerKey::member(&a, &Owner::onPing)));
    // Removal needs the same owner, member and phase as the registration. These three calls leave
    // out the capture flag and so cannot touch the capture listener.
    target.removeEventListener("ping", &a, &Owner::onPing);
    target.removeEventListener("ping", &b, &Owner::onPing);
    target.removeEventListener("ping", &a, &Owner::onOther);
    EXPECT_TRUE(target.hasEventListener("ping")); // the capture one is still there
    target.removeEventListener("ping", &a, &Owner::onPing, true);
    EXPECT_FALSE(target.hasEventListener("ping"));
}

TEST(ListenerIdentity, ExplicitKeysAndWeakOwners) {
    EventDispatcher target;
    int calls = 0;
    // Such a key is a pair of address and number: built again from the same two values it finds
    // the listener, and with 8 in place of 7 it does not.
    ListenerKey key = ListenerKey::of(&target, 7);
    target.addEventListener("ping", Listener(key, [&](Event&) { ++calls; }));
    EXPECT_TRUE(target.hasEventListener("ping", ListenerKey::of(&target, 7)));
    EXPECT_FALSE(target.hasEventListener("ping", ListenerKey::of(&target, 8)));

    auto owner = std::make_shared<Owner>();
    // Unlike a listener made from a plain pointer, this one notices when its owner is gone,
    // without keeping the owner alive.
    target.addEventListener("ping", Listener::weakMember(owner, &Owner::onPing));
    target.dispatchEvent(Event("ping"));
    EXPECT_EQ(owner->calls, 1);
    owner.reset(); // a freed owner is skipped, not called
    target.dispatchEvent(Event("ping"));
    // The keyed listener ran in both dispatches, so skipping the freed owner did not end the
    // second one early.
    EXPECT_EQ(calls, 2);
}

TEST(ListenerIdentity, AnExceptionReachesTheDispatcherCallerAndLeavesTheTargetUsable) {
    // The loop catches what escapes a handler; the dispatcher itself must stay consistent.
    EventDispatcher target;
    int calls = 0;
    bool fail = true;
    // Priority 1 puts the throwing listener ahead of the counting one, so the first dispatch ends
    // before anything is counted.
    target.addEventListener(
        "ping",
        [&](Event&) {
            if (fail) {
                throw std::runtime_error("broken");
            }
        },
        false, 1);
    target.addEventListener("ping", [&](Event&) { ++calls; });
    Event ping("ping");
    EXPECT_THROW(target.dispatchEvent(ping), std::runtime_error);
    // Phase and current target must be cleared on the way out of an exception as well. An event
    // that still looked busy could be taken for one in mid-dispatch, and that kind goes out as a
    // clone.
    EXPECT_EQ(ping.eventPhase(), EventPhase::None);
    EXPECT_EQ(ping.currentTarget(), nullptr);
    fail = false;
    target.dispatchEvent(ping); // the same event object goes out again as itself
    EXPECT_EQ(calls, 1);
    target.dispatchEvent(Event("ping"));
    EXPECT_EQ(calls, 2);
}

TEST(ListenerIdentity, PreventDefaultOnlyForCancelableEvents) {
    EventDispatcher target;
    target.addEventListener("ping", [](Event& e) { e.preventDefault(); });
    // The result is false when the default was prevented. The last argument makes the event
    // cancelable; without it `preventDefault` has no effect and the result stays true.
    EXPECT_FALSE(target.dispatchEvent(Event("ping", false, true)));
    EXPECT_TRUE(target.dispatchEvent(Event("ping", false, false)));
}

} // namespace
