/*
 * Exercises three key-value containers that differ in how they treat keys. ConstrainedHash
 * silently drops keys and values that do not fit its type parameters and keeps insertion order,
 * and IntHash offers the same interface for integer keys. HashMap compares numbers and texts by
 * value and objects by identity, and holds object keys weakly unless told otherwise. Each test
 * takes its tables through a run of writes and reads, so an expectation depends on the calls
 * before it.
 */
#include "framework/data/ConstrainedHash.h"
#include "framework/data/HashMap.h"
#include "framework/data/IntHash.h"
#include "platform/events/EventDispatcher.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using framework::ConstrainedHash;
using framework::HashMap;
using framework::HashMapKey;
using framework::IntHash;
using nlohmann::json;

// Two sibling classes with a common base, so that a base pointer can refer to an object of the key
// class or to one outside it.
struct Handle : platform::EventDispatcher {};
struct OtherHandle : platform::EventDispatcher {};
using HandlePtr = std::shared_ptr<Handle>;
using Callback = std::function<void(const json&)>;

TEST(ConstrainedHash, IgnoresKeysAndValuesOfAnotherClass) {
    ConstrainedHash<HandlePtr, Callback> table;
    auto handle = std::make_shared<Handle>();
    Callback callback = [](const json&) {};

    // Misfits are dropped without an error: a text key, a number key, a null handle, and a value
    // that is no callback.
    table.setValue(std::string("handle"), callback);
    table.setValue(42, callback);
    table.setValue(HandlePtr(), callback); // null is an instance of nothing
    table.setValue(handle, std::string("not a function"));
    EXPECT_EQ(table.size(), 0u);
    EXPECT_FALSE(table.getValue(std::string("handle")).has_value());
    EXPECT_FALSE(table.contains(std::string("handle")));
    // Removing or renaming by a key of the wrong class must simply return, without throwing.
    table.remove(std::string("handle"));
    table.replaceKey(std::string("a"), handle);

    table.setValue(handle, callback);
    EXPECT_EQ(table.size(), 1u);
    EXPECT_TRUE(table.contains(handle));
    EXPECT_FALSE(table.getValue(std::string("handle")).has_value());

    // A base pointer fits when the object is of the key class, and not otherwise.
    std::shared_ptr<platform::EventDispatcher> asBase = handle;
    EXPECT_TRUE(table.contains(asBase));
    std::shared_ptr<platform::EventDispatcher> other = std::make_shared<OtherHandle>();
    // The pointer converts to the base just as well, but the object behind it is no Handle, so the
    // pair is refused.
    table.setValue(other, callback);
    EXPECT_FALSE(table.contains(other));
    EXPECT_EQ(table.size(), 1u);

    // A null value is always accepted.
    auto second = std::make_shared<Handle>();
    // The null is stored as an empty function. The pair exists, so the lookup has a value, and
    // that value tests false; a missing key would give no value at all.
    table.setValue(second, nullptr);
    ASSERT_TRUE(table.getValue(second).has_value());
    EXPECT_FALSE(static_cast<bool>(*table.getValue(second)));
}

TEST(ConstrainedHash, KeepsInsertionOrder) {
    ConstrainedHash<std::string, json> table;
    table.setValue("a", 1);
    table.setValue("b", 2);
    table.setValue("c", 3);
    // Writing to an existing key changes its value but not its place, so "a" stays first with 10.
    table.setValue("a", 10);
    EXPECT_EQ(table.getKeys(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(table.getValues(), (std::vector<json>{10, 2, 3}));
    EXPECT_EQ(table.toString(), "[a = 10,b = 2,c = 3]");

    // The new key takes over both the value and the position of the old one.
    table.replaceKey("b", "B");
    EXPECT_EQ(table.getKeys(), (std::vector<std::string>{"a", "B", "c"}));
    EXPECT_EQ(table.getValue("B"), json(2));
    EXPECT_FALSE(table.contains("b"));

    table.remove("a");
    EXPECT_EQ(table.getKeys(), (std::vector<std::string>{"B", "c"}));
    table.remove("missing");
    EXPECT_EQ(table.size(), 2u);

    // Now "c" and "d" both hold 3, which makes the search by value ambiguous.
    table.setValue("d", 3);
    EXPECT_EQ(table.getKey(3), "c"); // the first pair that holds it
    EXPECT_FALSE(table.getKey(99).has_value());
    EXPECT_TRUE(table.containsValue(2));
    EXPECT_FALSE(table.containsValue(7));

    table.clear();
    EXPECT_EQ(table.size(), 0u);
    EXPECT_EQ(table.toString(), "[]");
}

TEST(ConstrainedHash, NumbersFitOnlyWhenTheyKeepTheirValue) {
    ConstrainedHash<int, std::string> table;
    table.setValue(1, "one");
    // 2.0 is stored as key 2. Cutting 2.5 down to 2 would overwrite "two", and taking true as 1
    // would overwrite "one", so both are refused. A JSON number is unwrapped, while the JSON text
    // "4" is not read as a number.
    table.setValue(2.0, "two");
    table.setValue(2.5, "half");
    table.setValue(true, "flag");
    table.setValue(json(3), "three");
    table.setValue(json("4"), "text");
    EXPECT_EQ(table.getKeys(), (std::vector<int>{1, 2, 3}));
    // Lookups convert the key as writes do, so 1.0 finds 1.
    EXPECT_EQ(table.getValue(1.0), std::optional<std::string>("one"));
    // The values here are texts, so a search for a number finds nothing instead of failing.
    EXPECT_FALSE(table.containsValue(5));
    EXPECT_FALSE(table.getKey(5).has_value());
}

TEST(IntHash, SharesTheInterfaceWithMinusOneForNoKey) {
    IntHash<std::string> rooms;
    rooms.setValue(7, "lobby");
    rooms.setValue(-3, "duel");
    rooms.setValue(12, "spectate");
    rooms.setValue(7, "Lobby");
    EXPECT_EQ(rooms.getKeys(), (std::vector<std::int32_t>{7, -3, 12}));
    EXPECT_EQ(rooms.getValues(), (std::vector<std::string>{"Lobby", "duel", "spectate"}));
    EXPECT_EQ(rooms.getKey("duel"), -3);
    // The answer is a plain integer, so -1 takes the role that the empty optional has in
    // ConstrainedHash.
    EXPECT_EQ(rooms.getKey("nowhere"), -1);
    EXPECT_TRUE(rooms.containsValue("spectate"));
    EXPECT_FALSE(rooms.getValue(99).has_value());
    EXPECT_EQ(rooms.toString(), "[7 = Lobby,-3 = duel,12 = spectate]");

    // A decimal text names its integer; any other text names nothing.
    EXPECT_EQ(rooms.getValue(std::string_view("12")), std::optional<std::string>("spectate"));
    EXPECT_TRUE(rooms.contains(std::string_view("-3")));
    // The whole text must be a number, so a trailing letter or an empty text fails, and
    // 99999999999 is refused rather than wrapped because it exceeds the 32-bit maximum of
    // 2147483647.
    EXPECT_FALSE(rooms.contains(std::string_view("12a")));
    EXPECT_FALSE(rooms.contains(std::string_view("")));
    EXPECT_FALSE(rooms.contains(std::string_view("99999999999")));

    // Key 4 takes the middle place of -3, so removing 7 leaves 4 before 12.
    rooms.replaceKey(-3, 4);
    rooms.remove(7);
    EXPECT_EQ(rooms.getKeys(), (std::vector<std::int32_t>{4, 12}));
    rooms.remove(std::string_view("12"));
    EXPECT_EQ(rooms.size(), 1u);
    rooms.clear();
    EXPECT_EQ(rooms.size(), 0u);
}

TEST(HashMap, ResetKeepsKeysAndClearRemovesThem) {
    HashMap<> map;
    map.put(1, json{{"deck", 1}});
    map.put(2, 20);
    map.put("x", "ten");
    EXPECT_EQ(map.size(), 3u);
    EXPECT_FALSE(map.isEmpty());

    // Reset empties the values but keeps the pairs. A lookup then looks the same as for a missing
    // key; only containsKey and the size tell them apart.
    map.reset();
    EXPECT_TRUE(map.containsKey(1));
    EXPECT_FALSE(map.getValue(1).has_value());
    EXPECT_EQ(map.size(), 3u);
    EXPECT_FALSE(map.containsValue(20));

    map.put(1, 10);
    map.put(2, 20);
    map.resetAllExcept("2"); // the text of a number counts as equal to it
    EXPECT_FALSE(map.getValue(1).has_value());
    EXPECT_EQ(map.getValue(2), json(20));
    EXPECT_FALSE(map.getValue("x").has_value());

    // Unlike the reset variant this removes the other pairs altogether, so the size falls from 3
    // to 1.
    map.clearAllExcept(2);
    EXPECT_EQ(map.size(), 1u);
    EXPECT_TRUE(map.containsKey(2));
    map.clear();
    EXPECT_TRUE(map.isEmpty());
    EXPECT_FALSE(map.getValue(2).has_value());
}

TEST(HashMap, KeysByValueAndLooseValueSearch) {
    HashMap<> map;
    map.put(5, "five");
    map.put(5.0, "FIVE"); // the same number key
    map.put("5", "text five");
    // Negative zero and zero are one key as well. With 5 and 5.0 sharing a key and the text "5"
    // standing apart, five puts leave three pairs.
    map.put(-0.0, "zero");
    map.put(0, "Zero");
    EXPECT_EQ(map.size(), 3u);
    EXPECT_EQ(map.getValue(5), json("FIVE"));
    EXPECT_EQ(map.getValue(std::string("5")), json("text five"));

    map.put(7, 10);
    // The value search is loose where key lookup is strict: the text "10" finds the number 10, and
    // the key found is returned as text.
    EXPECT_TRUE(map.containsValue("10"));
    EXPECT_EQ(map.getKey("10"), std::optional<std::string>("7"));
    EXPECT_FALSE(map.getKey("nothing").has_value());
    map.remove(7);
    EXPECT_FALSE(map.containsKey(7));
    map.remove(1234);

    // Two walks of an unchanged map meet the pairs in the same order.
    std::vector<std::string> first, second;
    for (const auto& key : map.getKeys()) {
        first.push_back(key.toString());
    }
    for (const auto& entry : map.getEntries()) {
        second.push_back(entry.key.toString());
    }
    EXPECT_EQ(first, second);
    EXPECT_EQ(map.getValues().size(), map.size());
}

TEST(HashMap, PutAllConvertsKeysToText) {
    HashMap<> from;
    from.put(3, "three");
    from.put(2.5, "half");
    HashMap<> to;
    to.putAll(from);
    EXPECT_EQ(to.getValue("3"), json("three"));
    EXPECT_EQ(to.getValue("2.5"), json("half"));
    // The number 3 arrived as the text "3", and the number itself is a different key.
    EXPECT_FALSE(to.containsKey(3));
    // nlohmann turns a list of pairs that start with a text into an object, so this adds "k" and
    // "m" to "3" and "2.5".
    to.putAll(json{{"k", 1}, {"m", {1, 2}}});
    EXPECT_EQ(to.getValue("m"), json({1, 2}));
    EXPECT_EQ(to.size(), 4u);
}

TEST(HashMap, ObjectKeysByIdentityAndWeakly) {
    auto card = std::make_shared<Handle>();
    auto twin = std::make_shared<Handle>();
    HashMap<int> weak;
    weak.put(card, 1);
    weak.put(twin, 2);
    std::shared_ptr<platform::EventDispatcher> asBase = card;
    // Identity belongs to the object, not the pointer type, so the base pointer finds the same
    // pair.
    EXPECT_EQ(weak.getValue(asBase), 1);
    EXPECT_EQ(weak.getValue(twin), 2);
    EXPECT_EQ(card.use_count(), 2); // this test and asBase, not the map

    // Both owners must go before the object dies; its pair then drops out of the size and of the
    // keys.
    asBase.reset();
    card.reset();
    EXPECT_EQ(weak.size(), 1u);
    auto keys = weak.getKeys();
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].object().get(), static_cast<const void*>(twin.get()));

    // Passing false makes the map an owner of its object keys.
    HashMap<int> strong(false);
    auto held = std::make_shared<Handle>();
    // Observes the object without owning it, so it shows whether the map alone keeps the key
    // alive.
    std::weak_ptr<Handle> watch = held;
    strong.put(held, 3);
    held.reset();
    EXPECT_FALSE(watch.expired());
    EXPECT_EQ(strong.size(), 1u);
    strong.clear();
    EXPECT_TRUE(watch.expired());
}

} // namespace
