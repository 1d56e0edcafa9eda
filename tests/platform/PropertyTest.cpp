/*
 * Writes and reads object properties by name through ObjectRef, with JSON values on the way in and
 * out, and compares the results with the typed getters. The fixture makes new objects for each
 * test and registers a small Sprite subclass once in the shared class registry. Each write takes
 * the same path: wrap the object, find the name in its class table, check the value against the
 * property's type, then store it or throw Error. Two tests leave that path, one for plain numeric
 * writes through a slot, one for what a reference does once its object is gone.
 */
#include "platform/core/Error.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/reflect/ClassRegistry.h"
#include "platform/reflect/ObjectRef.h"
#include "platform/text/TextField.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <climits>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace platform;
using nlohmann::json;

// A toolkit widget: a constraint of its own and a layout width that replaces the display width.
class Widget : public Sprite {
public:
    double left() const { return left_; }
    void setLeft(double v) { left_ = v; }
    double layoutWidth() const { return layoutWidth_; }
    void setLayoutWidth(double v) { layoutWidth_ = v; }

private:
    double left_ = 0;
    double layoutWidth_ = 0;
};

// Runs before each test, but the registry outlives a test, so the lookup lets only the first call
// in a process define the class.
void registerWidget() {
    auto& registry = ClassRegistry::instance();
    if (registry.find("test.widgets::Widget") == nullptr) {
        registry.define<Widget, Sprite>("test.widgets::Widget")
            .factory()
            .property("left", &Widget::left, &Widget::setLeft)
            .property("width", &Widget::layoutWidth, &Widget::setLayoutWidth);
    }
}

struct Properties : testing::Test {
    // Held by shared_ptr because ObjectRef::of throws for an object that no shared_ptr owns.
    std::shared_ptr<Sprite> sprite = std::make_shared<Sprite>();
    std::shared_ptr<Shape> shape = std::make_shared<Shape>();
    std::shared_ptr<Stage> stage = std::make_shared<Stage>(320, 200);
    std::shared_ptr<TextField> field = std::make_shared<TextField>();

    void SetUp() override { registerWidget(); }
};

// The rows run in order on the same objects, so an accepted value stays for later rows: x is 3
// when the text "12" is refused, and must still be 3 afterwards.
TEST_F(Properties, JsonSetsOnlyDeclaredPropertiesWithValuesOfTheirType) {
    struct Case {
        std::string object;
        std::string name;
        json value;
        std::string error; // empty: accepted
        json after;        // the value read back when accepted
    };
    // An integer property takes 6.0, which has no fraction, but not 4.5. Range is checked after
    // type: 5000000000 is above INT_MAX (2147483647), and 4294967296 is one more than 32 unsigned
    // bits hold, so both give "cannot hold" instead of wrapping.
    std::vector<Case> cases = {
        {"sprite", "x", 12.5, "", 12.5},
        {"sprite", "x", 3, "", 3.0},
        {"sprite", "x", "12", "property 'x' of platform.display::Sprite takes a number, not a text", {}},
        {"sprite", "x", nullptr, "takes a number, not null", {}},
        {"sprite", "alpha", true, "takes a number, not a Boolean", {}},
        {"sprite", "visible", false, "", false},
        {"sprite", "visible", 0, "takes a Boolean, not an integer", {}},
        {"sprite", "name", "card", "", "card"},
        {"sprite", "name", 5, "takes a text, not an integer", {}},
        {"sprite", "tabIndex", 4, "", 4},
        {"sprite", "tabIndex", 6.0, "", 6},
        {"sprite", "tabIndex", 4.5, "takes an integer, not a number", {}},
        {"sprite", "tabIndex", 1e12, "cannot hold", {}},
        {"sprite", "tabIndex", 5000000000LL, "cannot hold", {}},
        {"sprite", "tabIndex", json::array({1}), "takes an integer, not a list", {}},
        {"sprite", "buttonMode", true, "", true},
        {"sprite", "mouseX", 1, "property 'mouseX' of platform.display::Sprite is read-only", {}},
        {"sprite", "numChildren", 1, "is read-only", {}},
        {"sprite", "nope", 1, "class platform.display::Sprite has no property 'nope'", {}},
        {"sprite", "", 1, "has no property ''", {}},
        {"shape", "buttonMode", true, "class platform.display::Shape has no property 'buttonMode'", {}},
        {"stage", "color", 0xFF00FF, "", 0xFF00FF},
        {"stage", "color", json::parse("16777215"), "", 16777215u}, // parsed: an unsigned JSON value
        {"stage", "color", -1, "cannot hold", {}},
        {"stage", "color", 4294967296LL, "cannot hold", {}},
        {"stage", "quality", "low", "", "low"},
        {"stage", "stageWidth", 10, "is read-only", {}},
        {"field", "text", "Bonjour", "", "Bonjour"},
        {"field", "text", 12, "property 'text' of platform.text::TextField takes a text, not an integer", {}},
        {"field", "maxChars", 8, "", 8},
        {"field", "x", 30, "", 30.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.object + "." + c.name + " = " + c.value.dump());
        // Any object name other than the three tested here falls through to the stage, so a new
        // kind of object needs its own branch.
        ObjectRef ref = c.object == "sprite"  ? ObjectRef::of(sprite)
                        : c.object == "shape" ? ObjectRef::of(shape)
                        : c.object == "field" ? ObjectRef::of(field)
                                              : ObjectRef::of(stage);
        // A name the class lacks, such as "nope", has no earlier value; before stays null and the
        // comparison in the handler is skipped.
        json before = ref.has(c.name) ? ref.get(c.name) : json();
        try {
            ref.set(c.name, c.value);
            // Reached only if set did not throw. EXPECT macros record a failure without throwing,
            // so a wrongly accepted row is reported here and the loop goes on.
            EXPECT_TRUE(c.error.empty()) << "accepted";
            EXPECT_EQ(ref.get(c.name), c.after);
        } catch (const Error& e) {
            EXPECT_FALSE(c.error.empty()) << e.what();
            // A fragment of the message is enough, so rows may give just the telling part. An
            // empty fragment would be found in any message, hence the separate check for emptiness
            // before it.
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
            if (ref.has(c.name)) {
                EXPECT_EQ(ref.get(c.name), before); // a refused value changes nothing
            }
        }
    }
}

// JSON numbers compare equal across kinds, 2 and 2.0 for instance, so the kind checks are needed
// beside the value checks to pin down the type.
TEST_F(Properties, ValuesReadBackAsJsonOfThePropertyType) {
    sprite->setX(3.5);
    sprite->setName("slot");
    sprite->setTabIndex(2);
    ObjectRef ref = ObjectRef::of(*sprite);
    EXPECT_TRUE(ref.get("x").is_number_float());
    EXPECT_EQ(ref.get("x"), 3.5);
    EXPECT_EQ(ref.get("name"), "slot");
    EXPECT_TRUE(ref.get("tabIndex").is_number_integer());
    EXPECT_EQ(ref.get("tabIndex"), 2);
    EXPECT_EQ(ref.get("visible"), true);
    EXPECT_EQ(ObjectRef::of(stage).get("stageWidth"), 320);
}

// The subclass defines "width" again, and a write by that name must reach layoutWidth_. The scale
// still being 1 is the sign that the display width was left alone.
TEST_F(Properties, SubclassesExtendTheTableAndMayReplaceAnEntry) {
    auto widget = std::make_shared<Widget>();
    ObjectRef ref = ObjectRef::of(widget);
    ref.set("left", 15);
    ref.set("width", 200); // the widget's layout width, not the display width
    ref.set("x", 4);       // inherited from DisplayObject
    EXPECT_EQ(widget->left(), 15);
    EXPECT_EQ(widget->layoutWidth(), 200);
    EXPECT_EQ(widget->scaleX(), 1);
    EXPECT_EQ(widget->x(), 4);

    const ClassInfo& info = *ref.classInfo();
    EXPECT_EQ(info.name(), "test.widgets::Widget");
    // The owner is the class whose table supplied the entry: the subclass for the replaced
    // "width", the base class for the inherited "x".
    EXPECT_EQ(info.findProperty("width")->owner().name(), "test.widgets::Widget");
    EXPECT_EQ(info.findProperty("x")->owner().name(), "platform.display::DisplayObject");
    auto all = info.allProperties();
    // A replaced entry must appear once in the merged list, not once for each class that defines
    // it.
    EXPECT_EQ(std::count_if(all.begin(), all.end(), [](const Property* p) { return p->name() == "width"; }), 1);
    EXPECT_TRUE(std::is_sorted(all.begin(), all.end(),
                               [](const Property* a, const Property* b) { return a->name() < b->name(); }));
    // Compares pointers, so the list has to hold the very Property object that findProperty
    // returns, not an equal copy.
    EXPECT_NE(std::find(all.begin(), all.end(), info.findProperty("buttonMode")), all.end());

    // Made by name and set from a server record in one go.
    auto made = ClassRegistry::instance().create<DisplayObject>("test.widgets.Widget");
    // A JSON object iterates in key order here (alpha, left, name), not in the order written, so
    // these writes must not depend on one another.
    json record = {{"left", 7}, {"name", "fromJson"}, {"alpha", 0.5}};
    ObjectRef madeRef = ObjectRef::of(made);
    for (const auto& [key, value] : record.items()) {
        madeRef.set(key, value);
    }
    // The cast is valid only because the dotted name led create to the class registered with "::";
    // create itself returns the base type.
    EXPECT_EQ(static_cast<Widget&>(*made).left(), 7);
    EXPECT_EQ(made->name(), "fromJson");
    EXPECT_EQ(made->alpha(), 0.5);
}

// Unlike JSON writes, which refuse 4.5 or 1e12 for an integer, setNumber takes any double and
// makes it fit. It cuts toward zero: -3.7 becomes -3, where rounding down would give -4.
TEST_F(Properties, NumericWritesOfIntegersTruncateAndClamp) {
    ObjectRef::Slot slot = ObjectRef::of(sprite).slot("tabIndex");
    ASSERT_TRUE(slot.property->numeric());
    slot.property->setNumber(slot.object, -3.7);
    EXPECT_EQ(sprite->tabIndex(), -3);
    // Converting a double outside int's range is undefined in C++, so the limit has to be applied
    // before the conversion.
    slot.property->setNumber(slot.object, 1e20);
    EXPECT_EQ(sprite->tabIndex(), INT_MAX);
    slot.property->setNumber(slot.object, -1e20);
    EXPECT_EQ(sprite->tabIndex(), INT_MIN);
    slot.property->setNumber(slot.object, std::nan(""));
    EXPECT_EQ(sprite->tabIndex(), INT_MIN); // not a number: ignored
    EXPECT_FALSE(ObjectRef::of(sprite).slot("name").property->numeric());
}

TEST_F(Properties, AReferenceDoesNotKeepItsObjectAlive) {
    ObjectRef ref = ObjectRef::of(sprite);
    EXPECT_TRUE(ref.alive());
    // Drops the only owner, which destroys the sprite; the reference must notice and throw on both
    // set and get.
    sprite.reset();
    EXPECT_FALSE(ref.alive());
    EXPECT_THROW(ref.set("x", 1), Error);
    EXPECT_THROW(ref.get("x"), Error);
    // A stack object has no shared owner whose lifetime could be tracked, so making the reference
    // already fails.
    Sprite unowned;
    EXPECT_THROW(ObjectRef::of(unowned), Error);
}

} // namespace
