#include "platform/reflect/ClassRegistry.h"
#include "platform/core/Error.h"
#include "platform/display/Bitmap.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/reflect/ObjectRef.h"
#include "platform/reflect/Reflection.h"
#include "platform/text/TextField.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace platform;

struct Animal {
    virtual ~Animal() = default;
    int legs = 4;
};
struct Dog : Animal {
    bool good = true;
};
struct Puppy : Dog {}; // nobody registers it
struct Tag {
    virtual ~Tag() = default;
    int tag = 7;
};
// Dog is not the first base: pointers to it differ from pointers to the whole object.
struct TaggedDog : Tag, Dog {
    double weight = 3;
};
struct Rock {}; // not polymorphic

struct Registry : testing::Test {
    ClassRegistry registry;

    void SetUp() override {
        registry.define<Animal>("zoo.animals::Animal")
            .property(
                "legs", [](const Animal& a) { return a.legs; }, [](Animal& a, int v) { a.legs = v; });
        registry
            .define<Dog, Animal>("zoo.animals.Dog") // the dotted form names the same class
            .factory()
            .property(
                "good", [](const Dog& d) { return d.good; }, [](Dog& d, bool v) { d.good = v; });
        registry.define<TaggedDog, Dog>("zoo.animals::TaggedDog")
            .factory()
            .property(
                "weight", [](const TaggedDog& d) { return d.weight; }, [](TaggedDog& d, double v) { d.weight = v; });
        registry.define<Rock>("Rock").factory();
    }
};

TEST_F(Registry, FindsClassesByEitherFormOfTheirName) {
    const ClassInfo* dog = registry.find("zoo.animals::Dog");
    ASSERT_NE(dog, nullptr);
    EXPECT_EQ(dog->name(), "zoo.animals::Dog");
    EXPECT_EQ(registry.find("zoo.animals.Dog"), dog);
    EXPECT_EQ(registry.find("Rock")->name(), "Rock");
    EXPECT_EQ(registry.find("zoo.animals::Cat"), nullptr);
    EXPECT_EQ(registry.find("zoo.Dog"), nullptr);
    EXPECT_EQ(registry.find(""), nullptr);
    try {
        registry.get("zoo.animals.Cat");
        ADD_FAILURE();
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "no class is named 'zoo.animals.Cat'");
    }
}

TEST_F(Registry, ClassesKnowTheirBasesAndDerivedClasses) {
    const ClassInfo& animal = registry.get("zoo.animals::Animal");
    const ClassInfo& dog = registry.get("zoo.animals::Dog");
    const ClassInfo& tagged = registry.get("zoo.animals::TaggedDog");
    EXPECT_EQ(animal.base(), nullptr);
    EXPECT_EQ(tagged.base(), &dog);
    EXPECT_TRUE(tagged.isA(animal));
    EXPECT_TRUE(tagged.isA("zoo.animals::Animal"));
    EXPECT_TRUE(dog.isA(dog));
    EXPECT_FALSE(animal.isA(dog));
    EXPECT_FALSE(dog.isA(registry.get("Rock")));
    EXPECT_EQ(dog.derived(), std::vector<const ClassInfo*>{&tagged});
    // Properties are reached through the bases, nearest first.
    EXPECT_EQ(&tagged.findProperty("legs")->owner(), &animal);
    EXPECT_EQ(tagged.findProperty("tag"), nullptr);
}

TEST_F(Registry, FactoriesMakeObjectsAsTheTypeAskedFor) {
    std::shared_ptr<Animal> made = registry.create<Animal>("zoo.animals.TaggedDog");
    auto* tagged = dynamic_cast<TaggedDog*>(made.get());
    ASSERT_NE(tagged, nullptr);
    EXPECT_EQ(tagged->tag, 7);
    EXPECT_EQ(tagged->weight, 3);
    EXPECT_NE(registry.create<Rock>("Rock"), nullptr);

    struct Case {
        const char* name;
        const char* error;
    };
    for (const auto& c :
         std::vector<Case>{{"zoo.animals::Animal", "class zoo.animals::Animal is not a zoo.animals::Dog"},
                           {"zoo.animals::Cat", "no class is named 'zoo.animals::Cat'"}}) {
        try {
            registry.create<Dog>(c.name);
            ADD_FAILURE() << c.name;
        } catch (const Error& e) {
            EXPECT_STREQ(e.what(), c.error);
        }
    }
    EXPECT_THROW(registry.create<Animal>("zoo.animals::Animal"), Error); // no factory
    EXPECT_THROW(registry.create<Rock>("zoo.animals::Dog"), Error);
}

TEST_F(Registry, AnObjectIsOfItsDynamicClassWhateverPointerHoldsIt) {
    // Held through a base that is not the registered class's first base, or that is not registered.
    auto tagged = std::make_shared<TaggedDog>();
    std::shared_ptr<Animal> asAnimal = tagged;
    std::shared_ptr<Tag> asTag = tagged;
    EXPECT_EQ(registry.classOf(*asAnimal)->name(), "zoo.animals::TaggedDog");
    EXPECT_EQ(registry.classOf(*asTag)->name(), "zoo.animals::TaggedDog");

    ObjectRef ref = ObjectRef::of(asTag, registry);
    ref.set("weight", 9.5);
    ref.set("legs", 3);
    ref.set("good", false);
    EXPECT_EQ(tagged->weight, 9.5);
    EXPECT_EQ(tagged->legs, 3);
    EXPECT_FALSE(tagged->good);
    EXPECT_EQ(tagged->tag, 7); // nothing written beside the fields
    EXPECT_EQ(ref.identity(), ObjectRef::of(asAnimal, registry).identity());

    // An unregistered class counts as its nearest registered ancestor.
    std::shared_ptr<Animal> puppy = std::make_shared<Puppy>();
    EXPECT_EQ(registry.classOf(*puppy)->name(), "zoo.animals::Dog");
    ObjectRef::of(puppy, registry).set("good", false);
    EXPECT_FALSE(static_cast<Puppy&>(*puppy).good);

    EXPECT_EQ(registry.classOf(Rock{})->name(), "Rock");
    EXPECT_EQ(registry.classOf(Tag{}), nullptr);
    EXPECT_THROW(ObjectRef::of(std::make_shared<Tag>(), registry), Error);
}

TEST_F(Registry, RefusesRegistrationsThatWouldBeAmbiguous) {
    struct Cat : Animal {};
    struct Stray : Animal {};
    struct Case {
        std::function<void()> define;
        const char* error;
    };
    std::vector<Case> cases = {
        {[&] { registry.define<Cat, Animal>("zoo.animals::Dog"); }, "class zoo.animals::Dog is registered already"},
        {[&] { registry.define<Dog, Animal>("zoo.pets::Dog"); }, "its type is registered already"},
        {[&] { registry.define<Puppy, Dog>("zoo.animals::"); }, "cannot register a class as 'zoo.animals::'"},
        {[&] { registry.define<Puppy, Dog>(""); }, "cannot register a class as ''"},
        {[&] { registry.define<Puppy, Dog>("zoo.animals.Pup py"); }, "cannot register a class as"},
        {[&] { ClassRegistry().define<Dog, Animal>("zoo.animals::Dog"); }, "its base class is not registered"},
        {[&] {
             registry.define<Stray, Animal>("zoo.animals::Stray")
                 .property(
                     "legs", [](const Stray&) { return 1; }, [](Stray&, int) {})
                 .property(
                     "legs", [](const Stray&) { return 1; }, [](Stray&, int) {});
         },
         "declares property 'legs' twice"},
    };
    for (const auto& c : cases) {
        try {
            c.define();
            ADD_FAILURE() << c.error;
        } catch (const Error& e) {
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
        }
    }
    EXPECT_EQ(registry.find("zoo.pets::Dog"), nullptr);
}

// ---- the platform's own classes, in the program's registry ----

struct CustomSprite : Sprite {}; // a class of the app that nobody registered

TEST(PlatformClasses, DisplayObjectsTellTheirQualifiedClassAndBase) {
    struct Case {
        std::shared_ptr<EventDispatcher> object;
        const char* name;
        const char* base;
    };
    std::vector<Case> cases = {
        {std::make_shared<EventDispatcher>(), "platform.events::EventDispatcher", ""},
        {std::make_shared<Shape>(), "platform.display::Shape", "platform.display::DisplayObject"},
        {std::make_shared<Bitmap>(), "platform.display::Bitmap", "platform.display::DisplayObject"},
        {std::make_shared<Sprite>(), "platform.display::Sprite", "platform.display::DisplayObjectContainer"},
        {std::make_shared<Stage>(100, 100), "platform.display::Stage", "platform.display::DisplayObjectContainer"},
        {std::make_shared<CustomSprite>(), "platform.display::Sprite", "platform.display::DisplayObjectContainer"},
        {std::make_shared<MovieClip>(), "platform.display::MovieClip", "platform.display::Sprite"},
        {std::make_shared<TextField>(), "platform.text::TextField", "platform.display::InteractiveObject"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(getQualifiedClassName(*c.object), c.name);
        EXPECT_EQ(getQualifiedSuperclassName(*c.object), c.base);
    }
    Sprite sprite;
    const DisplayObject& asBase = sprite;
    EXPECT_EQ(getQualifiedClassName(asBase), "platform.display::Sprite");
    EXPECT_TRUE(isInstanceOf(sprite, "platform.display.InteractiveObject"));
    EXPECT_TRUE(isInstanceOf(sprite, "platform.events::EventDispatcher"));
    EXPECT_FALSE(isInstanceOf(Shape(), "platform.display::InteractiveObject"));
    EXPECT_FALSE(isInstanceOf(sprite, "platform.display::Nothing"));
    // Outside the registry a class still has a readable name.
    EXPECT_NE(getQualifiedClassName(Rock{}).find("Rock"), std::string::npos);
}

TEST(PlatformClasses, ClassesAreFoundAndMadeByName) {
    EXPECT_TRUE(getDefinitionByName("platform.display.Sprite").canCreate());
    EXPECT_FALSE(getDefinitionByName("platform.display::Stage").canCreate()); // the runtime owns the one stage
    EXPECT_FALSE(getDefinitionByName("platform.display::DisplayObject").canCreate());
    EXPECT_THROW(getDefinitionByName("platform.display::MovieClip2"), Error);

    auto made = ClassRegistry::instance().create<DisplayObject>("platform.display::Shape");
    EXPECT_NE(dynamic_cast<Shape*>(made.get()), nullptr);
    EXPECT_EQ(getQualifiedClassName(*made), "platform.display::Shape");
}

} // namespace
