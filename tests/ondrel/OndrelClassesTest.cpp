#include "ToolkitFixture.h"

#include "ondrel/core/OndrelClasses.h"

#include "platform/reflect/ClassRegistry.h"

#include <gtest/gtest.h>

#include <string>

namespace ondrel::testing {
namespace {

struct RegisteredClass {
    const char* name;
    const char* base;
    bool byName; // can be made from its name alone
};

class OndrelClasses : public Toolkit {};

// Every class registers itself from its own source; the build's hook must reach each one, including
// classes no test or program makes directly (made by name from data only).
TEST_F(OndrelClasses, EveryToolkitClassIsRegisteredWithItsBaseAndMadeByNameWhereItCanBe) {
    registerOndrelClasses();
    const platform::ClassRegistry& registry = platform::ClassRegistry::instance();
    for (const RegisteredClass& c : {
             RegisteredClass{"ondrel.core::UIElement", "platform.display::Sprite", true},
             RegisteredClass{"ondrel.core::UIElementWithPadding", "ondrel.core::UIElement", true},
             RegisteredClass{"ondrel.core::UIElementLeaf", "ondrel.core::UIElement", true},
             RegisteredClass{"ondrel.core::UIElementLeafWithPadding", "ondrel.core::UIElementLeaf", true},
             RegisteredClass{"ondrel.containers::UIGroup", "ondrel.core::UIElementWithPadding", true},
             RegisteredClass{"ondrel.containers::Layer", "ondrel.containers::UIGroup", false},
             RegisteredClass{"ondrel.controls::UIFTEText", "ondrel.core::UIElementLeaf", true},
         }) {
        SCOPED_TRACE(c.name);
        const platform::ClassInfo* info = registry.find(c.name);
        ASSERT_NE(info, nullptr);
        ASSERT_NE(info->base(), nullptr);
        EXPECT_EQ(info->base()->name(), c.base);
        EXPECT_EQ(info->canCreate(), c.byName);
        if (c.byName) {
            auto made = registry.create<UIElement>(c.name);
            ASSERT_NE(made, nullptr);
            EXPECT_EQ(registry.classOf(*made), info);
        }
    }
}

} // namespace
} // namespace ondrel::testing
